// The "Line Parameters" dialog: the protected line the faults of a record are located on (its
// sequence impedances per km, per mile or for the whole line, in primary or secondary ohms, its
// length and name), the source impedances behind both ends when known, and whether the record's
// currents are reversed. It checks what it gives back as the location does (analysis::CheckLine)
// and says which value is wrong.
#pragma once

#include <QDialog>

#include <array>
#include <optional>

#include "session/LineSetup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tavlon::ui {

class LineDialog : public QDialog {
  Q_OBJECT

 public:
  // setup: the line the record has (none: empty fields); transformers: what the record says of
  // its voltage and current transformers, for the choice of primary or secondary ohms; keptFor:
  // where the line is kept besides the record.
  LineDialog(const std::optional<LineSetup>& setup, bool reverseCurrent,
             const QString& transformers, const QString& keptFor, QWidget* parent = nullptr);

  // After OK: the line given, or none when "No Line Data" closed the dialog.
  const std::optional<LineSetup>& Setup() const { return result_; }
  bool ReverseCurrent() const;

  // The fields, for tests: "Name", "Length", "R1" ... "X0", "LocalR1" ... "RemoteX0".
  QLineEdit* Field(const char* name) const;
  QComboBox* LengthUnit() const { return unit_; }
  QComboBox* Basis() const { return basis_; }
  QComboBox* Side() const { return side_; }
  QGroupBox* Sources() const { return sources_; }
  QCheckBox* Reverse() const { return reverse_; }
  QLabel* Impedances() const { return impedances_; }
  // "No Line Data": the record keeps no line.
  void Clear();

  void done(int result) override;

 private:
  // The line the fields give: "" or what is wrong, with the field to correct.
  QString Read(LineSetup& setup, QLineEdit*& wrong) const;
  void Relabel();
  void ShowImpedances();

  QLineEdit* name_ = nullptr;
  QLineEdit* length_ = nullptr;
  QComboBox* unit_ = nullptr;
  QComboBox* basis_ = nullptr;
  QComboBox* side_ = nullptr;
  std::array<QLineEdit*, 4> line_{};  // R1, X1, R0, X0
  std::array<QLabel*, 2> units_{};    // the unit of the R and X columns
  QGroupBox* sources_ = nullptr;
  std::array<QLineEdit*, 4> local_{}, remote_{};
  QCheckBox* reverse_ = nullptr;
  QLabel* impedances_ = nullptr;
  std::optional<LineSetup> result_;
  bool cleared_ = false;
};

// A number as the user types it: in the locale's form or with a decimal point, without group
// separators. False for anything else.
bool ReadNumberText(const QString& text, double& value);
// A number as the dialog shows it: the locale's decimal separator, enough digits to give the
// value back.
QString NumberText(double value);

}  // namespace tavlon::ui
