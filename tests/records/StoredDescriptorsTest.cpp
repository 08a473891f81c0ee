/*
 * Checks the six-byte real conversions and the encoders and decoders of the stored derivation and
 * channel descriptors against golden bytes built by hand. Real48ToDouble and DoubleToReal48 are
 * tested both ways for exact values, rounding, zero, out-of-range input and random round trips.
 * SampleKepzes and SampleJel build descriptors whose encodings are spelled out byte by byte, with
 * the derivation descriptor nested at offset 68 of the channel descriptor. Further tests cover
 * short input, text fields that are cut or fill their whole width, and byte-identical re-encoding
 * of random records.
 */
#include "records/StoredDescriptors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace tavlon;

namespace {

// Copies an encoder's span into a vector so EXPECT_EQ can compare it with the golden byte vectors.
std::vector<uint8_t> ToVector(std::span<const uint8_t> bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Golden six-byte reals, worked out by hand from the layout.
struct TReal48Case {
  Real48 Bytes;
  double Value;
};

// In these cases byte 0 is a biased exponent (0x81 gives 2^0) and the top bit of byte 5 is the
// sign. The other 39 bits, lowest in byte 1, are the fraction below an implicit leading one. For
// example, 100 = 1.5625 * 2^6 has exponent 0x81 + 6 = 0x87, and its fraction 0.5625 is the top
// seven bits 0x48.
const TReal48Case kExactReals[] = {
    {{0x81, 0, 0, 0, 0, 0}, 1.0},
    {{0x82, 0, 0, 0, 0, 0x80}, -2.0},
    {{0x80, 0, 0, 0, 0, 0}, 0.5},
    {{0x82, 0, 0, 0, 0, 0x40}, 3.0},            // 1.5 * 2^1: fraction bit 38
    {{0x87, 0, 0, 0, 0, 0x48}, 100.0},          // 1.5625 * 2^6
    {{0x81, 0x01, 0, 0, 0, 0}, 1.0 + 0x1p-39},  // lowest fraction bit
    {{0x01, 0, 0, 0, 0, 0}, 0x1p-128},          // smallest magnitude
};

}  // namespace

// Every case is exact in both directions, so no rounding takes part here.
TEST(Real48, GoldenValuesBothWays) {
  for (const auto& c : kExactReals) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(Real48ToDouble(c.Bytes), c.Value);
    EXPECT_EQ(DoubleToReal48(c.Value), c.Bytes);
  }
}

// An exponent byte of 0 means zero whatever the fraction and sign bytes hold. Both signed zeros
// encode as six zero bytes, so no negative zero is ever stored.
TEST(Real48, ZeroExponentIsZeroWhateverFollows) {
  EXPECT_EQ(Real48ToDouble({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
  EXPECT_EQ(DoubleToReal48(0.0), (Real48{}));
  EXPECT_EQ(DoubleToReal48(-0.0), (Real48{}));
}

TEST(Real48, OneTenthKeepsFortySignificantBits) {
  const Real48 bytes = DoubleToReal48(0.1);
  // 0.1 = 1.6 * 2^-4; 0.6 * 2^39 = 329853488332.8 rounds up to 0x4CCCCCCCCD.
  EXPECT_EQ(bytes, (Real48{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}));
  // A single rounding errs by at most half of 2^-39 * 2^-4, which is 2^-44, well inside the 2^-40
  // bound.
  EXPECT_LT(std::fabs(Real48ToDouble(bytes) - 0.1), std::ldexp(1.0, -40));
}

TEST(Real48, EveryStoredValueSurvivesDoubleAndBack) {
  std::mt19937_64 rng(48);
  for (int i = 0; i < 20000; ++i) {
    Real48 b{};
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    // A zero exponent would decode to 0.0 and re-encode as all zeros, losing the random fraction
    // bytes, so the exponent is forced to be nonzero.
    if (b[0] == 0) b[0] = 1;
    // A nonzero six-byte real has 40 significant bits, which a double holds exactly, so the
    // encoder must give back the same bytes.
    ASSERT_EQ(DoubleToReal48(Real48ToDouble(b)), b) << i;
  }
}

TEST(Real48, RoundsToNearestWithinRelativeHalfUlp) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mant(0.5, 1.0);
  // With these exponents |v| stays between 2^-121 and 2^120, inside the format's range of 2^-128
  // to about 1.7e38, so no value is clamped.
  std::uniform_int_distribution<int> exp(-120, 120);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::ldexp((i % 2 ? -1 : 1) * mant(rng), exp(rng));
    const double back = Real48ToDouble(DoubleToReal48(v));
    // Rounding to nearest leaves at most half of 2^-39 relative to the leading one, that is, at
    // most |v| * 2^-40.
    ASSERT_LE(std::fabs(back - v), std::fabs(v) * std::ldexp(1.0, -40)) << v;
  }
}

// 2 - 2^-45 has all 39 fraction bits set and more than half a step below them. Rounding up
// therefore overflows the fraction, which must become zero while the exponent rises from 0x81 to
// 0x82.
TEST(Real48, RoundingCarriesIntoTheExponent) {
  // Just below 2, closer to 2 than to the largest six-byte real below it.
  EXPECT_EQ(DoubleToReal48(2.0 - 0x1p-45), (Real48{0x82, 0, 0, 0, 0, 0}));
}

// Magnitudes above the largest real, infinity included, saturate to the largest real of their
// sign. Anything below 2^-128, and NaN, encodes as zero. The largest real is exponent 0xFF with
// every fraction bit set, (2 - 2^-39) * 2^126.
TEST(Real48, OutOfRangeValues) {
  const Real48 largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const Real48 mostNegative{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DoubleToReal48(1e39), largest);
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::infinity()), largest);
  EXPECT_EQ(DoubleToReal48(-std::numeric_limits<double>::infinity()), mostNegative);
  EXPECT_EQ(DoubleToReal48(1e-40), (Real48{}));
  EXPECT_EQ(DoubleToReal48(std::numeric_limits<double>::quiet_NaN()), (Real48{}));
  EXPECT_NEAR(Real48ToDouble(largest), 1.7014118346e38, 1e28);
}

namespace {

const Real48 kOne{0x81, 0, 0, 0, 0, 0};
const Real48 kMinusTwo{0x82, 0, 0, 0, 0, 0x80};
const Real48 kOneTenth{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C};
const Real48 kHundred{0x87, 0, 0, 0, 0, 0x48};

TKepzesLeiro SampleKepzes() {
  TKepzesLeiro k;
  k.KepzesTipus = 3;
  k.ForrasID1 = 0x0102;
  k.ForrasID2 = 7;
  k.KonstA = kOne;
  k.KonstB = kMinusTwo;
  k.KonstC = kOneTenth;
  return k;
}

// The fields are packed without padding and the integers are little-endian, so ForrasID1 0x0102 is
// stored as 02 01. Three six-byte reals follow, 23 bytes in all.
const std::vector<uint8_t> kKepzesBytes = {
    0x03,                                // KepzesTipus
    0x02, 0x01,                          // ForrasID1
    0x07, 0x00,                          // ForrasID2
    0x81, 0x00, 0x00, 0x00, 0x00, 0x00,  // KonstA 1.0
    0x82, 0x00, 0x00, 0x00, 0x00, 0x80,  // KonstB -2.0
    0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C,  // KonstC 0.1
};

TJelLeiro SampleJel() {
  TJelLeiro d;
  d.JelTip = JelTip_valos;
  d.RogzIdo = TRogzIdo{2024, 3, 15, 13, 45, 30, 250};
  d.Nev = "IL1";
  d.Dimenzio = "kA";
  d.Darab = 1000;
  d.Min = kMinusTwo;
  d.Max = kHundred;
  d.JelElott = -1;
  d.JelUtan = 2;
  d.Jel100Szazal = 100;
  d.FuggFelb = 150;
  d.Szin = 0x00FF0000;
  d.NemLathato = 1;
  d.JelID = 0x1234;
  d.KepzesLeiro = SampleKepzes();
  d.ElozoGorben = 1;
  return d;
}

// RogzIdo holds seven little-endian 16-bit fields (2024 = 0x07E8). Nev takes 17 bytes from offset
// 15 and Dimenzio takes 5 from offset 32. Szin 0x00FF0000 is stored low byte first, and five zero
// bytes at offset 92 end the record.
std::vector<uint8_t> SampleJelBytes() {
  std::vector<uint8_t> b = {
      0x01,                                            // 0 JelTip
      0xE8, 0x07, 0x03, 0x00, 0x0F, 0x00, 0x0D, 0x00,  // 1 RogzIdo 2024-03-15 13:
      0x2D, 0x00, 0x1E, 0x00, 0xFA, 0x00,              //   45:30.250
      'I',  'L',  '1',  0,    0,    0,    0,    0,     // 15 Nev
      0,    0,    0,    0,    0,    0,    0,    0,    0, 'k', 'A', 0, 0, 0,  // 32 Dimenzio
      0xE8, 0x03, 0x00, 0x00,                                                // 37 Darab 1000
      0x82, 0x00, 0x00, 0x00, 0x00, 0x80,                                    // 41 Min -2.0
      0x87, 0x00, 0x00, 0x00, 0x00, 0x48,                                    // 47 Max 100.0
      0xFF, 0xFF,                                                            // 53 JelElott -1
      0x02, 0x00,                                                            // 55 JelUtan
      0x64, 0x00,                                                            // 57 Jel100Szazal
      0x96, 0x00,                                                            // 59 FuggFelb 150
      0x00, 0x00, 0xFF, 0x00,                                                // 61 Szin blue
      0x01,                                                                  // 65 NemLathato
      0x34, 0x12,                                                            // 66 JelID
      0x03, 0x02, 0x01, 0x07, 0x00,        // 68 KepzesLeiro as kKepzesBytes
      0x81, 0x00, 0x00, 0x00, 0x00, 0x00,  //
      0x82, 0x00, 0x00, 0x00, 0x00, 0x80,  //
      0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C,  //
      0x01,                                // 91 ElozoGorben
      0x00, 0x00, 0x00, 0x00, 0x00,        // 92 Fenntartva
  };
  return b;
}

void ExpectSameJel(const TJelLeiro& a, const TJelLeiro& b) {
  EXPECT_EQ(a.JelTip, b.JelTip);
  // TRogzIdo is packed: its fields are copied out, never bound to references.
  auto fields = [](const TRogzIdo& t) {
    // The fields are copied into ints so that members of the packed struct are compared by value.
    return std::array<int, 7>{t.Ev, t.Ho, t.Nap, t.Ora, t.Perc, t.Mp, t.Mp1000};
  };
  EXPECT_EQ(fields(a.RogzIdo), fields(b.RogzIdo));
  EXPECT_EQ(a.Nev, b.Nev);
  EXPECT_EQ(a.Dimenzio, b.Dimenzio);
  EXPECT_EQ(a.Darab, b.Darab);
  EXPECT_EQ(a.Min, b.Min);
  EXPECT_EQ(a.Max, b.Max);
  EXPECT_EQ(a.JelElott, b.JelElott);
  EXPECT_EQ(a.FuggFelb, b.FuggFelb);
  EXPECT_EQ(a.Szin, b.Szin);
  EXPECT_EQ(a.NemLathato, b.NemLathato);
  EXPECT_EQ(a.JelID, b.JelID);
  EXPECT_EQ(a.KepzesLeiro.ForrasID1, b.KepzesLeiro.ForrasID1);
  EXPECT_EQ(a.KepzesLeiro.KonstC, b.KepzesLeiro.KonstC);
  EXPECT_EQ(a.ElozoGorben, b.ElozoGorben);
}

}  // namespace

TEST(KepzesLeiro, GoldenBytes) {
  EXPECT_EQ(ToVector(EncodeKepzesLeiro(SampleKepzes())), kKepzesBytes);
  std::array<uint8_t, kKepzesLeiroSize> raw{};
  std::copy(kKepzesBytes.begin(), kKepzesBytes.end(), raw.begin());
  const TKepzesLeiro k = DecodeKepzesLeiro(raw);
  EXPECT_EQ(k.KepzesTipus, 3);
  EXPECT_EQ(k.ForrasID1, 0x0102);
  EXPECT_EQ(k.ForrasID2, 7);
  EXPECT_EQ(Real48ToDouble(k.KonstA), 1.0);
  EXPECT_EQ(Real48ToDouble(k.KonstB), -2.0);
  EXPECT_EQ(k.KonstC, kOneTenth);
}

TEST(JelLeiro, GoldenBytes) {
  const std::vector<uint8_t> golden = SampleJelBytes();
  // A miscounted byte in SampleJelBytes fails here instead of as a confusing mismatch in the
  // comparison below.
  ASSERT_EQ(golden.size(), kJelLeiroSize);
  EXPECT_EQ(ToVector(EncodeJelLeiro(SampleJel())), golden);

  TJelLeiro d;
  // This overload reports success and fills its output parameter, unlike the array overload, which
  // returns the descriptor.
  ASSERT_TRUE(DecodeJelLeiro(
      std::string_view(reinterpret_cast<const char*>(golden.data()), golden.size()), d));
  ExpectSameJel(d, SampleJel());
}

TEST(JelLeiro, ShortBufferIsRefused) {
  const std::string bytes(kJelLeiroSize - 1, '\0');
  TJelLeiro d;
  d.JelID = 9;
  EXPECT_FALSE(DecodeJelLeiro(bytes, d));
  // A refused decode leaves the output untouched, as the unchanged JelID shows.
  EXPECT_EQ(d.JelID, 9);
}

TEST(JelLeiro, SixteenCharacterNameEndsInTheLastByteOfItsField) {
  TJelLeiro d = SampleJel();
  d.Nev = "ABCDEFGHIJKLMNOP";
  d.Dimenzio = "kVAr";
  auto bytes = EncodeJelLeiro(d);
  // Sixteen characters fill Nev's 17-byte field through offset 30 and leave its zero at 31. Four
  // characters of Dimenzio end at 35, with the zero at 36.
  EXPECT_EQ(bytes[15 + 15], 'P');
  EXPECT_EQ(bytes[31], 0);
  EXPECT_EQ(bytes[32 + 3], 'r');
  EXPECT_EQ(bytes[36], 0);
  const TJelLeiro back = DecodeJelLeiro(bytes);
  EXPECT_EQ(back.Nev, d.Nev);
  EXPECT_EQ(back.Dimenzio, "kVAr");

  // Longer texts are cut to what the field holds, never spilling into the next field.
  d.Nev = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Longer texts are cut to 16 and 4 characters, which keeps the zeros at 31 and 36 and leaves
  // Darab's first byte 0xE8 (1000) at 37.
  d.Dimenzio = "Mvarh";
  bytes = EncodeJelLeiro(d);
  EXPECT_EQ(bytes[31], 0);
  EXPECT_EQ(bytes[36], 0);
  EXPECT_EQ(bytes[37], 0xE8);  // Darab starts where it should
  EXPECT_EQ(DecodeJelLeiro(bytes).Nev, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(DecodeJelLeiro(bytes).Dimenzio, "Mvar");
}

TEST(JelLeiro, TextFieldsWithoutZeroAreNotReadBeyond) {
  std::vector<uint8_t> golden = SampleJelBytes();
  // Both text fields are filled to their last byte with no zero. The decoder still stops at 16 and
  // 4 characters, and Darab after them decodes intact.
  std::fill(golden.begin() + 15, golden.begin() + 32, 'N');
  std::fill(golden.begin() + 32, golden.begin() + 37, 'U');
  std::array<uint8_t, kJelLeiroSize> raw{};
  std::copy(golden.begin(), golden.end(), raw.begin());
  const TJelLeiro d = DecodeJelLeiro(raw);
  EXPECT_EQ(d.Nev, std::string(16, 'N'));
  EXPECT_EQ(d.Dimenzio, std::string(4, 'U'));
  EXPECT_EQ(d.Darab, 1000);
}

TEST(JelLeiro, ReadAndWrittenBackIsByteIdentical) {
  // Any bytes whose text fields are zero-padded after their text come back unchanged,
  // including unknown channel kinds, flags other than 0/1 and reserved bytes.
  std::mt19937 rng(97);
  for (int i = 0; i < 2000; ++i) {
    std::array<uint8_t, kJelLeiroSize> raw{};
    for (auto& x : raw) x = static_cast<uint8_t>(rng());
    for (auto [start, size] : {std::pair<size_t, size_t>{15, 17}, {32, 5}}) {
      // The text length is below the field size, so at least one zero pad byte always follows the
      // text. Zeros inside the text are replaced so that the decoded string has exactly this
      // length and re-encodes to the same bytes.
      const size_t len = rng() % size;
      for (size_t k = 0; k < size; ++k) {
        if (k >= len)
          raw[start + k] = 0;
        else if (raw[start + k] == 0)
          raw[start + k] = 'x';
      }
    }
    ASSERT_EQ(EncodeJelLeiro(DecodeJelLeiro(raw)), raw) << i;
  }
}
