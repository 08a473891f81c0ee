/*
 * TFormatCopy takes a snapshot of a curve's pen colour and type, plus its scale, zoom and units
 * when the curve is analog. CopyFormat pastes the fields that the settings select onto a strip's
 * first curve. TFormatCopyMode is a three-state cycle: Command moves between the states and
 * captures the snapshot from the selected strip, and Apply pastes it on a mouse release. The
 * snapshot exists only while the mode is not fcNincs.
 */
#include "recordwindow/FormatCopy.h"

#include "curves/ZirCurve.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

TFormatCopy::TFormatCopy(const TZirCurve& c) : FJelSzine(c.Pen().Color), FJelTipus(c.JelTip()) {
  // A digital curve keeps the default scale, zoom and units. They are never pasted, because
  // CopyFormat requires both the source and the target to be analog.
  if (c.JelTip() != JelTip_valos) return;
  FJelMin = c.MinValue();
  FJelMax = c.MaxValue();
  FJelNagyitasa = c.JelNagyitas();
  FJelDim = c.Units();
}

void TFormatCopy::CopyFormat(TMDIChild& window, TZirGraph* strip,
                             const TFormatCopySettings& s) const {
  if (!strip || strip->CurveCount() == 0) return;
  TZirCurve& k = *strip->ZirCurve(0);
  // Colour is copied between curves of any type.
  if (s.FCSzin) {
    TCurvePen pen = k.Pen();
    pen.Color = FJelSzine;
    k.SetPen(pen);
  }
  if (k.JelTip() == JelTip_valos && FJelTipus == JelTip_valos) {
    if (s.FCDim) k.SetUnits(FJelDim);
    // The zoom goes onto every curve of the strip, and the strip's height is then taken from its
    // first curve.
    if (s.FCNagyitas && FJelNagyitasa != k.JelNagyitas()) {
      for (int i = 0; i < strip->CurveCount(); ++i)
        strip->ZirCurve(i)->SetJelNagyitas(FJelNagyitasa);
      strip->SetMagassag(k.JelMagassag());
    }
    if (s.FCMin) k.SetMinValue(FJelMin);
    if (s.FCMax) k.SetMaxValue(FJelMax);
  }
  window.SetCurves(false);
}

TfcTipus TFormatCopyMode::Command(const TMDIChild* window, Clock::time_point now) {
  // FVolt makes the first press never count as quick. Example: a press at 0 s gives fcNormal, a
  // press at 0.5 s gives fcDouble, and any later press gives fcNincs; from fcNormal, a press after
  // 3 s also gives fcNincs.
  const bool quick = FVolt && now - FLast < std::chrono::seconds(1);
  if (FMode == fcNincs)
    FMode = fcNormal;
  else if (quick && FMode == fcNormal)
    FMode = fcDouble;
  else
    FMode = fcNincs;
  FLast = now;
  FVolt = true;
  if (FMode == fcNincs) {
    FFormat.reset();
    return FMode;
  }
  // The format of the selected strip; without one there is nothing to copy.
  const auto* graphs = window ? &window->ZirGraphs() : nullptr;
  const int row = window ? window->AktSelected() : -1;
  if (!graphs || row < 0 || row >= static_cast<int>(graphs->size()) ||
      (*graphs)[static_cast<size_t>(row)]->CurveCount() == 0) {
    // With no window or no usable selection, the mode falls back to off even though the cycle had
    // just entered a mode.
    Off();
    return FMode;
  }
  FFormat = std::make_unique<TFormatCopy>(*(*graphs)[static_cast<size_t>(row)]->ZirCurve(0));
  return FMode;
}

void TFormatCopyMode::Apply(TMDIChild& window, int row, const TFormatCopySettings& s) {
  if (FMode == fcNincs || !FFormat) return;
  const auto& graphs = window.ZirGraphs();
  if (row >= 0 && row < static_cast<int>(graphs.size()))
    FFormat->CopyFormat(window, graphs[static_cast<size_t>(row)].get(), s);
  // In fcDouble the snapshot is kept for further clicks.
  if (FMode == fcNormal) Off();
}

void TFormatCopyMode::Off() {
  FMode = fcNincs;
  FFormat.reset();
}

}  // namespace tavlon
