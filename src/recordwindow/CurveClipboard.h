// The program's own clipboard of curves (the main window holds one): the curves last cut or
// copied, each marked whether it went with the curve before it in one strip, and the record
// window they were copied from (none after a cut). The window is only named, never owned: a
// window that closes is forgotten.
#pragma once

#include "curves/ZirCurves.h"

namespace tavlon {

class TMDIChild;

class TCurveClipboard {
 public:
  TZirCurves& Curves() { return FCurves; }
  const TZirCurves& Curves() const { return FCurves; }
  int Count() const { return FCurves.Count(); }
  bool Empty() const { return FCurves.Count() == 0; }
  // The window whose Copy filled the clipboard; null after a cut.
  const TMDIChild* CopyFrom() const { return FCopyFrom; }
  void SetCopyFrom(const TMDIChild* window) { FCopyFrom = window; }
  // Frees the curves (CopyCurvesFree); the source window stays named.
  void Clear() { FCurves.Clear(); }
  void WindowClosed(const TMDIChild* window) {
    if (FCopyFrom == window) FCopyFrom = nullptr;
  }

 private:
  TZirCurves FCurves;
  const TMDIChild* FCopyFrom = nullptr;
};

}  // namespace tavlon
