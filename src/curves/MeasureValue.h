// The value a measuring type gives for a curve at the markers: the one computation behind the
// marker read-outs and the command-line measurement.
#pragma once

#include <optional>

#include "curves/Measurements.h"
#include "curves/ZirCurve.h"

namespace tavlon {

// What a read-out box shows besides the number.
struct TMeresReszlet {
  // mtMinta: a sample lies exactly at the time (else the value is interpolated); also set when
  // that sample is not valid.
  bool Exact = false;
};

// mtMinta: the curve value at the time k.BMPozicio (the sample there, else the interpolation of
// its neighbours; a marker box passes its own marker's time there). mtRMS: the RMS between the
// markers. mtP…mtZ: with `second` as the current curve. mtFFT…: the amplitude
// √(Sinus² + Cosinus²) over the period before the left marker, which needs more than 4 samples.
// Empty when the measurement fails.
std::optional<double> MeresErtek(TMerTip tip, const TZirCurve& curve, const TZirCurve* second,
                                 const TMeresKornyezet& k, TMeresReszlet* reszlet = nullptr);

}  // namespace tavlon
