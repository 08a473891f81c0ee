// Paints what a record window shows — the name column, the visible part of every visible strip,
// the markers with their value boxes and the time axis — through the core drawing routines. The
// window's widgets and `tavlon-cli render` both paint with it.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>

#include "recordwindow/MDIChild.h"

namespace tavlon::ui {

// Colours of the window around the curves.
struct RecordViewColors {
  TCanvasColor Grid = 0xD4D0C8;       // the name column and the axis (inactive border)
  TCanvasColor Highlight = 0x6A240A;  // selected names
  TCanvasColor AxisText = 0x000000;
};

// The font of the markers' value boxes, and its text measure for the window's boxes: the
// window and `tavlon-cli render` size and paint the boxes with the same font.
QFont ValueLabelFont();
TTextMeasureFn ValueLabelMeasure();

// The curve area: strips at their places under the vertical scroll position, the markers with
// their value boxes over them, the axis at the bottom. The painter's origin is the curve
// area's top-left corner.
void PaintCurveArea(QPainter& painter, const TMDIChild& window, const QRect& clip,
                    const RecordViewColors& colors = RecordViewColors());

// The name column: one cell per strip at the strip's height.
void PaintNameColumn(QPainter& painter, const TMDIChild& window, int width, int height,
                     const RecordViewColors& colors = RecordViewColors());

}  // namespace tavlon::ui
