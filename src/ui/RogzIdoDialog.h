// "Record Information": the trigger time of every curve and the record's summary, for the
// active record window. It only reads.
#pragma once

#include <QDialog>

#include "recordwindow/RogzIdoFrm.h"

class QPlainTextEdit;
class QTabWidget;

namespace tavlon::ui {

class KxGrid;

class RogzIdoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RogzIdoDialog(QWidget* parent = nullptr);
  // Fills from the window and shows modally, centred on the main window.
  void Execute(const TMDIChild* window, QWidget* centreOn);
  KxGrid* Grid() const { return grid_; }
  QPlainTextEdit* Info() const { return info_; }
  // Fills the pages (also after a language change).
  void Fill(const TMDIChild* window);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  TRogzIdoFrm model_;
  QTabWidget* pages_ = nullptr;
  KxGrid* grid_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
};

}  // namespace tavlon::ui
