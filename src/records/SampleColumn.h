// The samples of one analog channel as a record holds them, shared read-only by every curve that
// shows them: the raw values in the file's type (the missing-data marker in band) and min/max
// envelopes over blocks of powers of two, in the same type, that know their gaps. Drawing and
// range questions then cost in proportion to the pixels asked for, not to the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "records/RawSamples.h"

namespace tavlon {

class TSampleColumn {
 public:
  TSampleColumn() = default;
  explicit TSampleColumn(TRawSamples raw);
  TSampleColumn(const TSampleColumn& other);
  TSampleColumn& operator=(const TSampleColumn&) = delete;

  size_t Count() const { return FRaw.Count(); }
  TRawSamples::TKind Kind() const { return FRaw.Kind(); }
  const TRawSamples& Raw() const { return FRaw; }
  // The raw value, 0 for a sample that is not valid.
  double Value(size_t i) const { return FRaw.Value(i); }
  bool NotValid(size_t i) const { return FRaw.NotValid(i); }

  // For the one who fills or edits the column while nobody else sees it; the envelope is built
  // again on its next use (or by Finish).
  TRawSamples& Samples() {
    FEnvelopeReady = false;
    return FRaw;
  }
  // Builds the envelope now (a reader does it on its worker thread, before sharing the column).
  void Finish() const;

  // The first sample in first..end-1 that is not valid / that is valid; end when none is.
  size_t FirstNotValid(size_t first, size_t end) const;
  size_t FirstValid(size_t first, size_t end) const;
  // The last valid sample in first..end-1 whose raw value v gives outside(v); end when none is.
  // outside must be false on one interval of values and true beyond it (a pixel row, say), so
  // that a block whose smallest and largest value are inside is skipped whole.
  size_t LastValidOutside(size_t first, size_t end,
                          const std::function<bool(double)>& outside) const;
  // The smallest and largest raw value of the valid samples in first..end-1. False when none is
  // valid, or when a valid one is not a finite number (the caller then looks at the samples).
  bool ValidRange(size_t first, size_t end, double& lo, double& hi) const;

  // Heap bytes of the samples and of the envelope.
  size_t MemoryBytes() const;

  // The finest envelope blocks hold 2^kBaseShift samples.
  static constexpr int kBaseShift = 4;

 private:
  // Per block: bit set when the block holds a sample that is not valid, one that is valid, one
  // that is valid but not a finite number.
  static constexpr uint8_t kHasGap = 1, kHasValid = 2, kHasNonFinite = 4;
  struct TLevel {
    TRawVector<uint8_t> Flags;
    // Lo, Hi of the finite valid samples of each block, one pair after the other, in the raw
    // type: only the array of the column's kind is used.
    TRawVector<int16_t> I16;
    TRawVector<int32_t> I32;
    TRawVector<float> F32;
    TRawVector<double> F64;
  };
  template <class T>
  static TRawVector<T>& Pairs(TLevel& level);
  template <class T>
  static const TRawVector<T>& Pairs(const TLevel& level) {
    return Pairs<T>(const_cast<TLevel&>(level));
  }

  template <class T>
  void BuildEnvelope(const T* data) const;
  template <class T>
  size_t FindFirst(size_t first, size_t end, uint8_t flag, bool wantValid) const;
  template <class T>
  bool Range(size_t first, size_t end, double& lo, double& hi) const;
  template <class T>
  size_t FindLastOutside(size_t first, size_t end,
                         const std::function<bool(double)>& outside) const;
  void EnsureEnvelope() const {
    if (!FEnvelopeReady) Finish();
  }

  TRawSamples FRaw;
  // Built from FRaw when first needed after a change; never seen half-built by anybody else
  // (a column is shared only once it is finished).
  mutable std::vector<TLevel> FLevels;
  mutable bool FEnvelopeReady = false;
};

}  // namespace tavlon
