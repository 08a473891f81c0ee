/*
 * Builds the vector diagram tool window and its data dialog on a TVektorForm model that holds the
 * phasor items, their texts and their painting. The window fetches the measuring environment from
 * its owner's model each time it needs one. It passes list edits to the model (SetChecked,
 * SetSelected, Refresh) and repaints the drawing area through an event filter rather than a
 * subclass. Frissites takes fresh phasors from the owner's record and rebuilds the list only when
 * needed, and the filling_ flag stops the list's own signals from writing back into the model
 * during a rebuild. The data dialog reads the same model by reference for its table and its
 * three-phase sequence components.
 */
#include "ui/VektorWindow.h"

#include <QCloseEvent>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "curves/CurveText.h"
#include "ui/KxGrid.h"
#include "ui/QtCanvas.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

VektorWindow::VektorWindow(RecordWindow* owner)
    // A tool window of the program: above its main window, never above the program's own
    // dialogs (an always-on-top window would hide a modal dialog and the program would look
    // frozen).
    : QWidget(owner, Qt::Tool), owner_(owner) {
  setWindowTitle(tr("Vector Diagram"));
  resize(620, 440);
  auto* layout = new QVBoxLayout(this);
  splitter_ = new QSplitter(this);
  auto* left = new QWidget(splitter_);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  list_ = new QListWidget(left);
  leftLayout->addWidget(list_);
  // Exactly three labels under the list; UpdateTexts fills label i from the i-th string of the
  // model's Texts().
  for (QLabel*& t : texts_) {
    t = new QLabel(left);
    leftLayout->addWidget(t);
  }
  drawing_ = new QWidget(splitter_);
  drawing_->setAutoFillBackground(true);
  QPalette pal = drawing_->palette();
  pal.setColor(QPalette::Window, Qt::white);
  drawing_->setPalette(pal);
  // The drawing area is a plain widget: eventFilter below catches its paint events, draws the
  // model into it and consumes the event.
  drawing_->installEventFilter(this);
  splitter_->addWidget(left);
  splitter_->addWidget(drawing_);
  // Only the drawing side grows when the window is resized; the list keeps its width.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({180, 440});
  layout->addWidget(splitter_, 1);

  auto* buttons = new QHBoxLayout;
  data_ = new QPushButton(tr("Diagram data"), this);
  data_->setToolTip(tr("Show data"));
  auto* square = new QPushButton(tr("Y:= X"), this);
  square->setToolTip(tr("Symmetrical coordinates"));
  auto* close = new QPushButton(tr("Close"), this);
  close->setToolTip(tr("Close"));
  buttons->addWidget(data_);
  buttons->addWidget(square);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(data_, &QPushButton::clicked, this, &VektorWindow::ShowData);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(square, &QPushButton::clicked, this, [this] {
    // A square drawing area: its height follows its width.
    const int w = drawing_->width();
    // Worked example: a drawing area 440 wide and 300 high grows the window by 140 pixels, so the
    // area becomes about 440 by 440, because the layout gives extra height to the splitter
    // (stretch 1).
    resize(width(), height() + (w - drawing_->height()));
  });
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // Ignored while FillList rebuilds the list, since its setCheckState calls would otherwise
    // write each state back into the model and refresh once per item.
    if (filling_) return;
    model_.SetChecked(list_->row(item), item->checkState() == Qt::Checked);
    model_.Refresh(Kornyezet());
    UpdateTexts();
    drawing_->update();
  });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The same guard applies here, because clear() and setCurrentRow during a rebuild also emit
    // this signal.
    if (filling_) return;
    model_.SetSelected(row);
    UpdateTexts();
    drawing_->update();
  });
}

TMeresKornyezet VektorWindow::Kornyezet() const {
  const TMDIChild* m = owner_->Model();
  // With no model in the owner, a default-constructed environment is used.
  return m ? m->MeresKornyezet() : TMeresKornyezet();
}

// Items that are not Enabled stay in the list but greyed out; if several items are marked
// Selected, the last one becomes the current row.
void VektorWindow::FillList() {
  filling_ = true;
  list_->clear();
  const auto& items = model_.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    auto* it = new QListWidgetItem(
        QString::fromStdString(TVektorForm::ItemText(static_cast<int>(i), items[i].Nev)), list_);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (items[i].Enabled) flags |= Qt::ItemIsEnabled;
    it->setFlags(flags);
    it->setCheckState(items[i].Checked ? Qt::Checked : Qt::Unchecked);
    if (items[i].Selected) list_->setCurrentRow(static_cast<int>(i));
  }
  filling_ = false;
}

void VektorWindow::UpdateTexts() {
  const std::vector<std::string> t = model_.Texts();
  // Texts() must hold at least three strings; it is indexed without a size check.
  for (int i = 0; i < 3; ++i) texts_[i]->setText(QString::fromStdString(t[static_cast<size_t>(i)]));
}

void VektorWindow::Frissites(bool mustUpdate) {
  const TMDIChild* m = owner_->Model();
  if (!m) return;
  const size_t before = model_.Items().size();
  model_.Frissites(*m, Kornyezet(), mustUpdate);
  // The list is rebuilt when asked, when the refresh changed the number of items, or when the
  // widget's row count no longer matches the model's earlier count.
  if (mustUpdate || before != model_.Items().size() || list_->count() != static_cast<int>(before))
    FillList();
  UpdateTexts();
  drawing_->update();
}

void VektorWindow::ShowDiagram() {
  // Placed only when the window is not already showing, so a window the user moved stays put;
  // subtracting half the size puts its centre on the centre of the owner's top-level frame.
  if (!isVisible() && owner_) {
    const QRect r = owner_->window()->frameGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  // The forced refresh rebuilds the list before the window appears.
  Frissites(true);
  show();
  // raise brings an already open window in front of others.
  raise();
  list_->setFocus();
}

QImage VektorWindow::Picture() {
  // Paints offscreen at the drawing area's current size with the same model Paint call as the
  // screen, so the image matches the display.
  QImage image(drawing_->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtCanvas canvas(painter);
  model_.Paint(canvas, image.width(), image.height(), Kornyezet());
  return image;
}

bool VektorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == drawing_ && event->type() == QEvent::Paint) {
    QPainter painter(drawing_);
    QtCanvas canvas(painter);
    canvas.SetBrushColor(0xFFFFFF);
    model_.Paint(canvas, drawing_->width(), drawing_->height(), Kornyezet());
    // Returning true keeps the widget's own paint handling from running after the model has drawn.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void VektorWindow::closeEvent(QCloseEvent* event) {
  // The list is saved and the model flagged before the signal goes out, so any receiver already
  // sees ClosedByHand set.
  model_.SaveList();
  model_.ClosedByHand = true;
  emit ClosedByHand();
  QWidget::closeEvent(event);
}

void VektorWindow::ShowData() {
  // The model is refreshed before the dialog copies its rows; exec blocks until the dialog closes,
  // which keeps the model that the dialog holds by reference alive for its whole life.
  model_.Refresh(Kornyezet());
  VektorDataDialog dialog(model_, Kornyezet(), this);
  dialog.exec();
}

VektorDataDialog::VektorDataDialog(const TVektorForm& model, const TMeresKornyezet& k,
                                   QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(tr("Diagram Data"));
  resize(680, 420);
  auto* layout = new QVBoxLayout(this);
  grid_ = new KxGrid(this);
  // Each header string holds a title followed by two comma-separated numbers, which KxGrid
  // receives as they are.
  grid_->SetHeader({tr("Line,4,2"), tr("Name,12,0"), tr("Value (at right marker),12,1"),
                    tr("Fourier abs. value,10,1"), tr("Fourier Re,6,1"), tr("Fourier Im,6,1"),
                    tr("Angle,6,1")});
  const std::vector<TVektorAdat> rows = model.DataRows(k);
  for (size_t r = 0; r < rows.size(); ++r) {
    const TVektorAdat& a = rows[r];
    const int row = static_cast<int>(r);
    grid_->SetCellText(row, 0, QString::number(a.Sor));
    grid_->SetCellText(row, 1, QString::fromStdString(a.Nev));
    const double values[] = {a.Ertek, a.Abs, a.Re, a.Im, a.Fok};
    // Columns 2 to 6 take value, magnitude, real, imaginary and angle; only the value column shows
    // " - " for a row that is not Valid.
    for (int c = 0; c < 5; ++c)
      grid_->SetCellText(row, c + 2,
                         c == 0 && !a.Valid ? QStringLiteral(" - ")
                                            : QString::fromStdString(ErtekSzoveg(values[c])));
  }
  layout->addWidget(grid_, 1);

  // The sequence components of three phasors taken as L1, L2, L3 (the first three checked
  // ones to begin with).
  auto* seqBox = new QGridLayout;
  seqBox->addWidget(new QLabel(tr("Sequence components of:"), this), 0, 0);
  std::vector<int> checked;
  for (size_t i = 0; i < model.Items().size(); ++i)
    if (model.Items()[i].Checked) checked.push_back(static_cast<int>(i));
  for (int p = 0; p < 3; ++p) {
    phases_[p] = new QComboBox(this);
    for (size_t i = 0; i < model.Items().size(); ++i)
      phases_[p]->addItem(
          QString::fromStdString(TVektorForm::ItemText(static_cast<int>(i), model.Items()[i].Nev)));
    // Phase p starts on the p-th checked item; a combo without a checked item left for it stays on
    // its first entry.
    if (static_cast<size_t>(p) < checked.size()) phases_[p]->setCurrentIndex(checked[p]);
    seqBox->addWidget(new QLabel(QStringLiteral("L%1").arg(p + 1), this), 0, 1 + 2 * p);
    seqBox->addWidget(phases_[p], 0, 2 + 2 * p);
    // Connected after the starting index is set, so that setting it does not call FillSequence
    // before sequence_ exists.
    connect(phases_[p], &QComboBox::currentIndexChanged, this, &VektorDataDialog::FillSequence);
  }
  layout->addLayout(seqBox);
  sequence_ = new KxGrid(this);
  sequence_->SetHeader({tr("Sequence,12,0"), tr("Magnitude,10,1"), tr("Angle,6,1")});
  sequence_->setMaximumHeight(110);
  layout->addWidget(sequence_);
  FillSequence();

  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  // Wide enough for every column of the table.
  int wanted = 40;
  // The grid width is the column widths plus 40 pixels, e.g. columns totalling 700 ask for 740;
  // the dialog is never made narrower than it already is.
  for (int c = 0; c < grid_->columnCount(); ++c) wanted += grid_->columnWidth(c);
  resize(std::max(width(), wanted), height());
}

void VektorDataDialog::FillSequence() {
  sequence_->ClearRows();
  const auto& v = model_.Vektors();
  std::complex<double> z[3];
  for (int p = 0; p < 3; ++p) {
    const int ix = phases_[p]->currentIndex();
    // If any phase has no valid choice (e.g. -1 when the model has no items), the table stays
    // cleared.
    if (ix < 0 || ix >= static_cast<int>(v.size())) return;
    // The combo's index is used directly as an index into Vektors().
    z[p] = {v[static_cast<size_t>(ix)].Re, v[static_cast<size_t>(ix)].Im};
  }
  const TSzimmetrikus s = SzimmetrikusOsszetevok(z[0], z[1], z[2]);
  const std::pair<QString, std::complex<double>> rows[] = {
      {tr("Zero"), s.Zero}, {tr("Positive"), s.Pozitiv}, {tr("Negative"), s.Negativ}};
  for (int r = 0; r < 3; ++r) {
    sequence_->SetCellText(r, 0, rows[r].first);
    const std::complex<double> c = rows[r].second;
    const std::string magnitude = ErtekSzoveg(std::abs(c));
    sequence_->SetCellText(r, 1, QString::fromStdString(magnitude));
    // A component that shows as 0 has no angle to speak of.
    const bool nothing = magnitude == "0";
    sequence_->SetCellText(
        r, 2, QString::fromStdString(ErtekSzoveg(nothing ? 0.0 : FazorSzog(c.real(), c.imag()))));
  }
}

}  // namespace tavlon::ui
