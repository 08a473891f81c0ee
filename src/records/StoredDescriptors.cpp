#include "records/StoredDescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavlon {

namespace {

constexpr int kReal48Bias = 129;
constexpr double kTwoPow39 = 549755813888.0;  // 2^39
constexpr uint64_t kFractionMask = (uint64_t{1} << 39) - 1;

// Little-endian writer and reader over a fixed buffer; the offsets of the layouts follow from
// the order of the calls.
class TByteWriter {
 public:
  explicit TByteWriter(std::span<uint8_t> out) : out_(out) {}
  void U8(uint8_t v) { out_[pos_++] = v; }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    U16(static_cast<uint16_t>(u));
    U16(static_cast<uint16_t>(u >> 16));
  }
  template <size_t N>
  void Bytes(const std::array<uint8_t, N>& b) {
    for (uint8_t v : b) U8(v);
  }
  // The text, cut to the field less one byte, then zeros to the end of the field.
  void Text(const std::string& s, size_t field) {
    const size_t n = std::min(s.size(), field - 1);
    for (size_t i = 0; i < field; ++i) U8(i < n ? static_cast<uint8_t>(s[i]) : 0);
  }

 private:
  std::span<uint8_t> out_;
  size_t pos_ = 0;
};

class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> in) : in_(in) {}
  uint8_t U8() { return in_[pos_++]; }
  uint16_t U16() {
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    const uint32_t lo = U16();
    return static_cast<int32_t>(lo | (static_cast<uint32_t>(U16()) << 16));
  }
  template <size_t N>
  std::array<uint8_t, N> Bytes() {
    std::array<uint8_t, N> b{};
    for (uint8_t& v : b) v = U8();
    return b;
  }
  // The bytes up to the first zero, at most field - 1 of them (the capacity a writer can fill),
  // so a field without a terminating zero is never read beyond.
  std::string Text(size_t field) {
    std::string s;
    bool ended = false;
    for (size_t i = 0; i < field; ++i) {
      const uint8_t c = U8();
      if (c == 0) ended = true;
      if (!ended && i < field - 1) s += static_cast<char>(c);
    }
    return s;
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
};

void WriteKepzes(TByteWriter& w, const TKepzesLeiro& k) {
  w.U8(k.KepzesTipus);
  w.U16(k.ForrasID1);
  w.U16(k.ForrasID2);
  w.Bytes(k.KonstA);
  w.Bytes(k.KonstB);
  w.Bytes(k.KonstC);
}

TKepzesLeiro ReadKepzes(TByteReader& r) {
  TKepzesLeiro k;
  k.KepzesTipus = r.U8();
  k.ForrasID1 = r.U16();
  k.ForrasID2 = r.U16();
  k.KonstA = r.Bytes<6>();
  k.KonstB = r.Bytes<6>();
  k.KonstC = r.Bytes<6>();
  return k;
}

}  // namespace

double Real48ToDouble(const Real48& b) {
  if (b[0] == 0) return 0.0;
  uint64_t f = 0;
  for (int i = 4; i >= 1; --i) f = (f << 8) | b[i];
  f |= static_cast<uint64_t>(b[5] & 0x7F) << 32;
  // 1 + f / 2^39 has 40 significant bits and is exact in a double, and so is the scaling.
  const double mantissa = 1.0 + static_cast<double>(f) / kTwoPow39;
  const double magnitude = std::ldexp(mantissa, b[0] - kReal48Bias);
  return (b[5] & 0x80) ? -magnitude : magnitude;
}

Real48 DoubleToReal48(double value) {
  Real48 out{};
  if (value == 0 || std::isnan(value)) return out;
  const bool negative = std::signbit(value);
  int exp = 0;
  uint64_t f = 0;
  int e = 0;
  if (std::isinf(value)) {
    e = 255;
    f = kFractionMask;
  } else {
    // |value| = m * 2^exp with m in [0.5, 1), so the stored mantissa 1.f is 2m and the biased
    // exponent is exp - 1 + 129.
    const double m = std::frexp(std::fabs(value), &exp);
    // m * 2^40 lies in [2^39, 2^40); rounding it to an integer keeps 40 significant bits.
    auto q = static_cast<uint64_t>(std::nearbyint(std::ldexp(m, 40)));
    e = exp + 128;
    if (q == (uint64_t{1} << 40)) {  // rounded up into the next binade
      q >>= 1;
      ++e;
    }
    f = q & kFractionMask;
    if (e <= 0) return out;  // below the smallest magnitude
    if (e > 255) {
      e = 255;
      f = kFractionMask;
    }
  }
  out[0] = static_cast<uint8_t>(e);
  for (int i = 1; i <= 4; ++i) out[i] = static_cast<uint8_t>(f >> (8 * (i - 1)));
  out[5] = static_cast<uint8_t>(((f >> 32) & 0x7F) | (negative ? 0x80 : 0));
  return out;
}

std::array<uint8_t, kKepzesLeiroSize> EncodeKepzesLeiro(const TKepzesLeiro& leiro) {
  std::array<uint8_t, kKepzesLeiroSize> out{};
  TByteWriter w(out);
  WriteKepzes(w, leiro);
  return out;
}

TKepzesLeiro DecodeKepzesLeiro(std::span<const uint8_t, kKepzesLeiroSize> bytes) {
  TByteReader r(bytes);
  return ReadKepzes(r);
}

std::array<uint8_t, kJelLeiroSize> EncodeJelLeiro(const TJelLeiro& d) {
  std::array<uint8_t, kJelLeiroSize> out{};
  TByteWriter w(out);
  w.U8(d.JelTip);
  for (int16_t v : {d.RogzIdo.Ev, d.RogzIdo.Ho, d.RogzIdo.Nap, d.RogzIdo.Ora, d.RogzIdo.Perc,
                    d.RogzIdo.Mp, d.RogzIdo.Mp1000})
    w.I16(v);
  w.Text(d.Nev, kJelLeiroNevSize);
  w.Text(d.Dimenzio, kJelLeiroDimenzioSize);
  w.I32(d.Darab);
  w.Bytes(d.Min);
  w.Bytes(d.Max);
  w.I16(d.JelElott);
  w.I16(d.JelUtan);
  w.I16(d.Jel100Szazal);
  w.I16(d.FuggFelb);
  w.I32(d.Szin);
  w.U8(d.NemLathato);
  w.U16(d.JelID);
  WriteKepzes(w, d.KepzesLeiro);
  w.U8(d.ElozoGorben);
  w.Bytes(d.Fenntartva);
  return out;
}

TJelLeiro DecodeJelLeiro(std::span<const uint8_t, kJelLeiroSize> bytes) {
  TByteReader r(bytes);
  TJelLeiro d;
  d.JelTip = static_cast<TJelTip>(r.U8());
  // TRogzIdo is packed, so its fields are assigned rather than written through pointers.
  d.RogzIdo.Ev = r.I16();
  d.RogzIdo.Ho = r.I16();
  d.RogzIdo.Nap = r.I16();
  d.RogzIdo.Ora = r.I16();
  d.RogzIdo.Perc = r.I16();
  d.RogzIdo.Mp = r.I16();
  d.RogzIdo.Mp1000 = r.I16();
  d.Nev = r.Text(kJelLeiroNevSize);
  d.Dimenzio = r.Text(kJelLeiroDimenzioSize);
  d.Darab = r.I32();
  d.Min = r.Bytes<6>();
  d.Max = r.Bytes<6>();
  d.JelElott = r.I16();
  d.JelUtan = r.I16();
  d.Jel100Szazal = r.I16();
  d.FuggFelb = r.I16();
  d.Szin = r.I32();
  d.NemLathato = r.U8();
  d.JelID = r.U16();
  d.KepzesLeiro = ReadKepzes(r);
  d.ElozoGorben = r.U8();
  d.Fenntartva = r.Bytes<5>();
  return d;
}

bool DecodeJelLeiro(std::string_view bytes, TJelLeiro& leiro) {
  if (bytes.size() < kJelLeiroSize) return false;
  std::array<uint8_t, kJelLeiroSize> raw{};
  std::memcpy(raw.data(), bytes.data(), kJelLeiroSize);
  leiro = DecodeJelLeiro(std::span<const uint8_t, kJelLeiroSize>(raw));
  return true;
}

}  // namespace tavlon
