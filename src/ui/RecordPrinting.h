// Printing through Qt: the printer device of the record printing over a QPrinter, the same over
// an image for the preview, and a print run with the hourglass, the printing flag and a
// progress dialog that can cancel a long job.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QString>

#include <functional>
#include <stdexcept>

#include "print/PageSetup.h"
#include "print/PrinterDevice.h"
#include "print/RecordPrint.h"
#include "ui/QtCanvas.h"

class QComboBox;
class QWidget;

namespace tavlon::ui {

// A printer that could not start a job.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class QtPrinterDevice : public TPrinterDevice {
 public:
  // painter: inactive; BeginDoc starts it on the printer.
  QtPrinterDevice(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter) {}

  void SetLandscape() override;
  int PageWidth() override { return printer_.width(); }
  int PageHeight() override { return printer_.height(); }
  int HorzRes() override { return printer_.logicalDpiX(); }
  int VertRes() override { return printer_.logicalDpiY(); }
  int NumColors() override;
  int TextHeight(TCanvasFont font, const std::string& text) override;
  bool Busy() override { return printer_.printerState() == QPrinter::Active; }
  void SetTitle(const std::string& title) override;
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;

 private:
  QPrinter& printer_;
  QPainter& painter_;
};

// One sheet of the printer's paper drawn into an image at a given resolution: the preview.
class ImagePrinterDevice : public TPrinterDevice {
 public:
  // The paper and the printable area of the printer, in landscape, at dpi.
  ImagePrinterDevice(const QPrinter& printer, int dpi);

  // A white image of the printable area; the canvas draws on it.
  QImage& Image() { return image_; }

  void SetLandscape() override {}
  int PageWidth() override { return image_.width(); }
  int PageHeight() override { return image_.height(); }
  int HorzRes() override { return dpi_; }
  int VertRes() override { return dpi_; }
  int NumColors() override { return colors_; }
  int TextHeight(TCanvasFont font, const std::string& text) override;
  bool Busy() override { return false; }
  void SetTitle(const std::string&) override {}
  void BeginDoc() override {}
  void NewPage() override {}
  void EndDoc() override {}
  void Abort() override {}

 private:
  int dpi_;
  int colors_;
  QImage image_;
};

// The choices of the printed time range in a combo box (the range as the item's data), one
// chosen, and the chosen one.
void FillPrintRanges(QComboBox& box);
void SetPrintRange(QComboBox& box, TPrintRange range);
TPrintRange ChosenPrintRange(const QComboBox& box);

// The font of a canvas font kind among the print fonts.
QFont PrintFont(TCanvasFont font);

struct PrintOutcome {
  bool Printed = false;
  bool Cancelled = false;
  QString Error;  // why it did not print (not after a cancel)
};

// Prints the pages first..last (each with all its sheets) of the record window on the printer,
// with the hourglass, and a progress dialog over `parent` that can cancel a long job.
PrintOutcome PrintRecordPages(QWidget* parent, QPrinter& printer, const TMDIChild& window,
                              const TPageSetup& setup, int screenPpi,
                              const TPrintHeaderTexts& texts, int first, int last);

// One sheet (page i, sheet j) as an image at dpi.
QImage PreviewSheet(const QPrinter& printer, const TMDIChild& window, const TPageSetup& setup,
                    int screenPpi, const TPrintHeaderTexts& texts, int i, int j, int dpi);

}  // namespace tavlon::ui
