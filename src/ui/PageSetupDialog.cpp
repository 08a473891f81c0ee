/*
 * Builds a page setup dialog whose controls are loaded from a TSetPageForm each time Execute runs.
 * On OK the controls are bundled into a TPageSetup that the form accepts together with the user
 * store. The orientation buttons are fixed on landscape and disabled. The every-page names box is
 * enabled by a signal from the print-names box. The Time window button runs a callback set from
 * outside and is disabled while none is set.
 */
#include "ui/PageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/RecordPrinting.h"

namespace tavlon::ui {

PageSetupDialog::PageSetupDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Page Setup"));
  auto* layout = new QVBoxLayout(this);

  auto* orientation = new QGroupBox(tr("Orientation"), this);
  auto* orientationLayout = new QVBoxLayout(orientation);
  landscape_ = new QRadioButton(tr("Landscape"), orientation);
  portrait_ = new QRadioButton(tr("Portrait"), orientation);
  landscape_->setChecked(true);
  landscape_->setEnabled(false);
  // Both buttons are disabled, so landscape cannot be changed.
  portrait_->setEnabled(false);
  orientationLayout->addWidget(landscape_);
  orientationLayout->addWidget(portrait_);

  auto* margins = new QGroupBox(tr(" Margins [mm] "), this);
  auto* marginsLayout = new QFormLayout(margins);
  vert_ = new QSpinBox(margins);
  horz_ = new QSpinBox(margins);
  for (QSpinBox* box : {vert_, horz_}) {
    // The spin boxes limit the margins to kMarginMin..kMarginMax; the value 10 lasts only until
    // Execute loads the form.
    box->setRange(kMarginMin, kMarginMax);
    box->setValue(10);
  }
  marginsLayout->addRow(tr("Top, Bottom:"), vert_);
  marginsLayout->addRow(tr("Left, Right:"), horz_);

  auto* groups = new QHBoxLayout;
  groups->addWidget(orientation);
  groups->addWidget(margins);
  layout->addLayout(groups);

  names_ = new QCheckBox(tr("Print curve names"), this);
  names_->setChecked(true);
  layout->addWidget(names_);
  namesEveryPage_ = new QCheckBox(tr("Channel names on every page"), this);
  layout->addWidget(namesEveryPage_);
  // toggled fires only when the state changes, so Execute also sets the enabled state itself.
  connect(names_, &QCheckBox::toggled, namesEveryPage_, &QWidget::setEnabled);

  auto* rangeLayout = new QFormLayout;
  range_ = new QComboBox(this);
  FillPrintRanges(*range_);
  rangeLayout->addRow(tr("Range:"), range_);
  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("PaperSize"));
  for (const TPaperSize paper : kPaperSizes)
    paper_->addItem(QString::fromLatin1(PaperSizeKey(paper)), static_cast<int>(paper));
  rangeLayout->addRow(tr("Paper:"), paper_);
  layout->addLayout(rangeLayout);

  auto* buttons = new QDialogButtonBox(this);
  timeWindow_ = buttons->addButton(tr("Time window"), QDialogButtonBox::ActionRole);
  timeWindow_->setEnabled(false);
  buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(timeWindow_, &QPushButton::clicked, this, [this] {
    // The check means a click with no callback set does nothing.
    if (onTimeWindow_) onTimeWindow_();
  });
  layout->addWidget(buttons);
}

void PageSetupDialog::SetTimeWindow(std::function<void()> fn) {
  onTimeWindow_ = std::move(fn);
  // An empty function disables the button; a set one enables it.
  timeWindow_->setEnabled(static_cast<bool>(onTimeWindow_));
}

bool PageSetupDialog::Execute(TSetPageForm& form, TUserStore& store, QWidget* centreOn) {
  vert_->setValue(form.VertMargin());
  horz_->setValue(form.HorzMargin());
  names_->setChecked(form.NevNyomtat());
  namesEveryPage_->setChecked(form.NamesEveryPage());
  // Needed because setChecked with an unchanged value emits no toggled, so the connection alone
  // could leave a stale state.
  namesEveryPage_->setEnabled(form.NevNyomtat());
  SetPrintRange(*range_, form.Range());
  // findData returns -1 when the form's paper is not in the list; max turns that into the first
  // item.
  paper_->setCurrentIndex(std::max(0, paper_->findData(static_cast<int>(form.Paper()))));
  if (centreOn) {
    adjustSize();
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  if (exec() != QDialog::Accepted) return false;
  // Any value other than Letter is read as A4.
  const TPaperSize paper = paper_->currentData().toInt() == static_cast<int>(TPaperSize::Letter)
                               ? TPaperSize::Letter
                               : TPaperSize::A4;
  // The form receives the new setup and the store together; nothing is written when the dialog is
  // cancelled.
  form.Accept(TPageSetup{horz_->value(), vert_->value(), names_->isChecked(),
                         namesEveryPage_->isChecked(), ChosenPrintRange(*range_), paper},
              store);
  return true;
}

}  // namespace tavlon::ui
