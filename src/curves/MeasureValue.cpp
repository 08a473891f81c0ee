/*
 * Maps each measuring type to one TZirCurve measurement and turns its failure, or a result that is
 * not finite, into an empty value.
 */
#include "curves/MeasureValue.h"

#include <cmath>

namespace tavlon {

std::optional<double> MeresErtek(TMerTip tip, const TZirCurve& curve, const TZirCurve* second,
                                 const TMeresKornyezet& k, TMeresReszlet* reszlet) {
  double result = 0;
  bool ok = false;
  switch (tip) {
    case mtMinta: {
      if (!MarkerVan(k.BMPozicio)) return std::nullopt;
      const TCurveValueAt at = curve.ValueAtTime(k.BMPozicio);
      if (reszlet) reszlet->Exact = at.Exact;
      ok = at.Kind == TCurveValueAt::Valid;
      result = at.Value;
      break;
    }
    case mtRMS:
      ok = curve.RMSSzamol(k, result);
      break;
    case mtP:
    case mtQ:
    case mtS:
    case mtR:
    case mtX:
    case mtZ:
      ok = second != nullptr && curve.MerRXZPQS(tip, *second, k, result);
      break;
    case mtFFT1:
    case mtFFT2:
    case mtFFT3:
    case mtFFT5:
    case mtFFT7: {
      double sinus = 0, cosinus = 0;
      const int used = curve.FFTSinCos(fftBalElott, MerTipFelharmonikus(tip), k, sinus, cosinus);
      // FFTSinCos returns the number of samples used, or 0 or -1 on failure. Requiring more than 4
      // samples matches the minimum of 5 that MerRXZPQS asks for.
      ok = used > 4;
      result = std::sqrt(sinus * sinus + cosinus * cosinus);
      break;
    }
  }
  if (!ok || !std::isfinite(result)) return std::nullopt;
  return result;
}

}  // namespace tavlon
