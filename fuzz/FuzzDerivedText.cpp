// Fuzzes the derived-curve text ("KIND:CHANNELS[:PARAM]"): whatever comes in, the reader gives a
// message or a request whose own text reads back to it, and an accepted request computes on a
// small record of eight channels (the channels taken round that many) to a curve or a message.
// The input's first byte, when it is not printable, chooses the options: bit 0 gives the earth
// loops a residual factor, bit 1 reverses the currents, bit 2 asks for a frequency the record
// has too few samples a cycle for.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Derived.h"

namespace {

struct Record {
  std::vector<double> times;
  std::vector<std::vector<double>> values;
  std::vector<std::vector<uint8_t>> valid;

  Record() {
    // 1 kHz, 0.3 s of three voltages, three currents, a residual current and a flat channel,
    // with a stretch of samples that are not valid in one current.
    for (int i = 0; i < 300; ++i) times.push_back(i);
    for (int c = 0; c < 8; ++c) {
      std::vector<double>& v = values.emplace_back();
      std::vector<uint8_t>& ok = valid.emplace_back(times.size(), 1);
      for (size_t i = 0; i < times.size(); ++i) {
        const double w = 2 * std::numbers::pi * 50 * times[i] / 1000;
        v.push_back(c == 7 ? 1.0 : (c < 3 ? 60.0 : 400.0) * std::cos(w - 2.1 * (c % 3) - 0.3 * c));
        if (c == 4 && i > 120 && i < 140) ok[i] = 0;
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon::analysis;
  static const Record record;
  static const char* const kUnits[8] = {"kV", "kV", "kV", "A", "A", "A", "kA", ""};
  static const char* const kNames[8] = {"UA", "UB", "UC", "IA", "IB", "IC", "IN", "X"};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  uint8_t flags = 0;
  if (!text.empty() && static_cast<unsigned char>(text.front()) < 0x20) {
    flags = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
  }

  std::string error;
  const DerivedRequest request = ParseDerived(text, error);
  if (!error.empty()) return 0;
  const std::string own = DerivedText(request);
  std::string again;
  const DerivedRequest back = ParseDerived(own, again);
  if (!again.empty() || back.kind != request.kind || back.channels != request.channels ||
      back.param != request.param || DerivedText(back) != own)
    std::abort();

  std::vector<DerivedSource> sources;
  for (int channel : DerivedChannels(request)) {
    const size_t k = static_cast<size_t>(channel - 1) % 8;
    sources.push_back({kNames[k], kUnits[k], record.times, record.values[k], record.valid[k]});
  }
  DerivedOptions options;
  if (flags & 1) options.residualFactor = std::complex<double>(0.7, -0.05);
  options.reverseCurrent = (flags & 2) != 0;
  const DerivedCurve curve =
      ComputeDerived(request, sources, flags & 4 ? 400.0 : 50.0, error, options);
  if (error.empty() &&
      (curve.values.size() != record.times.size() || curve.valid.size() != curve.values.size()))
    std::abort();
  for (size_t i = 0; i < curve.values.size(); ++i)
    if (curve.valid[i] && !std::isfinite(curve.values[i])) std::abort();
  return 0;
}
