// The "New Curve" dialog over its models: on the "Arithmetic" page TKepzesForm (sources,
// operation, constants, the formula preview and the calculated curve's name and units), on the
// "Over time" page TOverTimeForm (a quantity over a sliding cycle: the kind, its sources by
// role or by curve, its parameter, the names of the curves it makes). Created once by the main
// window, so the constants and the page stay between uses.
#pragma once

#include <QDialog>

#include "recordwindow/KepzesForm.h"
#include "recordwindow/OverTimeForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tavlon::ui {

class KepzesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KepzesDialog(QWidget* parent = nullptr);

  // Modal, centred on the main window; true when closed with OK. Closes at once (false)
  // without a window or an analog curve in it.
  bool Execute(const TMDIChild* window, QWidget* centreOn);
  TKepzesForm& Model() { return model_; }
  TOverTimeForm& OverTime() { return overTime_; }
  // Whether OK was pressed on the "Over time" page: the curves to make are OverTime()'s.
  bool OverTimeChosen() const;
  // The caption of a quantity over time, as the page lists it.
  static QString KindCaption(analysis::DerivedKind kind);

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
  QTabWidget* Pages() const { return tabs_; }
  QComboBox* KindBox() const { return kind_; }
  QComboBox* SourcesBox() const { return sources_; }
  QComboBox* PickerBox(int k) const { return pickers_[k]; }
  QSpinBox* OrderBox() const { return order_; }
  QComboBox* ReferenceBox() const { return reference_; }
  QComboBox* LoopBox() const { return loop_; }
  QLabel* NewNames() const { return names_; }
  // OK pressed: the checks, an error box and the focus on failure.
  void TryOk();

 private:
  void FromModel();
  void FromOverTime();
  void UpdateOk();
  QWidget* MakeOverTimePage();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TKepzesForm model_;
  TOverTimeForm overTime_;
  QTabWidget* tabs_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* sources_ = nullptr;
  QLabel* pickerLabels_[7] = {};
  QComboBox* pickers_[7] = {};
  QLabel* orderLabel_ = nullptr;
  QSpinBox* order_ = nullptr;
  QLabel* referenceLabel_ = nullptr;
  QComboBox* reference_ = nullptr;
  QLabel* loopLabel_ = nullptr;
  QComboBox* loop_ = nullptr;
  QLabel* names_ = nullptr;
  QLabel* cycle_ = nullptr;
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
