// The "New Curve" dialog over its model TKepzesForm: sources, operation, constants, the formula
// preview and the calculated curve's name and units. Created once by the main window, so the
// constants stay between uses.
#pragma once

#include <QDialog>

#include "recordwindow/KepzesForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavlon::ui {

class KepzesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KepzesDialog(QWidget* parent = nullptr);

  // Modal, centred on the main window; true when closed with OK. Closes at once (false)
  // without a window or an analog curve in it.
  bool Execute(const TMDIChild* window, QWidget* centreOn);
  TKepzesForm& Model() { return model_; }

  // The controls, for the tests.
  QComboBox* Gorbe1() const { return gorbe1_; }
  QComboBox* Gorbe2() const { return gorbe2_; }
  QLineEdit* AEdit() const { return a_; }
  QLineEdit* BEdit() const { return b_; }
  QLineEdit* CEdit() const { return c_; }
  QLineEdit* NameEdit() const { return name_; }
  QLabel* Sample() const { return sample_; }
  QPushButton* OkButton() const { return ok_; }
  QRadioButton* TwoCurves() const { return two_; }
  QRadioButton* Operation(TKepzesMuvelet m) const { return ops_[static_cast<int>(m)]; }
  // OK pressed: the checks, an error box and the focus on failure.
  void TryOk();

 private:
  void FromModel();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TKepzesForm model_;
  bool updating_ = false;
  QRadioButton* one_ = nullptr;
  QRadioButton* two_ = nullptr;
  QGroupBox* box2_ = nullptr;
  QComboBox* gorbe1_ = nullptr;
  QComboBox* gorbe2_ = nullptr;
  QRadioButton* ops_[4] = {};
  QLabel* bLabel_ = nullptr;
  QLabel* cLabel_ = nullptr;
  QLineEdit* a_ = nullptr;
  QLineEdit* b_ = nullptr;
  QLineEdit* c_ = nullptr;
  QLabel* sample_ = nullptr;
  QCheckBox* auto_ = nullptr;
  QGroupBox* calcBox_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* units_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tavlon::ui
