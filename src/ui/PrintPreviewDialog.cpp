/*
 * Shows one rendered sheet of a record's printout at a time, chosen with page and sheet spin boxes
 * and scaled into a label that fills the dialog. Execute holds pointers to the window and the
 * printer only while the dialog runs, and Recount and Redraw do nothing without them. Changing the
 * range or the names-on-every-page box updates the stored setup, reports it through a callback and
 * counts the pages again; changing the page or sheet only redraws. Print... closes the dialog, and
 * the print callback runs after exec returns.
 */
#include "ui/PrintPreviewDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/RecordPrinting.h"

namespace tavlon::ui {

namespace {

// Sheets are drawn at this resolution and scaled to the view.
constexpr int kPreviewDpi = 120;

}  // namespace

PrintPreviewDialog::PrintPreviewDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Print Preview"));
  resize(960, 720);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  page_ = new QSpinBox(this);
  sheet_ = new QSpinBox(this);
  label_ = new QLabel(this);
  bar->addWidget(new QLabel(tr("Page:"), this));
  bar->addWidget(page_);
  bar->addWidget(new QLabel(tr("Sheet:"), this));
  bar->addWidget(sheet_);
  bar->addWidget(label_);
  bar->addSpacing(16);
  range_ = new QComboBox(this);
  FillPrintRanges(*range_);
  bar->addWidget(new QLabel(tr("Range:"), this));
  bar->addWidget(range_);
  namesEveryPage_ = new QCheckBox(tr("Channel names on every page"), this);
  bar->addWidget(namesEveryPage_);
  bar->addStretch();
  layout->addLayout(bar);
  view_ = new QLabel(this);
  view_->setAlignment(Qt::AlignCenter);
  view_->setMinimumSize(200, 150);
  view_->setBackgroundRole(QPalette::Dark);
  view_->setAutoFillBackground(true);
  layout->addWidget(view_, 1);
  auto* buttons = new QDialogButtonBox(this);
  print_ = buttons->addButton(tr("Print..."), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Each change of page or sheet renders that sheet again.
  connect(page_, &QSpinBox::valueChanged, this, &PrintPreviewDialog::Redraw);
  connect(sheet_, &QSpinBox::valueChanged, this, &PrintPreviewDialog::Redraw);
  connect(range_, &QComboBox::currentIndexChanged, this, &PrintPreviewDialog::SetupChanged);
  connect(namesEveryPage_, &QCheckBox::toggled, this, &PrintPreviewDialog::SetupChanged);
}

void PrintPreviewDialog::Execute(const TMDIChild& window, const QPrinter& printer,
                                 const TPageSetup& setup, int screenPpi,
                                 const TPrintHeaderTexts& texts, const std::function<void()>& print,
                                 const std::function<void(const TPageSetup&)>& changed) {
  // The window and printer must outlive exec; the pointers are cleared once it returns.
  window_ = &window;
  printer_ = &printer;
  setup_ = setup;
  ppi_ = screenPpi;
  texts_ = texts;
  changed_ = changed;
  {
    // The blockers stop loading the controls from firing SetupChanged, which would pass the
    // incoming setup back through changed_ and count the pages twice.
    const QSignalBlocker a(range_), b(namesEveryPage_);
    SetPrintRange(*range_, setup.Range);
    namesEveryPage_->setChecked(setup.NamesEveryPage);
    // Names on every page can only be changed while names are printed.
    namesEveryPage_->setEnabled(setup.NevNyomtat);
  }
  Recount();
  const bool chosen = exec() == QDialog::Accepted;
  window_ = nullptr;
  printer_ = nullptr;
  changed_ = nullptr;
  // Printing starts after the dialog has closed and the pointers are cleared.
  if (chosen && print) print();
}

void PrintPreviewDialog::Recount() {
  if (!window_ || !printer_) return;
  // Counted at the preview's resolution, like the sheets it draws.
  ImagePrinterDevice device(*printer_, kPreviewDpi);
  TRecordPrint counter(*window_, device, setup_, ppi_);
  {
    // The blockers stop setRange and setValue from each triggering a Redraw; one explicit Redraw
    // follows.
    const QSignalBlocker a(page_), b(sheet_);
    page_->setRange(1, counter.PageCount());
    sheet_->setRange(1, counter.VertPageCount());
    // After a recount the view always goes back to the first page and sheet.
    page_->setValue(1);
    sheet_->setValue(1);
  }
  Redraw();
}

void PrintPreviewDialog::SetupChanged() {
  setup_.Range = ChosenPrintRange(*range_);
  setup_.NamesEveryPage = namesEveryPage_->isChecked();
  // The caller hears of the change first; then the pages are counted again, since the range can
  // change how many there are.
  if (changed_) changed_(setup_);
  Recount();
}

void PrintPreviewDialog::Redraw() {
  if (!window_ || !printer_) return;
  // Prepending builds "page/sheet label", for example page 3 gives "3/" followed by
  // VertPageLabel's text.
  label_->setText(QString::fromStdString(VertPageLabel(sheet_->value()))
                      .prepend(QLatin1Char('/'))
                      .prepend(QString::number(page_->value())));
  image_ = PreviewSheet(*printer_, *window_, setup_, ppi_, texts_, page_->value(), sheet_->value(),
                        kPreviewDpi);
  ShowImage();
}

void PrintPreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize scales the stored image again without rendering it anew.
  ShowImage();
}

void PrintPreviewDialog::ShowImage() {
  // The image is null before the first Redraw.
  if (image_.isNull()) return;
  // This leaves an 8-pixel border on each side; for example, an 800x600 view gives a room of
  // 784x584.
  const QSize room = view_->size() - QSize(16, 16);
  if (room.width() <= 0 || room.height() <= 0) return;
  // KeepAspectRatio makes the whole sheet fit inside the room without distortion.
  QImage scaled = image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // The sheet's edge on the dark background.
  QPainter painter(&scaled);
  painter.setPen(Qt::gray);
  // The -1 keeps the right and bottom lines of the frame inside the image.
  painter.drawRect(0, 0, scaled.width() - 1, scaled.height() - 1);
  painter.end();
  view_->setPixmap(QPixmap::fromImage(scaled));
}

}  // namespace tavlon::ui
