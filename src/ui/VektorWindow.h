// The "Vector Diagram" window of a record window (a tool window over the main window) over its
// model TVektorForm: the check list of analog curves, the three texts of the highlighted phasor,
// the drawing, and "Diagram data" with the numbers and the sequence components.
#pragma once

#include <QDialog>
#include <QWidget>

#include "recordwindow/Vektor.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

namespace tavlon::ui {

class KxGrid;
class RecordWindow;

class VektorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit VektorWindow(RecordWindow* owner);

  TVektorForm& Model() { return model_; }
  // The list again when asked or when it no longer matches the record; then a repaint.
  void Frissites(bool mustUpdate);
  // Shown centred on its owner.
  void ShowDiagram();
  QListWidget* List() const { return list_; }
  QWidget* Drawing() const { return drawing_; }
  QPushButton* DataButton() const { return data_; }
  // The picture of the drawing area as it is painted now.
  QImage Picture();

 signals:
  // Closed by the user ("Close" or the window's own close).
  void ClosedByHand();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMeresKornyezet Kornyezet() const;
  void FillList();
  void UpdateTexts();
  void ShowData();

  RecordWindow* owner_;
  TVektorForm model_;
  QListWidget* list_ = nullptr;
  QLabel* texts_[3] = {};
  QWidget* drawing_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QPushButton* data_ = nullptr;
  bool filling_ = false;
};

// "Diagram Data": a row per phasor, and the symmetrical components of three of them taken
// as the phases L1, L2, L3.
class VektorDataDialog : public QDialog {
  Q_OBJECT

 public:
  VektorDataDialog(const TVektorForm& model, const TMeresKornyezet& k, QWidget* parent);
  KxGrid* Grid() const { return grid_; }
  KxGrid* Sequence() const { return sequence_; }
  QComboBox* Phase(int i) const { return phases_[i]; }

 private:
  void FillSequence();

  const TVektorForm& model_;
  KxGrid* grid_ = nullptr;
  KxGrid* sequence_ = nullptr;
  QComboBox* phases_[3] = {};
};

}  // namespace tavlon::ui
