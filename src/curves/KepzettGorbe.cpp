/*
 * Computes a calculated curve from one or two source curves and stores it in `out` in a single
 * update batch. An operation on one source maps each sample. An operation on two sources walks
 * both curves by sample time in one merge. All results are collected in local arrays and checked
 * for finiteness before `out` is touched, so a failed computation leaves `out` unchanged. The
 * scale, the save multiplier, the recording stamp and the height are then taken from the results
 * and from `s1`.
 */
#include "curves/KepzettGorbe.h"

#include <cmath>
#include <vector>

#include "curves/ZirCurve.h"

namespace tavlon {

bool KepzettMintak(const TKepzesLeiro& d, const TZirCurve& s1, const TZirCurve* s2,
                   TZirCurve& out) {
  const uint8_t tip = d.KepzesTipus;
  // Rejects ktNincs and any value above ktHozzaadas.
  if (!(KetForras(tip) || tip == ktSzorzas || tip == ktHozzaadas)) return false;
  if (KetForras(tip) && !s2) return false;
  const double a = Real48ToDouble(d.KonstA), b = Real48ToDouble(d.KonstB),
               c = Real48ToDouble(d.KonstC);
  std::vector<double> values, times;
  std::vector<uint8_t> notValid;
  const int n1 = s1.PointCount();
  auto put = [&](double v, double t, bool valid) {
    values.push_back(valid ? v : 0);
    times.push_back(t);
    notValid.push_back(valid ? 0 : 1);
  };
  if (!KetForras(tip)) {
    values.reserve(static_cast<size_t>(n1));
    times.reserve(values.capacity());
    notValid.reserve(values.capacity());
    for (int i = 0; i < n1; ++i) {
      double x;
      if (!s1.ValidY(i, x)) {
        put(0, s1.X(i), false);
        continue;
      }
      put(tip == ktSzorzas ? x * a : x + a, s1.X(i), true);
    }
  } else {
    // One pass over both sources: equal times are computed, a time only one of them has gives
    // a sample that is not valid, and what is left of the longer source is dropped.
    const int n2 = s2->PointCount();
    int i = 0, j = 0;
    while (i < n1 && j < n2) {
      const double t1 = s1.X(i), t2 = s2->X(j);
      // For example, if s1 is at 10 ms and s2 is at 5 ms, a not-valid sample is placed at 5 ms and
      // only s2 advances.
      if (t2 < t1) {
        put(0, t2, false);
        ++j;
        continue;
      }
      if (t1 < t2) {
        put(0, t1, false);
        ++i;
        continue;
      }
      double x1 = 0, x2 = 0;
      const bool valid1 = s1.ValidY(i, x1);
      const bool valid2 = s2->ValidY(j, x2);
      const bool valid = valid1 && valid2;
      double v = 0;
      bool ok = valid;
      if (valid) {
        // Each source is scaled by its own constant before the operation, and C is applied to the
        // result.
        const double p = a * x1, q = b * x2;
        switch (tip) {
          case ktOsszeg:
            v = c * (p + q);
            break;
          case ktKulonbseg:
            v = c * (p - q);
            break;
          case ktSzorzat:
            v = c * (p * q);
            break;
          default:
            // A zero divisor gives a not-valid sample with value 0, rather than an infinite value
            // that would fail the whole curve.
            if (q == 0)
              ok = false;
            else
              v = c * (p / q);
        }
      }
      put(v, t1, ok);
      ++i;
      ++j;
    }
  }
  double m = 0;
  for (size_t k = 0; k < values.size(); ++k) {
    // An overflow or an undefined product is no value at all: no curve results.
    if (!std::isfinite(values[k])) return false;
    if (!notValid[k]) m = std::max(m, std::fabs(values[k]));
  }
  out.BeginUpdate();
  out.SetSamples(values, times, notValid);
  out.SetMinMaxValue(m);
  // Keeps every code within ±32767. For m = 100: trunc(100/32.767 + 1) = 4, so the multiplier is
  // 0.004 and 100/0.004 = 25000. If m = 0 the multiplier is 0.001.
  out.SetInfSzorzo(std::trunc(m / 32.767 + 1) / 1000);
  out.SetInfTag(0);
  out.SetJelTip(JelTip_valos);
  out.SetRogzIdo(s1.RogzIdo());
  out.SetJelMagassag(s1.JelMagassag());
  out.SetKepzesLeiro(d);
  out.EndUpdate();
  return true;
}

}  // namespace tavlon
