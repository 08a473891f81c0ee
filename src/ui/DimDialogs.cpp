/*
 * Unit-change rules are edited in two dialogs. Each rule holds an old unit, a new unit, a
 * multiplier and an offset. DimRecDialog edits one rule and checks its numbers in the locale's
 * format. DimDialog keeps the list in rules_ and shows it in a KxGrid. Its Add and Edit reuse the
 * one DimRecDialog it owns, and it loads and saves .dim files. Every change to rules_ goes through
 * Fill, which rewrites the grid and enables the buttons. The apply function is held only while
 * Execute's modal loop runs.
 */
#include "ui/DimDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/Translation.h"
#include "ui/KxGrid.h"
#include "ui/MessageBoxes.h"
#include "ui/RecordSettingsDialogs.h"

namespace tavlon::ui {

namespace {

// Numbers are shown with the locale's decimal separator, matching the parse in
// DimRecDialog::accept.
QString Num(double v) {
  return QString::fromStdString(LocaleFloatToStr(v));
}

// Each key press is judged by LocaleNumberKeyAccepted from the current text and the key.
FilteredLineEdit* NumberEdit(QWidget* parent) {
  return new FilteredLineEdit(
      [](const std::string& text, char key) { return LocaleNumberKeyAccepted(text, key); }, parent);
}

// This is marked for translation under DimDialog's context and translated when used, through tr in
// DimDialog.
const char* kFilter =
    QT_TRANSLATE_NOOP("tavlon::ui::DimDialog", "Unit Files (*.dim);;All Files (*)");

}  // namespace

// --- Unit Parameters ---------------------------------------------------------------------------

DimRecDialog::DimRecDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DimRecFrm"));
  setWindowTitle(tr("Unit Parameters"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  regi_ = new QLineEdit(this);
  regi_->setMaxLength(4);
  // The new unit is limited to 4 characters like the old one, and a comma key is refused.
  uj_ = new FilteredLineEdit([](const std::string&, char key) { return key != ','; }, this);
  uj_->setMaxLength(4);
  mul_ = NumberEdit(this);
  add_ = NumberEdit(this);
  grid->addWidget(new QLabel(tr("Old unit:"), this), 0, 0);
  grid->addWidget(regi_, 0, 1);
  grid->addWidget(new QLabel(tr("New unit:"), this), 1, 0);
  grid->addWidget(uj_, 1, 1);
  grid->addWidget(new QLabel(tr("Multiplier:"), this), 2, 0);
  grid->addWidget(mul_, 2, 1);
  grid->addWidget(new QLabel(tr("Offset:"), this), 3, 0);
  grid->addWidget(add_, 3, 1);
  layout->addLayout(grid);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

// The fields are loaded from the caller's rule. The rule is overwritten only after OK, with rule_
// as accept() left it, so Cancel leaves it untouched.
bool DimRecDialog::Execute(TDimRule& rule) {
  regi_->setText(QString::fromStdString(rule.RegiDim));
  uj_->setText(QString::fromStdString(rule.UjDim));
  mul_->setText(Num(rule.Mul));
  add_->setText(Num(rule.AddTag));
  regi_->setFocus();
  if (exec() != QDialog::Accepted) return false;
  rule = rule_;
  return true;
}

// Both numbers are parsed, the multiplier first. The first one that fails shows an error, takes
// the focus and keeps the dialog open. For "abc" as the multiplier, the message names 'abc' and
// the offset is not checked.
void DimRecDialog::accept() {
  TDimRule r;
  r.RegiDim = regi_->text().toStdString();
  r.UjDim = uj_->text().toStdString();
  // Each pair holds a field and a pointer into r, so a successful parse writes straight into the
  // new rule.
  for (auto [edit, value] : {std::pair{mul_, &r.Mul}, std::pair{add_, &r.AddTag}}) {
    if (!TryLocaleStrToFloat(edit->text().toStdString(), *value)) {
      ShowMessage(MessageKind::Error, QString::fromStdString(FormatMessageText(
                                          Tr("'%s' is not a valid floating point value"),
                                          {edit->text().toStdString()})));
      edit->setFocus();
      return;
    }
  }
  rule_ = r;
  QDialog::accept();
}

// --- Change Units ------------------------------------------------------------------------------

DimDialog::DimDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DimFrm"));
  setWindowTitle(tr("Change Units"));
  auto* layout = new QHBoxLayout(this);
  grid_ = new KxGrid(this);
  grid_->SetHeader({tr("Old unit"), tr("New unit"), tr("Multiplier") + QStringLiteral(",0,1"),
                    tr("Offset") + QStringLiteral(",0,1")});
  grid_->setMinimumWidth(400);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(grid_);
  auto* buttons = new QVBoxLayout;
  // Turning autoDefault off keeps a focused button from becoming the dialog's default button.
  auto button = [&](const QString& caption, void (DimDialog::*slot)()) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  button(tr("Add"), &DimDialog::Add);
  edit_ = button(tr("Edit"), &DimDialog::EditRule);
  delete_ = button(tr("Delete"), &DimDialog::Delete);
  button(tr("Load..."), &DimDialog::Load);
  save_ = button(tr("Save..."), &DimDialog::Save);
  apply_ = button(tr("Apply"), &DimDialog::ApplyRules);
  buttons->addStretch();
  auto* close = new QPushButton(tr("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(grid_, &KxGrid::itemDoubleClicked, this, [this] { EditRule(); });
  // One rule dialog is created here and reused by every Add and Edit.
  rec_ = new DimRecDialog(this);
}

// The dialog is modal. applyFn_ is cleared after exec, so a later direct ApplyRules call reports 0
// curves.
void DimDialog::Execute(QWidget* centreOn, std::function<int(const std::vector<TDimRule>&)> apply,
                        const QString& recordsFolder) {
  applyFn_ = std::move(apply);
  recordsFolder_ = recordsFolder;
  Fill();
  if (!rules_.empty()) grid_->setCurrentCell(0, 0);
  CentreOn(this, centreOn);
  exec();
  applyFn_ = nullptr;
}

void DimDialog::SetRules(std::vector<TDimRule> rules) {
  rules_ = std::move(rules);
  Fill();
}

// The previously current row is selected again only if it still exists after the row count
// changes.
void DimDialog::Fill() {
  const int current = grid_->currentRow();
  grid_->setRowCount(static_cast<int>(rules_.size()));
  for (size_t i = 0; i < rules_.size(); ++i) {
    const int row = static_cast<int>(i);
    grid_->SetCellText(row, 0, QString::fromStdString(rules_[i].RegiDim));
    grid_->SetCellText(row, 1, QString::fromStdString(rules_[i].UjDim));
    grid_->SetCellText(row, 2, Num(rules_[i].Mul));
    grid_->SetCellText(row, 3, Num(rules_[i].AddTag));
  }
  if (current >= 0 && current < grid_->rowCount()) grid_->setCurrentCell(current, 0);
  UpdateButtons();
}

void DimDialog::UpdateButtons() {
  // Only the first rule is checked: the buttons are enabled when it has a non-empty old or new
  // unit. A list whose only rule has both units empty leaves Edit, Delete, Save and Apply
  // disabled.
  const bool any = !rules_.empty() && (!rules_[0].RegiDim.empty() || !rules_[0].UjDim.empty());
  for (QPushButton* b : {edit_, delete_, save_, apply_}) b->setEnabled(any);
}

void DimDialog::Add() {
  // The new rule starts with multiplier 1 and offset 0, and it is added only if the rule dialog
  // ends with OK.
  TDimRule r{"unit1", "unit2", 1, 0};
  if (!rec_->Execute(r)) return;
  rules_.push_back(r);
  Fill();
  grid_->setCurrentCell(static_cast<int>(rules_.size()) - 1, 0);
}

void DimDialog::EditRule() {
  const int row = grid_->currentRow();
  // Without a current row inside the list, nothing happens.
  if (row < 0 || row >= static_cast<int>(rules_.size())) return;
  TDimRule r = rules_[static_cast<size_t>(row)];
  if (!rec_->Execute(r)) return;
  rules_[static_cast<size_t>(row)] = r;
  Fill();
}

void DimDialog::Delete() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= static_cast<int>(rules_.size())) return;
  rules_.erase(rules_.begin() + row);
  Fill();
}

// The list is replaced and the file name remembered even when loading reports an error. In that
// case the grid shows whatever was read, and the result is false.
bool DimDialog::LoadFrom(const QString& name) {
  std::vector<TDimRule> read;
  const std::string error = LoadDimFile(name.toStdString(), read);
  rules_ = std::move(read);
  lastFileName_ = name;
  Fill();
  if (!rules_.empty()) grid_->setCurrentCell(0, 0);
  if (!error.empty()) ShowMessage(MessageKind::Error, QString::fromStdString(error));
  return error.empty();
}

// The file name is remembered only after a successful save.
bool DimDialog::SaveTo(const QString& name) {
  const std::string error = SaveDimFile(name.toStdString(), rules_);
  if (!error.empty()) {
    ShowMessage(MessageKind::Error, QString::fromStdString(error));
    return false;
  }
  lastFileName_ = name;
  return true;
}

void DimDialog::Load() {
  // The open dialog starts at the last loaded or saved file, or else in the records folder. The
  // save dialog below always starts in the records folder.
  const QString start = lastFileName_.isEmpty() ? recordsFolder_ : lastFileName_;
  const QString name = QFileDialog::getOpenFileName(this, tr("Open"), start, tr(kFilter));
  if (!name.isEmpty()) LoadFrom(name);
}

void DimDialog::Save() {
  QFileDialog dialog(this, tr("Save As"), recordsFolder_, tr(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets .dim added.
  dialog.setDefaultSuffix(QStringLiteral("dim"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveTo(dialog.selectedFiles().first());
}

void DimDialog::ApplyRules() {
  // Without an apply function the count is 0. The message appears even then.
  const int count = applyFn_ ? applyFn_(rules_) : 0;
  ShowMessage(MessageKind::Information,
              QString::fromStdString(FormatMessageText(Tr("%d curve(s) have been modified."),
                                                       {std::to_string(count)})));
}

}  // namespace tavlon::ui
