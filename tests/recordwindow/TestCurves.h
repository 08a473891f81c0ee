// Curves for the drawing tests, built straight from value and time arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "curves/ZirCurve.h"

namespace tavlon::test {

inline std::unique_ptr<TZirCurve> MakeCurve(TJelTip tip, const std::vector<double>& values,
                                            const std::vector<double>& times,
                                            const std::vector<uint8_t>& notValid = {},
                                            double minValue = -1, double maxValue = 1) {
  auto c = std::make_unique<TZirCurve>();
  c->SetJelTip(tip);
  c->SetSamples(values, times, notValid);
  c->SetMinValue(minValue);
  c->SetMaxValue(maxValue);
  c->SetJelMagassag(tip == JelTip_valos ? 100 : 15);
  return c;
}

// Samples 0, 1, 2, … ms apart by `step`.
inline std::vector<double> Times(size_t n, double step = 1.0, double first = 0.0) {
  std::vector<double> t(n);
  for (size_t i = 0; i < n; ++i) t[i] = first + static_cast<double>(i) * step;
  return t;
}

}  // namespace tavlon::test
