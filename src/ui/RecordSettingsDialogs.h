// The record-settings dialogs of the record window: "Shift Curve", "Set Station Name" and
// "Window Parameters". Each is modal, centred on the main window and made once.
#pragma once

#include <QDialog>
#include <QLineEdit>

#include <functional>

class QLabel;

namespace tavlon::ui {

// A line edit whose typed characters pass a filter first (pasted text is checked on OK).
class FilteredLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  using Filter = std::function<bool(const std::string& text, char key)>;
  FilteredLineEdit(Filter filter, QWidget* parent = nullptr)
      : QLineEdit(parent), filter_(std::move(filter)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Filter filter_;
};

class EltDialog : public QDialog {
  Q_OBJECT

 public:
  explicit EltDialog(QWidget* parent = nullptr);
  // Shows the trigger time text; true on OK with the shift in Eltolas (whole ms).
  bool Execute(const QString& triggerText, QWidget* centreOn);
  int Eltolas() const { return eltolas_; }
  QLineEdit* EltolEdit() const { return edit_; }
  void accept() override;

 private:
  QLabel* label1_ = nullptr;
  FilteredLineEdit* edit_ = nullptr;
  int eltolas_ = 0;
};

class AllomasNevDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AllomasNevDialog(QWidget* parent = nullptr);
  bool Execute(const QString& allomasNev, const QString& devID, QWidget* centreOn);
  QString AllNev() const;
  QString DevID() const;
  QLineEdit* AllEdit() const { return allEdit_; }
  QLineEdit* DevEdit() const { return devEdit_; }

 private:
  FilteredLineEdit* allEdit_ = nullptr;
  FilteredLineEdit* devEdit_ = nullptr;
};

class KezdVegIdoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KezdVegIdoDialog(QWidget* parent = nullptr);
  // true on OK with the accepted times in BalIdo and JobbIdo.
  bool Execute(int balIdo, int jobbIdo, QWidget* centreOn);
  int BalIdo() const { return balIdo_; }
  int JobbIdo() const { return jobbIdo_; }
  QLineEdit* LeftPozEdit() const { return left_; }
  QLineEdit* RightPozEdit() const { return right_; }
  void accept() override;

 private:
  FilteredLineEdit* left_ = nullptr;
  FilteredLineEdit* right_ = nullptr;
  int balIdo_ = 0, jobbIdo_ = 0;
};

// Centres a dialog on a window before it is shown.
void CentreOn(QDialog* dialog, QWidget* centreOn);

}  // namespace tavlon::ui
