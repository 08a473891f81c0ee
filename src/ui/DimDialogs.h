// The units change dialogs: the list of rules ("Change Units", TDimFrm) with its .dim files
// and Apply, and one rule ("Unit Parameters", TDimRecFrm). The list lives for the program's
// run.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "recordwindow/DimFrm.h"

class QLineEdit;
class QPushButton;

namespace tavlon::ui {

class KxGrid;

class DimRecDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DimRecDialog(QWidget* parent = nullptr);
  // Edits one rule; true on OK with the rule changed.
  bool Execute(TDimRule& rule);
  QLineEdit* RegiEdit() const { return regi_; }
  QLineEdit* UjEdit() const { return uj_; }
  QLineEdit* MulEdit() const { return mul_; }
  QLineEdit* AddEdit() const { return add_; }
  void accept() override;

 private:
  QLineEdit* regi_ = nullptr;
  QLineEdit* uj_ = nullptr;
  QLineEdit* mul_ = nullptr;
  QLineEdit* add_ = nullptr;
  TDimRule rule_;
};

class DimDialog : public QDialog {
  Q_OBJECT

 public:
  // apply: runs the rules on the active record window and returns the curves changed.
  explicit DimDialog(QWidget* parent = nullptr);
  void Execute(QWidget* centreOn, std::function<int(const std::vector<TDimRule>&)> apply,
               const QString& recordsFolder);

  const std::vector<TDimRule>& Rules() const { return rules_; }
  void SetRules(std::vector<TDimRule> rules);
  DimRecDialog* RecDialog() const { return rec_; }
  KxGrid* Grid() const { return grid_; }
  QPushButton* ApplyButton() const { return apply_; }
  const QString& LastFileName() const { return lastFileName_; }

  // The buttons' work, without the file dialogs.
  bool LoadFrom(const QString& name);
  bool SaveTo(const QString& name);
  void ApplyRules();

 private:
  void Fill();
  void UpdateButtons();
  void Add();
  void EditRule();
  void Delete();
  void Load();
  void Save();

  std::vector<TDimRule> rules_;
  KxGrid* grid_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* apply_ = nullptr;
  DimRecDialog* rec_ = nullptr;
  QString lastFileName_;
  QString recordsFolder_;
  std::function<int(const std::vector<TDimRule>&)> applyFn_;
};

}  // namespace tavlon::ui
