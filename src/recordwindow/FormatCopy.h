// "Copy Curve Format": the format of one strip's first curve, painted onto other strips with
// the mouse, once (fcNormal) or until the mode is left (fcDouble, the command pressed twice
// within a second).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "records/StoredDescriptors.h"
#include "recordwindow/Canvas.h"

namespace tavlon {

class TMDIChild;
class TZirCurve;
class TZirGraph;

// Which fields a format copy carries (the settings' "Format copy" page).
struct TFormatCopySettings {
  bool FCDim = false;
  bool FCSzin = true;
  bool FCNagyitas = true;
  bool FCMax = true;
  bool FCMin = true;
};

enum TfcTipus { fcNincs, fcNormal, fcDouble };

class TFormatCopy {
 public:
  // Colour and type of the curve; for an analog curve also its scale, zoom and units.
  explicit TFormatCopy(const TZirCurve& c);
  // Paints the format onto a strip of the window (its first curve; the zoom onto all of its
  // curves) as the settings say, and lays the window out again.
  void CopyFormat(TMDIChild& window, TZirGraph* strip, const TFormatCopySettings& s) const;

  double FJelMin = 0;
  double FJelMax = 0;
  TCanvasColor FJelSzine = 0;
  int FJelNagyitasa = 0;
  TJelTip FJelTipus = JelTip_digit;
  std::string FJelDim;
};

// The main window's copy mode.
class TFormatCopyMode {
 public:
  using Clock = std::chrono::steady_clock;

  TfcTipus Mode() const { return FMode; }
  const TFormatCopy* Format() const { return FFormat.get(); }
  // The command, at `now`: off → once; once again within a second → repeated; otherwise off.
  // Entering a mode captures the format of the selected strip's first curve; without a
  // selected strip the mode stays off.
  TfcTipus Command(const TMDIChild* window, Clock::time_point now);
  // The mouse released on a row of the name column: the format goes onto that strip; after a
  // single copy the mode ends.
  void Apply(TMDIChild& window, int row, const TFormatCopySettings& s);
  void Off();

 private:
  TfcTipus FMode = fcNincs;
  std::unique_ptr<TFormatCopy> FFormat;
  Clock::time_point FLast{};
  bool FVolt = false;
};

}  // namespace tavlon
