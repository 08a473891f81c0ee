// The measuring types of the marker read-outs and the inputs every measurement needs: the line
// period and the two marker times of the record window that asks. The measurements themselves
// are operations of TZirCurve (Measurements.cpp).
#pragma once

#include <cmath>

namespace tavlon {

// Order is the list order of the two measuring-type selectors.
enum TMerTip {
  mtMinta,
  mtRMS,
  mtP,
  mtQ,
  mtS,
  mtR,
  mtX,
  mtZ,
  mtFFT1,
  mtFFT2,
  mtFFT3,
  mtFFT5,
  mtFFT7
};
inline constexpr int kMerTipDb = 13;

// The Fourier window: the period before the left marker, or the last period before the right
// marker that does not begin before the left marker.
enum TFFTTip { fftBalElott, fftBalJobbKozott };

// A marker time that stands for "no marker".
inline constexpr double kNincsMarker = -1e10;

inline bool MarkerVan(double ido) {
  return std::isfinite(ido) && ido != kNincsMarker;
}

// What a measurement reads from its record window, passed in so that a measurement never
// depends on which window is active.
struct TMeresKornyezet {
  double EgyPeriodus = 20.0;        // one period of the line frequency, ms
  double BMPozicio = kNincsMarker;  // left marker time, ms
  double JMPozicio = kNincsMarker;  // right marker time, ms
};

// The untranslated selector text of a measuring type (also its catalogue key).
const char* MerTipSzoveg(TMerTip tip);
// The harmonic of a Fourier type (1, 2, 3, 5, 7); 1 for the two-curve types; 0 otherwise.
int MerTipFelharmonikus(TMerTip tip);
// True for mtP … mtZ, the types that need a voltage and a current curve.
bool KetGorbesMerTip(TMerTip tip);

}  // namespace tavlon
