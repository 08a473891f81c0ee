// "Page Setup" (TSetPageForm): the paper, the margins, whether the curve names are printed (and
// on every page), and the time range the pages cover; the orientation is always landscape. OK
// writes the values to the per-user store.
#pragma once

#include <QDialog>

#include <functional>

#include "print/PageSetup.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavlon::ui {

class PageSetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PageSetupDialog(QWidget* parent = nullptr);

  // Loads the controls from the form, centres on centreOn and shows modally; on OK stores the
  // controls into the form and the store. True on OK.
  bool Execute(TSetPageForm& form, TUserStore& store, QWidget* centreOn);

  // What "Time window" opens (the active record window's parameters); the button is enabled
  // only while this is set.
  void SetTimeWindow(std::function<void()> fn);

  QSpinBox* VertMargin() const { return vert_; }
  QSpinBox* HorzMargin() const { return horz_; }
  QCheckBox* PrintNames() const { return names_; }
  QCheckBox* NamesEveryPage() const { return namesEveryPage_; }
  QComboBox* Range() const { return range_; }
  QComboBox* Paper() const { return paper_; }
  QPushButton* TimeWindowButton() const { return timeWindow_; }

 private:
  QRadioButton* landscape_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QSpinBox* vert_ = nullptr;
  QSpinBox* horz_ = nullptr;
  QCheckBox* names_ = nullptr;
  QCheckBox* namesEveryPage_ = nullptr;
  QComboBox* range_ = nullptr;
  QComboBox* paper_ = nullptr;
  QPushButton* timeWindow_ = nullptr;
  std::function<void()> onTimeWindow_;
};

}  // namespace tavlon::ui
