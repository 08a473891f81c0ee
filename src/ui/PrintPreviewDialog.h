// "Print Preview": the printed sheets of the active record window one at a time, drawn by the
// same page drawing as the print, with page and sheet selection, the choice of the printed
// time range and of the names on every page (kept as the page setup), and a button to print.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

#include "print/PageSetup.h"
#include "print/RecordPrint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace tavlon::ui {

class PrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PrintPreviewDialog(QWidget* parent = nullptr);

  // Shows the sheets of the window modally; "Print..." closes the preview and runs print. A
  // change of the range or of the names on every page is handed to changed at once.
  void Execute(const TMDIChild& window, const QPrinter& printer, const TPageSetup& setup,
               int screenPpi, const TPrintHeaderTexts& texts, const std::function<void()>& print,
               const std::function<void(const TPageSetup&)>& changed = {});

  QSpinBox* Page() const { return page_; }
  QSpinBox* Sheet() const { return sheet_; }
  QComboBox* Range() const { return range_; }
  QCheckBox* NamesEveryPage() const { return namesEveryPage_; }
  // The sheet shown now, as drawn.
  const QImage& SheetImage() const { return image_; }
  // Draws the chosen sheet again.
  void Redraw();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowImage();
  // Counts the pages and sheets of the setup and shows the first sheet.
  void Recount();
  // Takes the range and names choice into the setup.
  void SetupChanged();

  const TMDIChild* window_ = nullptr;
  const QPrinter* printer_ = nullptr;
  TPageSetup setup_;
  int ppi_ = 96;
  TPrintHeaderTexts texts_;
  std::function<void(const TPageSetup&)> changed_;
  QImage image_;
  QLabel* view_ = nullptr;
  QLabel* label_ = nullptr;
  QSpinBox* page_ = nullptr;
  QSpinBox* sheet_ = nullptr;
  QComboBox* range_ = nullptr;
  QCheckBox* namesEveryPage_ = nullptr;
  QPushButton* print_ = nullptr;
};

}  // namespace tavlon::ui
