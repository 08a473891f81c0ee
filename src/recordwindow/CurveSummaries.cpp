/*
 * Builds for each value array a pyramid of min/max ranges over aligned power-of-two blocks, and
 * answers a range query from a few such blocks plus direct scans of the ragged ends. The base
 * level holds 16-sample blocks, and each level above merges neighbouring pairs. TCurveSummaries
 * caches one summary per curve address and rebuilds it when the revision, the sample count or the
 * array address differs.
 */
#include "recordwindow/CurveSummaries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "curves/ZirCurve.h"

namespace tavlon {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A sample counts only when it is flagged valid and is neither NaN nor infinite.
bool Usable(double v, uint8_t notValid) {
  return notValid == 0 && std::isfinite(v);
}

}  // namespace

TCurveSummary::TCurveSummary(std::span<const double> values, std::span<const uint8_t> notValid) {
  const size_t block = size_t{1} << kBaseShift;
  const size_t count = values.size() / block;
  // Fewer than 16 samples leave no levels; MinMax then reads every sample directly.
  if (count == 0) return;
  std::vector<TRange> base(count);
  for (size_t b = 0; b < count; ++b) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    bool usable = true;
    for (size_t i = b * block; i < (b + 1) * block; ++i) {
      const double v = values[i];
      // A flag array shorter than the values treats the missing flags as valid.
      usable = usable && Usable(v, i < notValid.size() ? notValid[i] : 0);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    base[b] = usable ? TRange{lo, hi} : TRange{kNaN, kNaN};
  }
  FLevels.push_back(std::move(base));
  // Each pass halves the block count, dropping an odd last block, until one block is left; 5 base
  // blocks give levels of 5, 2 and 1.
  while (FLevels.back().size() >= 2) {
    const std::vector<TRange>& fine = FLevels.back();
    std::vector<TRange> coarse(fine.size() / 2);
    for (size_t b = 0; b < coarse.size(); ++b) {
      const TRange& a = fine[2 * b];
      const TRange& c = fine[2 * b + 1];
      coarse[b] = std::isnan(a.Lo) || std::isnan(c.Lo)
                      ? TRange{kNaN, kNaN}
                      : TRange{std::min(a.Lo, c.Lo), std::max(a.Hi, c.Hi)};
    }
    FLevels.push_back(std::move(coarse));
  }
}

bool TCurveSummary::MinMax(std::span<const double> values, std::span<const uint8_t> notValid,
                           int first, int last, double& lo, double& hi) const {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  auto i = static_cast<size_t>(first);
  const auto end = static_cast<size_t>(last) + 1;
  auto scan = [&](size_t to) {
    for (; i < to; ++i) {
      const double v = values[i];
      if (!Usable(v, notValid[i])) return false;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return true;
  };
  const size_t block = size_t{1} << kBaseShift;
  // The samples before the first whole block.
  if (!scan(std::min(end, (i + block - 1) & ~(block - 1)))) return false;
  // Whole blocks, each time the largest one that starts here and ends inside the range.
  while (end - i >= block && !FLevels.empty()) {
    // Bit 62 keeps index zero from counting 64 trailing zeros. For the range 48..199, index 48
    // allows only level 0, so one 16-sample block is used. At 64 and at 128, level 2 gives
    // 64-sample blocks. At 192 only 8 samples remain, and the final scan reads them.
    const int byAlignment = std::countr_zero(i | (size_t{1} << 62)) - kBaseShift;
    const int byLength = std::bit_width(end - i) - 1 - kBaseShift;
    const int level = std::min({byAlignment, byLength, static_cast<int>(FLevels.size()) - 1});
    // The block's index within its level is the sample index shifted right by that level's block
    // width.
    const TRange& r = FLevels[static_cast<size_t>(level)][i >> (level + kBaseShift)];
    if (std::isnan(r.Lo)) return false;
    lo = std::min(lo, r.Lo);
    hi = std::max(hi, r.Hi);
    i += size_t{1} << (level + kBaseShift);
  }
  // The samples after the last whole block.
  return scan(end);
}

size_t TCurveSummary::MemoryBytes() const {
  size_t bytes = 0;
  for (const auto& level : FLevels) bytes += level.capacity() * sizeof(TRange);
  return bytes;
}

TCurveSummaries::TCurveSummaries() = default;
TCurveSummaries::~TCurveSummaries() = default;

const TCurveSummary& TCurveSummaries::Get(const TZirCurve& curve) {
  // operator[] adds an empty entry for a new curve, and the entry's missing summary forces the
  // first build.
  TEntry& e = FEntries[&curve];
  const auto values = curve.Values();
  if (!e.Summary || e.Revision != curve.SamplesRevision() || e.Count != values.size() ||
      e.Values != values.data()) {
    e.Summary = std::make_unique<TCurveSummary>(values, curve.NotValidFlags());
    e.Revision = curve.SamplesRevision();
    e.Count = values.size();
    e.Values = values.data();
  }
  return *e.Summary;
}

void TCurveSummaries::Forget(const TZirCurve* curve) {
  FEntries.erase(curve);
}

void TCurveSummaries::Clear() {
  FEntries.clear();
}

size_t TCurveSummaries::MemoryBytes() const {
  size_t bytes = 0;
  for (const auto& [curve, e] : FEntries)
    if (e.Summary) bytes += e.Summary->MemoryBytes();
  return bytes;
}

}  // namespace tavlon
