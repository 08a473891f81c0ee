#include "records/RawSamples.h"

#include <sys/mman.h>

#include <cstdlib>

namespace tavlon {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

void* AllocateSampleMemory(size_t bytes) {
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

void FreeSampleMemory(void* p, size_t) noexcept {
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
