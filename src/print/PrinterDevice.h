// The printer as the record printing uses it: orientation, page size and resolution, colour
// count, text measurement in the page fonts, and the job (start, new sheet, end). The Qt layer
// binds it to QPrinter, and to an image for the preview.
#pragma once

#include <string>

#include "recordwindow/Canvas.h"

namespace tavlon {

class TPrinterDevice {
 public:
  virtual ~TPrinterDevice() = default;

  // Switches to landscape; the sizes below follow.
  virtual void SetLandscape() = 0;
  // The printable area in printer pixels; the canvas's origin is its top-left corner.
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;
  // Dots per inch.
  virtual int HorzRes() = 0;
  virtual int VertRes() = 0;
  // The colours the device tells apart; -1 for more than 256.
  virtual int NumColors() = 0;
  // The height of a text in a page font (Normal: 8 points, Bold: 10 points bold) at the
  // printer's resolution, also before a job started.
  virtual int TextHeight(TCanvasFont font, const std::string& text) = 0;
  // A job of this printer is running.
  virtual bool Busy() = 0;

  virtual void SetTitle(const std::string& title) = 0;
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Ends the job without printing it (a cancelled job).
  virtual void Abort() = 0;
};

}  // namespace tavlon
