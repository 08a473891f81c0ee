// The raw samples of one analog channel in one contiguous array of the narrowest type that
// holds them: 16- or 32-bit integers or 32-bit floats as binary data files store them, 64-bit
// floats where text data or edited values need them. A sample that is not valid is the type's
// marker value (the data files' own missing-data markers; one particular NaN for 64-bit
// floats, so that a value that is not a number stays a value), so no second array is needed.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tavlon {

// An allocator that leaves new elements uninitialised: the readers overwrite every sample, and
// zero-filling first would touch the memory twice.
// Large arrays are asked to sit on huge pages: filling a fresh array costs mostly its page
// faults, and huge pages need 512 times fewer.
void* AllocateSampleMemory(size_t bytes);
void FreeSampleMemory(void* p, size_t bytes) noexcept;

template <class T>
struct TDefaultInitAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = TDefaultInitAllocator<U>;
  };
  TDefaultInitAllocator() = default;
  template <class U>
  TDefaultInitAllocator(const TDefaultInitAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateSampleMemory(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeSampleMemory(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using TRawVector = std::vector<T, TDefaultInitAllocator<T>>;

class TRawSamples {
 public:
  enum class TKind : uint8_t { Int16, Int32, Float32, Double };

  static constexpr int16_t kMissing16 = std::numeric_limits<int16_t>::min();
  static constexpr int32_t kMissing32 = std::numeric_limits<int32_t>::min();
  static constexpr uint32_t kMissingFloatBits = 0xFF7FFFFFu;
  // A quiet NaN with a payload that arithmetic does not produce.
  static constexpr uint64_t kMissingDoubleBits = 0x7FF8DEAD0000BEEFull;

  TKind Kind() const { return FKind; }
  size_t Count() const { return FCount; }

  // Makes room for n samples of a kind; their values are left undefined.
  void Allocate(TKind kind, size_t n);
  // Keeps the first n samples (a reader that found fewer than it made room for).
  void Truncate(size_t n);

  double Value(size_t i) const {
    switch (FKind) {
      case TKind::Int16:
        return FI16[i] == kMissing16 ? 0.0 : FI16[i];
      case TKind::Int32:
        return FI32[i] == kMissing32 ? 0.0 : FI32[i];
      case TKind::Float32:
        return IsMissingFloat(FF32[i]) ? 0.0 : FF32[i];
      case TKind::Double:
        return IsMissingDouble(FF64[i]) ? 0.0 : FF64[i];
    }
    return 0.0;
  }
  // The value of a valid sample; false for a sample that is not valid (v is then left alone).
  bool Get(size_t i, double& v) const {
    switch (FKind) {
      case TKind::Int16:
        if (FI16[i] == kMissing16) return false;
        v = FI16[i];
        return true;
      case TKind::Int32:
        if (FI32[i] == kMissing32) return false;
        v = FI32[i];
        return true;
      case TKind::Float32:
        if (IsMissingFloat(FF32[i])) return false;
        v = FF32[i];
        return true;
      case TKind::Double:
        if (IsMissingDouble(FF64[i])) return false;
        v = FF64[i];
        return true;
    }
    return false;
  }
  bool NotValid(size_t i) const {
    switch (FKind) {
      case TKind::Int16:
        return FI16[i] == kMissing16;
      case TKind::Int32:
        return FI32[i] == kMissing32;
      case TKind::Float32:
        return IsMissingFloat(FF32[i]);
      case TKind::Double:
        return IsMissingDouble(FF64[i]);
    }
    return true;
  }

  // Stores a value, widening the array's type when the value does not fit it exactly.
  void Set(size_t i, double v) { Store(i, v, FCount); }
  // The same while only the first `used` samples hold values (a reader filling the array).
  void Store(size_t i, double v, size_t used);
  void SetNotValid(size_t i);
  void Append(bool notValid, double v);

  // Direct access for the readers' fast paths and the envelopes.
  int16_t* Data16() { return FI16.data(); }
  int32_t* Data32() { return FI32.data(); }
  float* DataF32() { return FF32.data(); }
  double* DataF64() { return FF64.data(); }
  const int16_t* Data16() const { return FI16.data(); }
  const int32_t* Data32() const { return FI32.data(); }
  const float* DataF32() const { return FF32.data(); }
  const double* DataF64() const { return FF64.data(); }
  size_t MemoryBytes() const {
    return FI16.capacity() * 2 + FI32.capacity() * 4 + FF32.capacity() * 4 + FF64.capacity() * 8;
  }

  // Widens the first `used` samples to the next type that holds v (32-bit integers, then
  // 64-bit floats).
  void WidenFor(double v, size_t used);

  static bool IsMissingFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits == kMissingFloatBits;
  }
  static float MissingFloat() {
    float f;
    std::memcpy(&f, &kMissingFloatBits, 4);
    return f;
  }
  static bool IsMissingDouble(double d) { return std::bit_cast<uint64_t>(d) == kMissingDoubleBits; }
  static double MissingDouble() { return std::bit_cast<double>(kMissingDoubleBits); }
  // The marker test of a raw value of each type.
  static bool IsMissing(int16_t v) { return v == kMissing16; }
  static bool IsMissing(int32_t v) { return v == kMissing32; }
  static bool IsMissing(float v) { return IsMissingFloat(v); }
  static bool IsMissing(double v) { return IsMissingDouble(v); }
  // True when v is stored exactly by the kind (and is not its marker).
  static bool Fits(TKind kind, double v);

 private:
  TKind FKind = TKind::Double;
  size_t FCount = 0;
  TRawVector<int16_t> FI16;
  TRawVector<int32_t> FI32;
  TRawVector<float> FF32;
  TRawVector<double> FF64;
};

}  // namespace tavlon
