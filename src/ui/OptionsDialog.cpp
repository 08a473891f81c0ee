/*
 * Builds a four-tab settings dialog whose controls mirror the fields of a TOptionsDlg model,
 * created at the end of the constructor with the dialog itself as the model's host.
 * ControlsFromModel copies the model's fields into the widgets and ControlsToModel copies them
 * back. Colours skip that path: the colour picker sets them on the model at once, and the swatches
 * are then repainted. OK goes through done, which lets the model check and save the settings
 * before the dialog closes, and keeps the dialog open if the model refuses. Host calls about
 * record windows are passed on to the host given to the constructor, or to a default-constructed
 * one when none is given.
 */
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/MessageBoxes.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

namespace {

// A check box whose text stands left of its box, as the labels of the pages end with ":".
QCheckBox* CheckBox(const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  // RightToLeft puts the text on the left and the box on the right.
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

// Each box is reparented to the new page and given the width of the widest size hint among them.
QWidget* CheckPage(const std::initializer_list<QCheckBox*>& boxes, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  // Equal widths put the boxes in one column right of their texts, the group at the left.
  int width = 0;
  for (QCheckBox* box : boxes) width = std::max(width, box->sizeHint().width());
  for (QCheckBox* box : boxes) {
    box->setParent(page);
    box->setFixedWidth(width);
    // AlignAbsolute keeps "left" meaning the left edge whatever the box's own layout direction.
    layout->addWidget(box, 0, Qt::AlignLeft | Qt::AlignAbsolute);
  }
  // The stretch keeps the boxes together at the top of the page.
  layout->addStretch();
  return page;
}

}  // namespace

OptionsDialog::OptionsDialog(TKxIniFile* iniFile, const std::string& dataFolder,
                             TOptionsHost* windows, QWidget* parent)
    : QDialog(parent), windows_(windows ? windows : &noWindows_) {
  setWindowTitle(tr("Settings"));
  pages_ = new QTabWidget(this);

  // "Default settings"
  auto* defaults = new QWidget(pages_);
  auto* grid = new QGridLayout(defaults);
  const QString colorLabels[4] = {tr("Default analog color:"), tr("Default digital color:"),
                                  tr("Default calculated curve color:"), tr("Background color:")};
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(new QLabel(colorLabels[row], defaults), row, 0);
    auto* swatch = new QFrame(defaults);
    swatch->setFrameShape(QFrame::Box);
    swatch->setFixedSize(64, 20);
    swatch->setAutoFillBackground(true);
    // The swatch index equals the row, which is the order PaintSwatches and ChangeColor use:
    // analog, digital, calculated, background.
    swatches_[static_cast<size_t>(row)] = swatch;
    grid->addWidget(swatch, row, 1);
    auto* change = new QPushButton(tr("Change..."), defaults);
    // row is captured by value, so each button changes its own colour.
    connect(change, &QPushButton::clicked, this, [this, row] { ChangeColor(row); });
    grid->addWidget(change, row, 2);
  }
  analogZoom_ = new QComboBox(defaults);
  // The items are added in the model's order, so a combo index is the same as the model's index
  // field.
  for (const std::string& t : TOptionsDlg::AnalogZoomTexts())
    analogZoom_->addItem(QString::fromStdString(t));
  xZoom_ = new QComboBox(defaults);
  for (const std::string& t : TOptionsDlg::XZoomTexts()) xZoom_->addItem(QString::fromStdString(t));
  grid->addWidget(new QLabel(tr("Default analog zoom:"), defaults), 4, 0);
  grid->addWidget(analogZoom_, 4, 1, 1, 2);
  grid->addWidget(new QLabel(tr("Default horizontal zoom [pixel/ms]:"), defaults), 5, 0);
  grid->addWidget(xZoom_, 5, 1, 1, 2);
  grid->setRowStretch(6, 1);
  pages_->addTab(defaults, tr("Default settings"));

  // "Folders"
  auto* folders = new QWidget(pages_);
  auto* folderLayout = new QGridLayout(folders);
  folderLayout->addWidget(new QLabel(tr("Disturbance records:"), folders), 0, 0, 1, 2);
  zavPath_ = new QLineEdit(folders);
  zavPath_->setMinimumWidth(320);
  folderLayout->addWidget(zavPath_, 1, 0);
  auto* browse = new QPushButton(tr("..."), folders);
  browse->setFixedWidth(32);
  connect(browse, &QPushButton::clicked, this, &OptionsDialog::ChooseFolder);
  folderLayout->addWidget(browse, 1, 1);
  folderLayout->addWidget(new QLabel(tr("Code page of record texts that are not UTF-8:"), folders),
                          2, 0, 1, 2);
  legacyCodePage_ = new QComboBox(folders);
  for (const std::string& text : TOptionsDlg::LegacyCodePageTexts())
    legacyCodePage_->addItem(QString::fromStdString(text));
  folderLayout->addWidget(legacyCodePage_, 3, 0);
  folderLayout->setRowStretch(4, 1);
  // addTab returns the tab's index, which is kept for ShowFoldersPage.
  foldersPage_ = pages_->addTab(folders, tr("Folders"));

  // "Miscellaneous" and "Format copy"
  fileNameInCaption_ = CheckBox(tr("File name in window caption:"), this);
  hideNotChanged_ = CheckBox(tr("Hide unchanged digital signals:"), this);
  visibleGrid_ = CheckBox(tr("Visible grid:"), this);
  folytOsszefuz_ = CheckBox(tr("Join split ZAV files"), this);
  revision1999_ = CheckBox(tr("Save to C37.111-1999 Comtrade format:"), this);
  measuredFrequency_ =
      CheckBox(tr("Measure at the signals' frequency when the record states another:"), this);
  analyseOnOpen_ = CheckBox(tr("Fault analysis when a record opens:"), this);
  pages_->addTab(CheckPage({fileNameInCaption_, hideNotChanged_, visibleGrid_, folytOsszefuz_,
                            revision1999_, measuredFrequency_, analyseOnOpen_},
                           pages_),
                 tr("Miscellaneous"));
  const QString copyLabels[5] = {tr("Units:"), tr("Color:"), tr("Zoom:"), tr("Scale maximum:"),
                                 tr("Scale minimum:")};
  // The label order matches formatCopy_ and the FC fields read and written in ControlsFromModel
  // and ControlsToModel: units, colour, zoom, maximum, minimum.
  for (size_t i = 0; i < formatCopy_.size(); ++i) formatCopy_[i] = CheckBox(copyLabels[i], this);
  pages_->addTab(
      CheckPage({formatCopy_[0], formatCopy_[1], formatCopy_[2], formatCopy_[3], formatCopy_[4]},
                pages_),
      tr("Format copy"));

  // Every page's tab in view: the dialog is at least as wide as the tabs.
  pages_->setMinimumWidth(pages_->tabBar()->sizeHint().width() + 24);

  auto* buttons = new QDialogButtonBox(this);
  // The OK button is kept for the OkButton accessor.
  ok_ = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  ok_->setDefault(true);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  // accept leads to done(Accepted), which is overridden below to check the settings before
  // closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);

  pages_->setCurrentIndex(0);
  // Converting to the private base class is allowed only inside the class, which is why the host
  // pointer is taken here.
  TOptionsHost* host = this;
  // The model is created after every control exists, so the ControlsFromModel call that follows
  // can fill all of them.
  model_ = std::make_unique<TOptionsDlg>(iniFile, dataFolder, host);
  ControlsFromModel();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::ControlsFromModel() {
  const TOptionsControls& c = model_->Controls();
  analogZoom_->setCurrentIndex(c.AnalogZoomIndex);
  xZoom_->setCurrentIndex(c.XZoomIndex);
  zavPath_->setText(QString::fromStdString(c.ZavPath));
  fileNameInCaption_->setChecked(c.FileNameInCaption);
  hideNotChanged_->setChecked(c.HideNotChanged);
  visibleGrid_->setChecked(c.VisibleGrid);
  folytOsszefuz_->setChecked(c.FolytOsszefuz);
  measuredFrequency_->setChecked(c.MeasuredFrequency);
  analyseOnOpen_->setChecked(c.AnalyseOnOpen);
  revision1999_->setChecked(c.Revision1999);
  legacyCodePage_->setCurrentIndex(c.LegacyCodePageIndex);
  // Same order as formatCopy_, so the index i ties each box to its field.
  const bool copy[5] = {c.FCDim, c.FCSzin, c.FCNagyitas, c.FCMax, c.FCMin};
  for (size_t i = 0; i < formatCopy_.size(); ++i) formatCopy_[i]->setChecked(copy[i]);
  // The colours are kept outside Controls, so the swatches are painted separately from the model's
  // colour getters.
  PaintSwatches();
}

void OptionsDialog::ControlsToModel() {
  TOptionsControls& c = model_->Controls();
  // The combos hold the model's lists in order, so the current index can be stored directly.
  c.AnalogZoomIndex = analogZoom_->currentIndex();
  c.XZoomIndex = xZoom_->currentIndex();
  c.ZavPath = zavPath_->text().toStdString();
  c.FileNameInCaption = fileNameInCaption_->isChecked();
  c.HideNotChanged = hideNotChanged_->isChecked();
  c.VisibleGrid = visibleGrid_->isChecked();
  c.FolytOsszefuz = folytOsszefuz_->isChecked();
  c.MeasuredFrequency = measuredFrequency_->isChecked();
  c.AnalyseOnOpen = analyseOnOpen_->isChecked();
  c.Revision1999 = revision1999_->isChecked();
  c.LegacyCodePageIndex = legacyCodePage_->currentIndex();
  c.FCDim = formatCopy_[0]->isChecked();
  c.FCSzin = formatCopy_[1]->isChecked();
  c.FCNagyitas = formatCopy_[2]->isChecked();
  c.FCMax = formatCopy_[3]->isChecked();
  c.FCMin = formatCopy_[4]->isChecked();
}

void OptionsDialog::PaintSwatches() {
  // The four colours are in swatch order.
  const TColor colors[4] = {model_->DefAnalogColor(), model_->DefDigitColor(),
                            model_->DefCalcColor(), model_->DefBackColor()};
  for (size_t i = 0; i < swatches_.size(); ++i) {
    QPalette p = swatches_[i]->palette();
    p.setColor(QPalette::Window, ToQColor(colors[i]));
    swatches_[i]->setPalette(p);
  }
}

void OptionsDialog::ChangeColor(int row) {
  const TColor current[4] = {model_->DefAnalogColor(), model_->DefDigitColor(),
                             model_->DefCalcColor(), model_->DefBackColor()};
  const QColor chosen = QColorDialog::getColor(ToQColor(current[row]), this);
  // getColor returns an invalid colour when the picker is cancelled, and then nothing changes.
  if (!chosen.isValid()) return;
  const TColor c = FromQColor(chosen);
  switch (row) {
    case 0:
      model_->SetDefAnalogColor(c);
      break;
    case 1:
      model_->SetDefDigitColor(c);
      break;
    case 2:
      model_->SetDefCalcColor(c);
      break;
    // Row 3, the background, is the only remaining row.
    default:
      model_->SetDefBackColor(c);
      break;
  }
  PaintSwatches();
}

void OptionsDialog::ChooseFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, tr("Fault record path:"), zavPath_->text());
  // An empty result means the folder dialog was cancelled, so the field keeps its text.
  if (!folder.isEmpty()) zavPath_->setText(folder);
}

bool OptionsDialog::Execute(QWidget* centreOn) {
  // The controls are reloaded on every show, so they match the model as it is now.
  ControlsFromModel();
  if (centreOn) {
    adjustSize();
    // adjustSize first, so width and height are final. For example, a centre of (800, 500) and a
    // 400x300 dialog give a top-left corner of (600, 350).
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  const bool ok = exec() == QDialog::Accepted;
  if (!ok) {
    // The model drops its changes, and the controls are reloaded to show the restored values.
    model_->Cancel();
    ControlsFromModel();
  }
  return ok;
}

bool OptionsDialog::TryOk() {
  // The edits are copied first, so the model's Ok sees them.
  ControlsToModel();
  if (model_->Ok()) return true;
  // Refused: the field shows the last accepted folder, selected, with the focus.
  zavPath_->setText(QString::fromStdString(model_->Controls().ZavPath));
  zavPath_->selectAll();
  zavPath_->setFocus();
  return false;
}

void OptionsDialog::done(int result) {
  // Only an accept goes through the checks; a reject closes at once.
  if (result == QDialog::Accepted) {
    try {
      // Returning without calling the base class leaves the dialog open for the user to correct
      // the folder.
      if (!TryOk()) return;
    } catch (const std::exception& e) {
      // The settings file refused a write: the rest of OK is skipped and the dialog closes.
      ShowException(e);
    }
  }
  // Reached on a reject, on an accepted OK, or after an exception has been reported.
  QDialog::done(result);
}

void OptionsDialog::ShowSettingsError(const std::string& message) {
  // The error box is centred on the screen, not on this dialog.
  ShowMessageOnScreen(MessageKind::Error, QString::fromStdString(message));
}

void OptionsDialog::ShowFoldersPage() {
  // Uses the index that addTab returned for the Folders page.
  pages_->setCurrentIndex(foldersPage_);
}

}  // namespace tavlon::ui
