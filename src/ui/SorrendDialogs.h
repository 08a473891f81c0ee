// "Sort/Hide" and "Select Second Curve" over their models TSorrendFrm and TSelSecondFrm.
// Created once by the main window and refilled at every opening.
#pragma once

#include <QDialog>

#include "recordwindow/SorrendFrm.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace tavlon::ui {

class SorrendDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SorrendDialog(QWidget* parent = nullptr);
  // Modal, centred on the main window; true on OK. False at once without strips.
  bool Execute(const TMDIChild* window, bool hideNotChanged, QWidget* centreOn);
  TSorrendFrm& Model() { return model_; }
  QListWidget* List() const { return list_; }
  QPushButton* UpButton() const { return up_; }
  QPushButton* DownButton() const { return down_; }
  QPushButton* ShowButton() const { return show_; }
  QPushButton* HideButton() const { return hide_; }

 private:
  void FromModel();
  void SelectionToModel();

  TSorrendFrm model_;
  QListWidget* list_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* show_ = nullptr;
  QPushButton* hide_ = nullptr;
  bool updating_ = false;
};

class SelSecondDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SelSecondDialog(QWidget* parent = nullptr);
  // Modal, centred on the main window; true on OK.
  bool Execute(const TMDIChild* window, QWidget* centreOn);
  TSelSecondFrm& Model() { return model_; }
  QComboBox* Graphs() const { return combo_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  TSelSecondFrm model_;
  QComboBox* combo_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tavlon::ui
