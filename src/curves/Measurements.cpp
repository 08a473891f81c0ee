// The measurements of a curve around the markers: RMS over whole periods, the Fourier
// coefficients of one period, and the two-curve values P, Q, S, R, X, Z. Each touches only the
// samples of its window, found by binary search, and never reads beyond either end of the
// curve; a result that is not a finite number is a failure.
#include <cmath>
#include <numbers>

#include "curves/Measurements.h"
#include "curves/ZirCurve.h"
#include "support/Translation.h"

namespace tavlon {

const char* MerTipSzoveg(TMerTip tip) {
  switch (tip) {
    case mtMinta:
      return N_("Curve Value");
    case mtRMS:
      return N_("Effective (RMS)");
    case mtP:
      return N_("Effective Power (P)");
    case mtQ:
      return N_("Reactive Power (Q)");
    case mtS:
      return N_("Apparent Power (S)");
    case mtR:
      return N_("Resistance (R)");
    case mtX:
      return N_("Reactance (X)");
    case mtZ:
      return N_("Impedance (Z)");
    case mtFFT1:
      return N_("Fourier Base Frequency");
    case mtFFT2:
      return N_("Fourier 2. harmonic");
    case mtFFT3:
      return N_("Fourier 3. harmonic");
    case mtFFT5:
      return N_("Fourier 5. harmonic");
    case mtFFT7:
      return N_("Fourier 7. harmonic");
  }
  return "";
}

int MerTipFelharmonikus(TMerTip tip) {
  switch (tip) {
    case mtP:
    case mtQ:
    case mtS:
    case mtR:
    case mtX:
    case mtZ:
    case mtFFT1:
      return 1;
    case mtFFT2:
      return 2;
    case mtFFT3:
      return 3;
    case mtFFT5:
      return 5;
    case mtFFT7:
      return 7;
    default:
      return 0;
  }
}

bool KetGorbesMerTip(TMerTip tip) {
  return tip >= mtP && tip <= mtZ;
}

namespace {

bool PeriodusJo(double t) {
  return std::isfinite(t) && t > 0;
}

bool Eredmeny(double sum, int n, double& out) {
  if (n <= 0) return false;
  const double v = std::sqrt(sum / n);
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

double TZirCurve::NegyzetOsszeg(int from, int to) const {
  constexpr int kBlokk = 256;
  double sum = 0;
  if (to - from < 2 * kBlokk) {
    for (int i = from; i < to; ++i) sum += Y(i) * Y(i);
    return sum;
  }
  if (FNegyzetRevision != FSamplesRevision) {
    const int count = PointCount();
    FNegyzetBlokkok.assign(static_cast<size_t>(count / kBlokk), 0.0);
    for (int b = 0; b < count / kBlokk; ++b) {
      double s = 0;
      for (int i = b * kBlokk; i < (b + 1) * kBlokk; ++i) s += Y(i) * Y(i);
      FNegyzetBlokkok[static_cast<size_t>(b)] = s;
    }
    FNegyzetRevision = FSamplesRevision;
  }
  const int firstBlock = (from + kBlokk - 1) / kBlokk;
  const int endBlock = to / kBlokk;
  for (int i = from; i < firstBlock * kBlokk; ++i) sum += Y(i) * Y(i);
  for (int b = firstBlock; b < endBlock; ++b) sum += FNegyzetBlokkok[static_cast<size_t>(b)];
  for (int i = endBlock * kBlokk; i < to; ++i) sum += Y(i) * Y(i);
  return sum;
}

bool TZirCurve::RMSSzamol(const TMeresKornyezet& k, double& RMSErt) const {
  const double T = k.EgyPeriodus;
  const double BM = k.BMPozicio;
  const double JM = k.JMPozicio;
  const bool bal = MarkerVan(BM);
  const bool jobb = MarkerVan(JM);
  if (!PeriodusJo(T) || (!bal && !jobb)) return false;
  const int count = PointCount();
  double sum = 0;
  int n = 0;

  if (bal && !jobb) {
    // One period from the left marker; the curve must reach its end.
    const double end = BM + T;
    int i = FirstAtOrAfter(BM);
    for (; i < count && X(i) < end; ++i) {
      sum += Y(i) * Y(i);
      ++n;
    }
    if (i >= count) return false;
    return Eredmeny(sum, n, RMSErt);
  }

  if (!bal) {
    // One period back from the right marker, the sample at the marker itself excluded, down to
    // and including the first sample at or before JM − T.
    const double start = JM - T;
    for (int i = FirstAtOrAfter(JM) - 1;; --i) {
      if (i < 0) return false;
      sum += Y(i) * Y(i);
      ++n;
      if (X(i) <= start) break;
    }
    return Eredmeny(sum, n, RMSErt);
  }

  // Both markers: whole periods, starting at the first sign change after the left marker
  // when a whole period still fits after it.
  double start = BM;
  double end = BM + T;
  if (JM < end) return false;
  int kezd = FirstAtOrAfter(BM);
  if (kezd >= count) return false;
  const bool negativ = Y(kezd) < 0;
  for (int i = kezd + 1;; ++i) {
    if (i >= count) return false;
    if ((Y(i) < 0) != negativ) {
      if (X(i) + T <= JM) {
        start = X(i);
        kezd = i;
      }
      break;
    }
    if (X(i) >= end) break;
  }
  // As many periods as fit before the right marker (counted, not stepped, so that a long span
  // costs nothing extra).
  const double periods = std::floor((JM - start) / T);
  end = start + std::max(periods, 1.0) * T;
  while (end + T <= JM) end += T;
  while (end > JM && end - T >= start + T) end -= T;
  // The window is the samples from kezd up to the first at or after its end.
  const int i = FirstAtOrAfter(end);
  // A curve that ends inside the window would give the RMS of a part of a period.
  if (i >= count) return false;
  n = i - kezd;
  sum = NegyzetOsszeg(kezd, i);
  return Eredmeny(sum, n, RMSErt);
}

int TZirCurve::FFTSinCos(TFFTTip FFTTip, int Felh, const TMeresKornyezet& k, double& Sinus,
                         double& Cosinus) const {
  Sinus = 0;
  Cosinus = 0;
  const double T = k.EgyPeriodus;
  const double BM = k.BMPozicio;
  if (!MarkerVan(BM) || !PeriodusJo(T)) return 0;
  double a, b, t0;
  if (FFTTip == fftBalElott) {
    a = BM - T;
    b = BM;
    t0 = a;
  } else {
    const double JM = k.JMPozicio;
    if (!MarkerVan(JM)) return 0;
    a = std::max(BM, JM - T);
    b = JM;
    t0 = BM;
  }
  const int count = PointCount();
  int i = FirstAtOrAfter(a);
  if (i >= count) return -1;
  const double w = std::numbers::pi * Felh / (T * 0.5);
  double s = 0, c = 0;
  int n = 0;
  while (X(i) < b) {
    const double theta = (X(i) - t0) * w;
    s += Y(i) * std::sin(theta);
    c += Y(i) * std::cos(theta);
    ++n;
    if (++i >= count) return -1;
  }
  if (n == 0) return 0;
  s = 2 * s / n;
  c = 2 * c / n;
  if (!std::isfinite(s) || !std::isfinite(c)) return 0;
  Sinus = s;
  Cosinus = c;
  return n;
}

bool TZirCurve::MerRXZPQS(TMerTip MerTip, const TZirCurve& MasikCurve, const TMeresKornyezet& k,
                          double& Eredm) const {
  if (!KetGorbesMerTip(MerTip)) return false;
  double Su, Cu, Si, Ci;
  if (FFTSinCos(fftBalElott, 1, k, Su, Cu) < 5) return false;
  if (MasikCurve.FFTSinCos(fftBalElott, 1, k, Si, Ci) < 5) return false;
  if (Ci == 0 && Si == 0) return false;
  const double P = (Cu * Ci + Su * Si) / 2;
  const double Q = (Su * Ci - Cu * Si) / 2;
  const double I2 = Ci * Ci + Si * Si;
  const double R = (Cu * Ci + Su * Si) / I2;
  const double X = (Su * Ci - Cu * Si) / I2;
  double v = 0;
  switch (MerTip) {
    case mtP:
      v = P;
      break;
    case mtQ:
      v = Q;
      break;
    case mtS:
      v = std::sqrt(P * P + Q * Q);
      break;
    case mtR:
      v = R;
      break;
    case mtX:
      v = X;
      break;
    case mtZ:
      v = std::sqrt(R * R + X * X);
      break;
    default:
      return false;
  }
  if (!std::isfinite(v)) return false;
  Eredm = v;
  return true;
}

}  // namespace tavlon
