// Turns a read COMTRADE record into curves, as a record window loads it: every channel's
// samples in order (digital channels reduced to their change points), then each curve's
// attributes from the channel.
#pragma once

#include <cstdint>

#include "curves/ZirCurve.h"
#include "curves/ZirCurves.h"
#include "records/CfgAdat2.h"

namespace tavlon {

// One sample of a channel as a curve sample: the scaled value for analog channels, the stored
// byte for digital ones (never not valid), at the sample's time.
TJel2Obj GetJel2ObjFromList(const TCfgAdat2& rec, int32_t csat, int32_t sampleIndex);

// Adds one curve per channel, in channel order, with its samples; analog curves get the
// range of their largest magnitude, digital curves keep their change points plus the first
// and the last sample.
void CsatornakBeolvas(const TCfgAdat2& rec, TZirCurves& curves);

// Sets the attributes of curve `first + i` from channel i and sorts its samples. jelIDMax
// rises to the highest identifier met.
void CurveAttributesFromRecord(const TCfgAdat2& rec, TZirCurves& curves, int first,
                               int32_t defAnalogHigh, int32_t& jelIDMax);

// Both steps for a whole record into an empty collection; returns the highest identifier.
int32_t BuildRecordCurves(const TCfgAdat2& rec, TZirCurves& curves, int32_t defAnalogHigh);

}  // namespace tavlon
