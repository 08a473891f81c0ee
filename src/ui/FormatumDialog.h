// The "Format Curve" dialog over its model TFormatumDlg: name, units, colour, zoom and scale
// of the selected strips. Focus changes, typing and Enter go to the model, which decides what
// applies; OK writes what applies to every selected strip.
#pragma once

#include <QDialog>

#include <array>

#include "recordwindow/FormatumDlg.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlon::ui {

class FormatumDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FormatumDialog(QWidget* parent = nullptr);

  // Modal, centred on the main window; true when closed with OK (the strips are written
  // then). False at once without a visible selected strip.
  bool Execute(TMDIChild* window, QWidget* centreOn);
  TFormatumDlg& Model() { return model_; }

  QLineEdit* Edit(TFormatumDlg::TMezo m) const;
  QComboBox* Zoom() const { return zoom_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* Symmetrical() const { return symmetrical_; }
  QFrame* Swatch() const { return swatch_; }
  void TryOk();

 private:
  void FromModel();
  void ShowText(TFormatumDlg::TMezo m);
  void PaintSwatch();
  bool eventFilter(QObject* watched, QEvent* event) override;
  TFormatumDlg::TMezo FieldOf(QObject* o) const;

  TFormatumDlg model_;
  std::array<QLineEdit*, 4> edits_{};  // name, units, maximum, minimum
  std::array<QLabel*, 4> labels_{};
  QLabel* zoomLabel_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QFrame* swatch_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* symmetrical_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool updating_ = false;
};

}  // namespace tavlon::ui
