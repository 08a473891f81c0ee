// Min/max summaries of curve values by powers of two over the sample index, so that a strip
// full of dense samples is drawn at a cost that follows its pixel columns, not its samples. A
// record window keeps one cache of them for its curves and passes it to the strip drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace tavlon {

class TZirCurve;

// The summary of one value array. Level l holds, for every aligned block of 2^(l + 4) samples,
// the smallest and the largest value; a block with a sample that is not valid or not a finite
// number is marked unusable, so that a range containing it is never summarized.
class TCurveSummary {
 public:
  TCurveSummary(std::span<const double> values, std::span<const uint8_t> notValid);

  // The smallest and largest value of the samples first..last (inclusive, within the arrays the
  // summary was built from); false when a sample in the range is not valid or not finite (lo
  // and hi are then undefined). The cost grows with the logarithm of the range, plus at most
  // two partial blocks read from the samples.
  bool MinMax(std::span<const double> values, std::span<const uint8_t> notValid, int first,
              int last, double& lo, double& hi) const;

  size_t MemoryBytes() const;

 private:
  struct TRange {
    double Lo, Hi;  // Lo is NaN for a block that is not usable
  };
  static constexpr int kBaseShift = 4;  // the finest blocks hold 16 samples
  std::vector<std::vector<TRange>> FLevels;
};

// The summaries of the curves of one window, keyed by curve and rebuilt when a curve's samples
// change (its SamplesRevision). The window must Forget a curve before freeing it: another
// curve may later be made at the same address.
class TCurveSummaries {
 public:
  TCurveSummaries();
  ~TCurveSummaries();
  TCurveSummaries(const TCurveSummaries&) = delete;
  TCurveSummaries& operator=(const TCurveSummaries&) = delete;

  // The curve's summary, built on first use or when the samples changed since.
  const TCurveSummary& Get(const TZirCurve& curve);
  void Forget(const TZirCurve* curve);
  void Clear();
  size_t MemoryBytes() const;

 private:
  struct TEntry {
    uint64_t Revision = 0;
    // What else identifies the samples the summary was built from.
    size_t Count = 0;
    const double* Values = nullptr;
    std::unique_ptr<TCurveSummary> Summary;
  };
  std::unordered_map<const TZirCurve*, TEntry> FEntries;
};

}  // namespace tavlon
