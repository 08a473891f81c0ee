// The "Settings" dialog: four pages over the settings model TOptionsDlg, which it owns.
// Colours come from Qt's colour dialog and the records folder from Qt's folder dialog; OK
// hands the controls to the model, which checks the folder and writes the settings file.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <string>

#include "shell/OptionsDlg.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavlon::ui {

class OptionsDialog : public QDialog, private TOptionsHost {
  Q_OBJECT

 public:
  // iniFile belongs to the main window; windows receives what the open record windows must do
  // after OK. Reads the settings at once.
  OptionsDialog(TKxIniFile* iniFile, const std::string& dataFolder, TOptionsHost* windows,
                QWidget* parent = nullptr);
  ~OptionsDialog() override;

  TOptionsDlg& Model() { return *model_; }

  // Centred on the main window, modal; true when closed with OK. Closed any other way, the
  // settings are read again, dropping the changes.
  bool Execute(QWidget* centreOn);

  QTabWidget* Pages() const { return pages_; }
  QLineEdit* RecordsFolderEdit() const { return zavPath_; }
  QPushButton* OkButton() const { return ok_; }

 protected:
  void done(int result) override;

 private:
  // TOptionsHost: the dialog's part; the record windows' part goes to windows_.
  void ShowSettingsError(const std::string& message) override;
  void ShowFoldersPage() override;
  void BackColorChanged(TColor color) override { windows_->BackColorChanged(color); }
  void RefreshCaptions() override { windows_->RefreshCaptions(); }
  void RefreshGraphs() override { windows_->RefreshGraphs(); }
  void ConstantGraphsHide() override { windows_->ConstantGraphsHide(); }

  void ControlsFromModel();
  void ControlsToModel();
  void PaintSwatches();
  void ChangeColor(int row);
  void ChooseFolder();
  bool TryOk();

  TOptionsHost* windows_;
  TOptionsHost noWindows_;
  std::unique_ptr<TOptionsDlg> model_;
  QTabWidget* pages_ = nullptr;
  std::array<QFrame*, 4> swatches_{};
  QComboBox* analogZoom_ = nullptr;
  QComboBox* xZoom_ = nullptr;
  QLineEdit* zavPath_ = nullptr;
  QCheckBox* fileNameInCaption_ = nullptr;
  QCheckBox* hideNotChanged_ = nullptr;
  QCheckBox* visibleGrid_ = nullptr;
  QCheckBox* folytOsszefuz_ = nullptr;
  QCheckBox* measuredFrequency_ = nullptr;
  QCheckBox* analyseOnOpen_ = nullptr;
  QCheckBox* revision1999_ = nullptr;
  QComboBox* legacyCodePage_ = nullptr;
  std::array<QCheckBox*, 5> formatCopy_{};  // units, colour, zoom, maximum, minimum
  QPushButton* ok_ = nullptr;
  int foldersPage_ = 1;
};

}  // namespace tavlon::ui
