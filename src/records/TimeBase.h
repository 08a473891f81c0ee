// The sample times of a record's channels, shared by every curve with those times: uniform
// segments (the record's sampling rates) computed on demand, or one explicit array (time-stamped
// records, edited curves). On uniform segments the index at a time is arithmetic, not a search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "records/RawSamples.h"

namespace tavlon {

class TTimeBase {
 public:
  // One rate segment: samples First..Last (0-based), sample i at
  // BaseTime + (i - BaseIndex) * 1000 / Rate ms.
  struct TSegment {
    int64_t First = 0;
    int64_t Last = 0;
    int64_t BaseIndex = 0;
    double BaseTime = 0;
    double Rate = 1;  // samples per second; +inf holds the time
  };

  // Uniform segments; they must follow each other without a hole from sample 0.
  TTimeBase(std::vector<TSegment> segments, size_t count);
  // Explicit times, one per sample.
  explicit TTimeBase(TRawVector<double> times);

  size_t Count() const { return FSegments.empty() ? FTimes.size() : FCount; }
  bool IsExplicit() const { return FSegments.empty(); }
  // The number of rate segments (0 for explicit times).
  size_t Segments() const { return FSegments.size(); }

  double Time(size_t i) const {
    if (FSegments.empty()) return FTimes[i];
    const TSegment& s = FSegments.size() == 1 ? FSegments.front() : SegmentOf(i);
    return s.BaseTime +
           static_cast<double>(static_cast<int64_t>(i) - s.BaseIndex) * 1000.0 / s.Rate;
  }
  // The first sample whose time is not before t (as std::lower_bound over the times); Count()
  // when none is.
  size_t LowerBound(double t) const;

  // The explicit array for the one curve that owns it alone (editing); it may grow.
  TRawVector<double>& MutableTimes() { return FTimes; }
  // Every time as an explicit array.
  TRawVector<double> AllTimes() const;
  // The same sampling deltaMs later (earlier for a negative deltaMs): uniform segments stay
  // uniform, explicit times are copied.
  TTimeBase Moved(double deltaMs) const;

  size_t MemoryBytes() const;

 private:
  const TSegment& SegmentOf(size_t i) const;

  size_t FCount = 0;
  std::vector<TSegment> FSegments;
  TRawVector<double> FTimes;
};

}  // namespace tavlon
