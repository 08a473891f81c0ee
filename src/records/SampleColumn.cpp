/*
 * Builds and queries the min/max envelope of a column. Finish uses ByKind to choose the raw type
 * and calls BuildEnvelope, which makes level 0 with one flag byte and one lo/hi pair per 16-sample
 * block. It then halves that level again and again until a single block is left. Each query calls
 * EnsureEnvelope, scans the unaligned head sample by sample, covers the aligned middle with the
 * largest blocks that BlockLevel allows, and goes down only into blocks whose flags or extremes
 * could match. It then scans the tail directly. Samples after the last full block are not in any
 * level.
 */
#include "records/SampleColumn.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tavlon {

namespace {

// This gives the right array only for the column's current kind, which the ByKind dispatch
// ensures.
template <class T>
const T* DataOf(const TRawSamples& r);
template <>
const int16_t* DataOf<int16_t>(const TRawSamples& r) {
  return r.Data16();
}
template <>
const int32_t* DataOf<int32_t>(const TRawSamples& r) {
  return r.Data32();
}
template <>
const float* DataOf<float>(const TRawSamples& r) {
  return r.DataF32();
}
template <>
const double* DataOf<double>(const TRawSamples& r) {
  return r.DataF64();
}

template <class T>
bool Finite(T v) {
  // Integers have no infinity or NaN. Their marker is tested separately.
  if constexpr (std::is_floating_point_v<T>)
    return std::isfinite(v);
  else
    return true;
}

// Calls f with a value of the column's raw type, so that one template serves every kind.
template <class F>
decltype(auto) ByKind(TRawSamples::TKind kind, F&& f) {
  // Double is also the result for any kind value that is not listed.
  switch (kind) {
    case TRawSamples::TKind::Int16:
      return f(int16_t{});
    case TRawSamples::TKind::Int32:
      return f(int32_t{});
    case TRawSamples::TKind::Float32:
      return f(float{});
    case TRawSamples::TKind::Double:
      break;
  }
  return f(double{});
}

// kBlock is 16 samples.
constexpr size_t kBlock = size_t{1} << TSampleColumn::kBaseShift;

// The level of the largest envelope block that starts at i (a multiple of kBlock) and ends
// within end.
int BlockLevel(size_t i, size_t end, size_t levels) {
  // The 1<<62 bit caps countr_zero when i is 0. Example with at least three levels: i=48, end=200
  // gives min(0, 3, …) = level 0, one block. i=64, end=200 gives min(2, 3, …) = level 2, a
  // 64-sample block ending at 128.
  const int byAlignment = std::countr_zero(i | (size_t{1} << 62)) - TSampleColumn::kBaseShift;
  const int byLength = std::bit_width(end - i) - 1 - TSampleColumn::kBaseShift;
  return std::min({byAlignment, byLength, static_cast<int>(levels) - 1});
}

}  // namespace

template <>
TRawVector<int16_t>& TSampleColumn::Pairs<int16_t>(TLevel& level) {
  return level.I16;
}
template <>
TRawVector<int32_t>& TSampleColumn::Pairs<int32_t>(TLevel& level) {
  return level.I32;
}
template <>
TRawVector<float>& TSampleColumn::Pairs<float>(TLevel& level) {
  return level.F32;
}
template <>
TRawVector<double>& TSampleColumn::Pairs<double>(TLevel& level) {
  return level.F64;
}

TSampleColumn::TSampleColumn(TRawSamples raw) : FRaw(std::move(raw)) {
  Finish();
}

// The samples are copied. The envelope is copied only when it is ready; otherwise the first query
// builds it.
TSampleColumn::TSampleColumn(const TSampleColumn& other) : FRaw(other.FRaw) {
  if (other.FEnvelopeReady) {
    FLevels = other.FLevels;
    FEnvelopeReady = true;
  }
}

// This is const because the envelope is a mutable cache that const queries fill.
void TSampleColumn::Finish() const {
  ByKind(FRaw.Kind(), [&](auto zero) {
    using T = decltype(zero);
    BuildEnvelope<T>(DataOf<T>(FRaw));
  });
  FEnvelopeReady = true;
}

template <class T>
void TSampleColumn::BuildEnvelope(const T* data) const {
  // Old levels are dropped, so a rebuild after edits starts empty. With fewer than 16 samples no
  // level is made, and queries scan the samples.
  FLevels.clear();
  const size_t blocks = FRaw.Count() / kBlock;
  if (blocks == 0) return;
  // The neutral pair stays in any block with no finite valid sample, so min and max with it change
  // nothing.
  constexpr T kEmptyLo = std::numeric_limits<T>::max();
  constexpr T kEmptyHi = std::numeric_limits<T>::lowest();
  TLevel base;
  base.Flags.resize(blocks);
  TRawVector<T>& pairs = Pairs<T>(base);
  pairs.resize(2 * blocks);
  for (size_t b = 0; b < blocks; ++b) {
    T lo = kEmptyLo, hi = kEmptyHi;
    uint8_t flags = 0;
    const T* p = data + b * kBlock;
    if constexpr (std::is_integral_v<T>) {
      // The integer marker is the type's lowest value: it never raises the largest, and
      // without branches the loop runs in vector registers.
      static_assert(std::numeric_limits<T>::lowest() == std::numeric_limits<T>::min());
      unsigned missing = 0;
      for (size_t k = 0; k < kBlock; ++k) {
        const T v = p[k];
        const bool m = TRawSamples::IsMissing(v);
        missing += m;
        lo = std::min(lo, m ? kEmptyLo : v);
        hi = std::max(hi, v);
      }
      // Example: a block with 3 markers is flagged gap and valid. With 16 markers it is flagged
      // only gap; lo stays kEmptyLo and hi becomes the marker, which equals kEmptyHi, so the pair
      // is neutral.
      flags = static_cast<uint8_t>((missing ? kHasGap : 0) | (missing < kBlock ? kHasValid : 0));
    } else {
      // The marker is tested before Finite. NaN or infinity counts as valid but is kept out of
      // lo/hi.
      for (size_t k = 0; k < kBlock; ++k) {
        const T v = p[k];
        if (TRawSamples::IsMissing(v)) {
          flags |= kHasGap;
        } else if (!Finite(v)) {
          flags |= kHasValid | kHasNonFinite;
        } else {
          flags |= kHasValid;
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      }
    }
    base.Flags[b] = flags;
    pairs[2 * b] = lo;
    pairs[2 * b + 1] = hi;
  }
  FLevels.push_back(std::move(base));
  // Each coarse block covers two fine blocks, and an odd last fine block is left out of the
  // coarser levels. For example, 5 blocks give levels of 5, 2 and 1.
  while (FLevels.back().Flags.size() >= 2) {
    const TLevel& fine = FLevels.back();
    const TRawVector<T>& fp = Pairs<T>(fine);
    TLevel coarse;
    const size_t n = fine.Flags.size() / 2;
    coarse.Flags.resize(n);
    TRawVector<T>& cp = Pairs<T>(coarse);
    cp.resize(2 * n);
    for (size_t b = 0; b < n; ++b) {
      // A coarse block has a flag when either half has it.
      coarse.Flags[b] = fine.Flags[2 * b] | fine.Flags[2 * b + 1];
      // Empty blocks hold the neutral pair, so they take no part.
      cp[2 * b] = std::min(fp[4 * b], fp[4 * b + 2]);
      cp[2 * b + 1] = std::max(fp[4 * b + 1], fp[4 * b + 3]);
    }
    FLevels.push_back(std::move(coarse));
  }
}

template <class T>
size_t TSampleColumn::FindFirst(size_t first, size_t end, uint8_t flag, bool wantValid) const {
  EnsureEnvelope();
  const T* data = DataOf<T>(FRaw);
  end = std::min(end, FRaw.Count());
  // When wantValid is true, this matches a sample that is not the marker; when it is false, it
  // matches a marker.
  auto match = [&](size_t i) { return TRawSamples::IsMissing(data[i]) != wantValid; };
  size_t i = first;
  // The head scan runs until i is a multiple of 16.
  for (; i < end && (i & (kBlock - 1)) != 0; ++i)
    if (match(i)) return i;
  while (i < end && end - i >= kBlock && !FLevels.empty()) {
    int level = BlockLevel(i, end, FLevels.size());
    // Down the tree: skip a block without the flag, else look into its first half.
    while (true) {
      const auto& l = FLevels[static_cast<size_t>(level)];
      // A clear flag means no sample in the block matches, so the whole block is skipped.
      if ((l.Flags[i >> (level + kBaseShift)] & flag) == 0) {
        i += size_t{1} << (level + kBaseShift);
        break;
      }
      if (level == 0) {
        for (size_t k = 0; k < kBlock; ++k, ++i)
          if (match(i)) return i;
        break;  // not reached: the flag says that a sample matches
      }
      // Going down a level keeps i, which is now the first half. If that half is skipped, the
      // outer loop picks a level again for the second half.
      --level;
    }
  }
  // The tail is the samples left after the last full block.
  for (; i < end; ++i)
    if (match(i)) return i;
  return end;
}

template <class T>
bool TSampleColumn::Range(size_t first, size_t end, double& lo, double& hi) const {
  EnsureEnvelope();
  const T* data = DataOf<T>(FRaw);
  end = std::min(end, FRaw.Count());
  T l = std::numeric_limits<T>::max(), h = std::numeric_limits<T>::lowest();
  bool any = false;
  auto scan = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      const T v = data[k];
      if (TRawSamples::IsMissing(v)) continue;
      // A valid sample that is not finite makes the query return false, leaving lo and hi
      // untouched.
      if (!Finite(v)) return false;
      l = std::min(l, v);
      h = std::max(h, v);
      any = true;
    }
    return true;
  };
  size_t i = first;
  // The next multiple of 16 at or after first, capped at end. For example, first=5 and end=100
  // give 16.
  const size_t head = std::min(end, (i + kBlock - 1) & ~(kBlock - 1));
  if (i < head && !scan(i, head)) return false;
  i = std::max(i, head);
  while (i < end && end - i >= kBlock && !FLevels.empty()) {
    const int level = BlockLevel(i, end, FLevels.size());
    const auto& lv = FLevels[static_cast<size_t>(level)];
    const size_t b = i >> (level + kBaseShift);
    const uint8_t flags = lv.Flags[b];
    if (flags & kHasNonFinite) return false;
    // Non-finite blocks have already returned, so kHasValid here means the pair holds real finite
    // extremes.
    if (flags & kHasValid) {
      const TRawVector<T>& p = Pairs<T>(lv);
      l = std::min(l, p[2 * b]);
      h = std::max(h, p[2 * b + 1]);
      any = true;
    }
    i += size_t{1} << (level + kBaseShift);
  }
  if (i < end && !scan(i, end)) return false;
  if (!any) return false;
  lo = static_cast<double>(l);
  hi = static_cast<double>(h);
  return true;
}

template <class T>
size_t TSampleColumn::FindLastOutside(size_t first, size_t end,
                                      const std::function<bool(double)>& outside) const {
  EnsureEnvelope();
  const T* data = DataOf<T>(FRaw);
  end = std::min(end, FRaw.Count());
  auto match = [&](size_t i) {
    return !TRawSamples::IsMissing(data[i]) && outside(static_cast<double>(data[i]));
  };
  size_t e = end;  // the samples from e on are done
  // Scans backwards until e is a multiple of 16.
  for (; e > first && (e & (kBlock - 1)) != 0; --e)
    if (match(e - 1)) return e - 1;
  while (e > first && e - first >= kBlock && !FLevels.empty()) {
    // The largest block that ends at e and starts within the range.
    const int byAlignment = std::countr_zero(e | (size_t{1} << 62)) - kBaseShift;
    const int byLength = std::bit_width(e - first) - 1 - kBaseShift;
    int level = std::min({byAlignment, byLength, static_cast<int>(FLevels.size()) - 1});
    while (true) {
      const size_t size = size_t{1} << (level + kBaseShift);
      const auto& l = FLevels[static_cast<size_t>(level)];
      const size_t b = (e >> (level + kBaseShift)) - 1;
      const uint8_t flags = l.Flags[b];
      // A block without valid samples is skipped. A block with a non-finite value has
      // untrustworthy extremes, so the search goes down into it. Otherwise the block is skipped
      // when both extremes are inside, which is sound only because outside is false on one
      // interval.
      bool skip = (flags & kHasValid) == 0;
      if (!skip && (flags & kHasNonFinite) == 0) {
        const TRawVector<T>& p = Pairs<T>(l);
        skip =
            !outside(static_cast<double>(p[2 * b])) && !outside(static_cast<double>(p[2 * b + 1]));
      }
      if (skip) {
        e -= size;
        break;
      }
      if (level == 0) {
        for (size_t k = 0; k < kBlock; ++k, --e)
          if (match(e - 1)) return e - 1;
        break;
      }
      --level;  // the second half of the block first: it ends at e
    }
  }
  for (; e > first; --e)
    if (match(e - 1)) return e - 1;
  // When nothing matches, the result is end after it was clamped to Count.
  return end;
}

size_t TSampleColumn::LastValidOutside(size_t first, size_t end,
                                       const std::function<bool(double)>& outside) const {
  // An empty range returns end at once.
  if (first >= end) return end;
  return ByKind(FRaw.Kind(),
                [&](auto zero) { return FindLastOutside<decltype(zero)>(first, end, outside); });
}

size_t TSampleColumn::FirstNotValid(size_t first, size_t end) const {
  return ByKind(FRaw.Kind(),
                [&](auto zero) { return FindFirst<decltype(zero)>(first, end, kHasGap, false); });
}

size_t TSampleColumn::FirstValid(size_t first, size_t end) const {
  return ByKind(FRaw.Kind(),
                [&](auto zero) { return FindFirst<decltype(zero)>(first, end, kHasValid, true); });
}

bool TSampleColumn::ValidRange(size_t first, size_t end, double& lo, double& hi) const {
  // An empty range has no valid value.
  if (first >= end) return false;
  return ByKind(FRaw.Kind(), [&](auto zero) { return Range<decltype(zero)>(first, end, lo, hi); });
}

// Counts capacity rather than size. All four pair arrays are added, though only the column's kind
// holds data.
size_t TSampleColumn::MemoryBytes() const {
  size_t bytes = FRaw.MemoryBytes();
  for (const TLevel& l : FLevels)
    bytes += l.Flags.capacity() + l.I16.capacity() * 2 + l.I32.capacity() * 4 +
             l.F32.capacity() * 4 + l.F64.capacity() * 8;
  return bytes;
}

}  // namespace tavlon
