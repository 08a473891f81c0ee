// The fault report's pages on a QPrinter (a PDF or a printer): A4 or Letter without margins,
// each page in its own orientation, the strips scaled onto the page as lines and text.
#pragma once

#include <QPainter>
#include <QPrinter>

#include <memory>

#include "print/FaultReport.h"
#include "print/PageSetup.h"
#include "ui/QtCanvas.h"

namespace tavlon::ui {

// The fonts of the report's pages: 9-point body text, 11-point bold headings and 7-point small
// print, sized by the printer.
QtCanvasFonts ReportFonts();

class QtReportPrinter : public TReportPrinter {
 public:
  // The printer is set to the paper with no margins; the painter must not be active: the first
  // NewPage starts it.
  QtReportPrinter(QPrinter& printer, QPainter& painter, TPaperSize paper = TPaperSize::A4);
  ~QtReportPrinter() override;

  bool NewPage(bool landscape) override;
  int PortraitWidth() override { return portraitWidth_; }
  int PortraitHeight() override { return portraitHeight_; }
  int Dpi() override { return printer_.resolution(); }
  TCanvas& Canvas() override { return canvas_; }
  void DrawPicture(int left, int top, int right, int bottom, int width, int height,
                   const std::function<void(TCanvas&)>& draw) override;
  TTextMeasureFn PictureTextMeasure() override;

  // Ends the document; false when the printer failed on the way.
  bool End();

 private:
  QPrinter& printer_;
  QPainter& painter_;
  QtCanvas canvas_;
  int portraitWidth_ = 0, portraitHeight_ = 0;
  bool started_ = false;
};

}  // namespace tavlon::ui
