#include "records/RawSamples.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace tavlon {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Memory checkers see every block only when each comes from the system allocator.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Arrays of middle size (a channel of a record, its times, its envelope) are packed side by
// side into large regions on huge pages, so that a record of many channels of a megabyte each
// costs as few page faults as one array of all of them. A region reserves address space only:
// pages are taken when first written, and a freed stretch that covers whole huge pages gives
// them back at once. Freed blocks are merged with free neighbours and handed out again; a
// region that is all free is returned to the system.
class TSamplePool {
 public:
  static constexpr size_t kSmallest = size_t{64} << 10;  // below: the system allocator
  static constexpr size_t kRegion = size_t{64} << 20;
  static constexpr size_t kLargest = kRegion / 4;  // above: a block of its own
  static constexpr size_t kAlign = 64;

  static size_t Rounded(size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

  void* Allocate(size_t bytes) {
    const size_t size = Rounded(bytes);
    std::lock_guard<std::mutex> lock(FMutex);
    for (TRegion& r : FRegions)
      if (void* p = Take(r, size)) return p;
    TRegion region;
    if (!Reserve(region)) return nullptr;
    FRegions.push_back(std::move(region));
    return Take(FRegions.back(), size);
  }

  // False when p did not come from a region.
  bool Free(void* p, size_t bytes) {
    char* at = static_cast<char*>(p);
    std::lock_guard<std::mutex> lock(FMutex);
    for (size_t i = 0; i < FRegions.size(); ++i) {
      TRegion& r = FRegions[i];
      if (at < r.Base || at >= r.Base + kRegion) continue;
      Give(r, at, Rounded(bytes));
      if (r.Free.size() == 1 && r.Free.begin()->second == kRegion) {
        ::munmap(r.Base, kRegion);
        FRegions.erase(FRegions.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return true;
    }
    return false;
  }

 private:
  struct TRegion {
    char* Base = nullptr;
    std::map<char*, size_t> Free;  // start -> bytes, by address
  };

  static bool Reserve(TRegion& region) {
    // Twice a huge page more than needed, so that the region can start on one.
    const size_t mapped = kRegion + kHugePage;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    char* raw = static_cast<char*>(p);
    char* base = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) &
                                         ~(uintptr_t{kHugePage} - 1));
    if (base > raw) ::munmap(raw, static_cast<size_t>(base - raw));
    const size_t tail = static_cast<size_t>(raw + mapped - (base + kRegion));
    if (tail > 0) ::munmap(base + kRegion, tail);
    ::madvise(base, kRegion, MADV_HUGEPAGE);
    region.Base = base;
    region.Free.emplace(base, kRegion);
    return true;
  }

  // The lowest free stretch that holds size bytes, keeping the rest free.
  static void* Take(TRegion& r, size_t size) {
    for (auto it = r.Free.begin(); it != r.Free.end(); ++it) {
      if (it->second < size) continue;
      char* at = it->first;
      const size_t left = it->second - size;
      r.Free.erase(it);
      if (left > 0) r.Free.emplace(at + size, left);
      return at;
    }
    return nullptr;
  }

  static void Give(TRegion& r, char* at, size_t size) {
    auto next = r.Free.lower_bound(at);
    if (next != r.Free.end() && next->first == at + size) {
      size += next->second;
      next = r.Free.erase(next);
    }
    if (next != r.Free.begin()) {
      auto before = std::prev(next);
      if (before->first + before->second == at) {
        at = before->first;
        size += before->second;
        r.Free.erase(before);
      }
    }
    r.Free.emplace(at, size);
    // The whole huge pages of the free stretch go back to the system.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(at) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(at) + size) & ~(kHugePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }

  std::mutex FMutex;
  std::vector<TRegion> FRegions;
};

TSamplePool& Pool() {
  // Never destroyed: arrays of objects with static storage may be freed after main returns.
  static TSamplePool* pool = new TSamplePool;
  return *pool;
}

bool Pooled(size_t bytes) {
  return kPooled && bytes >= TSamplePool::kSmallest && bytes <= TSamplePool::kLargest;
}

}  // namespace

void* AllocateSampleMemory(size_t bytes) {
  if (Pooled(bytes))
    if (void* p = Pool().Allocate(bytes)) return p;
  if (bytes >= kHugePage) {
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (void* p = std::aligned_alloc(kHugePage, rounded)) {
      ::madvise(p, rounded, MADV_HUGEPAGE);
      return p;
    }
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

void FreeSampleMemory(void* p, size_t bytes) noexcept {
  if (p && Pooled(bytes) && Pool().Free(p, bytes)) return;
  std::free(p);
}

void TRawSamples::Allocate(TKind kind, size_t n) {
  FKind = kind;
  FCount = n;
  TRawVector<int16_t>().swap(FI16);
  TRawVector<int32_t>().swap(FI32);
  TRawVector<float>().swap(FF32);
  TRawVector<double>().swap(FF64);
  switch (kind) {
    case TKind::Int16:
      FI16.resize(n);
      break;
    case TKind::Int32:
      FI32.resize(n);
      break;
    case TKind::Float32:
      FF32.resize(n);
      break;
    case TKind::Double:
      FF64.resize(n);
      break;
  }
}

void TRawSamples::Truncate(size_t n) {
  if (n >= FCount) return;
  FCount = n;
  switch (FKind) {
    case TKind::Int16:
      FI16.resize(n);
      break;
    case TKind::Int32:
      FI32.resize(n);
      break;
    case TKind::Float32:
      FF32.resize(n);
      break;
    case TKind::Double:
      FF64.resize(n);
      break;
  }
}

bool TRawSamples::Fits(TKind kind, double v) {
  switch (kind) {
    case TKind::Int16:
      return v == std::trunc(v) && v > kMissing16 && v <= 32767;
    case TKind::Int32:
      return v == std::trunc(v) && v > kMissing32 && v <= 2147483647.0;
    case TKind::Float32: {
      if (!std::isfinite(v)) return false;
      const float f = static_cast<float>(v);
      return static_cast<double>(f) == v && !IsMissingFloat(f);
    }
    case TKind::Double:
      return !IsMissingDouble(v);
  }
  return false;
}

void TRawSamples::WidenFor(double v, size_t used) {
  const TKind target =
      (FKind == TKind::Int16 && Fits(TKind::Int32, v)) ? TKind::Int32 : TKind::Double;
  if (target == FKind) return;
  if (target == TKind::Int32) {
    FI32.resize(FCount);
    for (size_t i = 0; i < used; ++i) FI32[i] = FI16[i] == kMissing16 ? kMissing32 : FI16[i];
    TRawVector<int16_t>().swap(FI16);
  } else {
    FF64.resize(FCount);
    const double missing = MissingDouble();
    for (size_t i = 0; i < used; ++i) FF64[i] = NotValid(i) ? missing : Value(i);
    TRawVector<int16_t>().swap(FI16);
    TRawVector<int32_t>().swap(FI32);
    TRawVector<float>().swap(FF32);
  }
  FKind = target;
}

void TRawSamples::Store(size_t i, double v, size_t used) {
  if (!Fits(FKind, v)) WidenFor(v, used);
  switch (FKind) {
    case TKind::Int16:
      FI16[i] = static_cast<int16_t>(v);
      break;
    case TKind::Int32:
      FI32[i] = static_cast<int32_t>(v);
      break;
    case TKind::Float32:
      FF32[i] = static_cast<float>(v);
      break;
    case TKind::Double:
      FF64[i] = v;
      break;
  }
}

void TRawSamples::SetNotValid(size_t i) {
  switch (FKind) {
    case TKind::Int16:
      FI16[i] = kMissing16;
      break;
    case TKind::Int32:
      FI32[i] = kMissing32;
      break;
    case TKind::Float32:
      FF32[i] = MissingFloat();
      break;
    case TKind::Double:
      FF64[i] = MissingDouble();
      break;
  }
}

void TRawSamples::Append(bool notValid, double v) {
  const size_t i = FCount;
  ++FCount;
  switch (FKind) {
    case TKind::Int16:
      FI16.resize(FCount);
      break;
    case TKind::Int32:
      FI32.resize(FCount);
      break;
    case TKind::Float32:
      FF32.resize(FCount);
      break;
    case TKind::Double:
      FF64.resize(FCount);
      break;
  }
  if (notValid)
    SetNotValid(i);
  else
    Set(i, v);
}

}  // namespace tavlon
