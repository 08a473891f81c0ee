// Calculated curves: one analog curve times or plus a constant, or the sum, difference,
// product or quotient of two scaled analog curves, paired by sample time.
#pragma once

#include "records/StoredDescriptors.h"

namespace tavlon {

class TZirCurve;

// The operations of a calculated curve (its descriptor's KepzesTipus).
enum TKepzesTipus : uint8_t {
  ktNincs = 0,      // a measured curve
  ktOsszeg = 1,     // C·((A·x1) + (B·x2))
  ktKulonbseg = 2,  // C·((A·x1) − (B·x2))
  ktSzorzat = 3,    // C·((A·x1) · (B·x2))
  ktHanyados = 4,   // C·((A·x1) / (B·x2))
  ktSzorzas = 5,    // x1·A
  ktHozzaadas = 6,  // x1 + A
};

// Whether the operation takes two source curves.
inline bool KetForras(uint8_t tipus) {
  return tipus >= ktOsszeg && tipus <= ktHanyados;
}

// Fills `out` with the samples of the calculated curve of `d` from its sources (`s2` is used
// by the two-curve operations only), its scale (±⌈m⌉ of the largest result m, at least ±1) and
// the multiplier a COMTRADE save will use. A sample that is not valid in a source, or a
// quotient whose divisor is 0, is not valid (value 0). False, and `out` untouched, for an
// operation the descriptor does not name, a missing source, or a result that is no finite
// number (an overflow, 0 × ∞).
bool KepzettMintak(const TKepzesLeiro& d, const TZirCurve& s1, const TZirCurve* s2, TZirCurve& out);

}  // namespace tavlon
