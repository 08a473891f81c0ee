// Drawing of one curve into a strip's rectangle: an analog curve as the line through its
// samples (through per-column min/max summaries where samples crowd the pixel columns), a
// digital curve as low lines and high blocks between its change points.
#pragma once

#include "curves/ZirCurve.h"
#include "recordwindow/Canvas.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

// Draws the curve with the canvas's current pen: analog or digital by its JelTip.
void DrawZirCurve(const TZirCurve& curve, TCanvas& canvas, const TGraphPaintParams& p);

}  // namespace tavlon
