/*
 * Maps sample indices to times and times back to indices, for either form a TTimeBase holds. With
 * segments, Time computes each time from the segment's base time and rate. LowerBound then finds a
 * segment by bisection over the segment starts, estimates the index by arithmetic and nudges it
 * into place. With an explicit array, the array is read and searched directly. Moved and AllTimes
 * build new bases and leave this one unchanged.
 */
#include "records/TimeBase.h"

#include <algorithm>
#include <cmath>

namespace tavlon {

TTimeBase::TTimeBase(std::vector<TSegment> segments, size_t count)
    : FCount(count), FSegments(std::move(segments)) {
  // With no segments but some samples, one segment at one sample per second from time 0 is made;
  // count 5 gives times 0, 1000, …, 4000 ms.
  if (FSegments.empty() && count > 0) FSegments.push_back(TSegment{0, int64_t(count) - 1, 0, 0, 1});
}

TTimeBase::TTimeBase(TRawVector<double> times) : FTimes(std::move(times)) {}

const TTimeBase::TSegment& TTimeBase::SegmentOf(size_t i) const {
  // The last segment that starts at or before i.
  const auto it = std::upper_bound(FSegments.begin(), FSegments.end(), static_cast<int64_t>(i),
                                   [](int64_t v, const TSegment& s) { return v < s.First; });
  // An index before the first segment's start uses the first segment.
  return it == FSegments.begin() ? FSegments.front() : *(it - 1);
}

size_t TTimeBase::LowerBound(double t) const {
  if (FSegments.empty()) {
    return static_cast<size_t>(std::lower_bound(FTimes.begin(), FTimes.end(), t) - FTimes.begin());
  }
  const size_t n = Count();
  if (n == 0 || std::isnan(t)) return 0;
  auto before = [&](size_t i) { return Time(i) < t; };
  // The segment whose first time is the last one before t; then the index by arithmetic, and
  // a few steps to settle the rounding of the times.
  size_t segIx = 0;
  {
    size_t lo = 0, hi = FSegments.size();
    // The loop keeps lo at a segment whose first sample time is before t, or at segment 0.
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      if (before(static_cast<size_t>(FSegments[mid].First)))
        lo = mid;
      else
        hi = mid;
    }
    segIx = lo;
  }
  const TSegment& s = FSegments[segIx];
  // Ceil gives the first index at or after t: BaseTime 0, Rate 1000, BaseIndex 0 and t = 2.5 ms
  // give 3, the sample at 3 ms.
  const double estimate =
      std::ceil((t - s.BaseTime) * s.Rate / 1000.0) + static_cast<double>(s.BaseIndex);
  size_t i;
  // The negated tests send a NaN estimate to First; with Rate +inf and t equal to BaseTime, the
  // product is 0·inf, which is NaN.
  if (!(estimate > static_cast<double>(s.First)))
    i = static_cast<size_t>(s.First);
  else if (!(estimate < static_cast<double>(s.Last) + 1))
    i = static_cast<size_t>(std::min<int64_t>(s.Last + 1, static_cast<int64_t>(n)));
  else
    i = static_cast<size_t>(estimate);
  // Each step moves one index towards Time(i-1) < t <= Time(i).
  for (int step = 0; step < 4; ++step) {
    if (i > 0 && !before(i - 1)) {
      --i;
    } else if (i < n && before(i)) {
      ++i;
    } else {
      return i;
    }
  }
  // Far off (times that do not rise evenly): a plain bisection.
  size_t lo = 0, hi = n;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (before(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

TTimeBase TTimeBase::Moved(double deltaMs) const {
  if (FSegments.empty()) {
    TRawVector<double> times = FTimes;
    for (double& t : times) t += deltaMs;
    return TTimeBase(std::move(times));
  }
  std::vector<TSegment> segments = FSegments;
  for (TSegment& s : segments) s.BaseTime += deltaMs;
  // FCount is passed on because the segments give only the sample numbers they cover, not the
  // total count.
  return TTimeBase(std::move(segments), FCount);
}

TRawVector<double> TTimeBase::AllTimes() const {
  if (FSegments.empty()) return FTimes;
  TRawVector<double> times(Count());
  for (const TSegment& s : FSegments) {
    // Samples a segment lists past Count() - 1 are not written.
    const int64_t last = std::min<int64_t>(s.Last, static_cast<int64_t>(Count()) - 1);
    for (int64_t i = s.First; i <= last; ++i)
      times[static_cast<size_t>(i)] =
          s.BaseTime + static_cast<double>(i - s.BaseIndex) * 1000.0 / s.Rate;
  }
  return times;
}

size_t TTimeBase::MemoryBytes() const {
  // Capacity counts the memory reserved, not only the elements in use.
  return FTimes.capacity() * sizeof(double) + FSegments.capacity() * sizeof(TSegment);
}

}  // namespace tavlon
