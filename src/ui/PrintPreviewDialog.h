// "Print Preview": the printed sheets of the active record window one at a time, drawn by the
// same page drawing as the print, with page and sheet selection and a button to print.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

#include "print/PageSetup.h"
#include "print/RecordPrint.h"

class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace tavlon::ui {

class PrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PrintPreviewDialog(QWidget* parent = nullptr);

  // Shows the sheets of the window modally; "Print..." closes the preview and runs print.
  void Execute(const TMDIChild& window, const QPrinter& printer, const TPageSetup& setup,
               int screenPpi, const TPrintHeaderTexts& texts, const std::function<void()>& print);

  QSpinBox* Page() const { return page_; }
  QSpinBox* Sheet() const { return sheet_; }
  // The sheet shown now, as drawn.
  const QImage& SheetImage() const { return image_; }
  // Draws the chosen sheet again.
  void Redraw();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowImage();

  const TMDIChild* window_ = nullptr;
  const QPrinter* printer_ = nullptr;
  TPageSetup setup_;
  int ppi_ = 96;
  TPrintHeaderTexts texts_;
  QImage image_;
  QLabel* view_ = nullptr;
  QLabel* label_ = nullptr;
  QSpinBox* page_ = nullptr;
  QSpinBox* sheet_ = nullptr;
  QPushButton* print_ = nullptr;
};

}  // namespace tavlon::ui
