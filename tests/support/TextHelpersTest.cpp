/*
 * Tests text helpers: splitting a line into trimmed fields, reading and writing floats that use a
 * decimal point only, fitting two-digit years into a century window, and printing doubles with at
 * most 15 significant digits.
 */
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/Calendar.h"

using namespace tavlon;

TEST(SorFelbont, SplitsTrimsAndPads) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SorFelbont("a, ,b", ','), (V{"a", "", "b"}));
  // A field limit puts the unsplit rest in the last field and pads a shorter result with empty
  // fields.
  EXPECT_EQ(SorFelbont("a,b,c,d", ',', 3), (V{"a", "b", "c,d"}));
  EXPECT_EQ(SorFelbont("  a ,b,,", ',', 5), (V{"a", "b", "", "", ""}));
  EXPECT_EQ(SorFelbont("", ',', 2), (V{"", ""}));
  // With the fourth argument set, a tab separates fields like the space.
  EXPECT_EQ(SorFelbont("x\ty", ' ', 0, true), (V{"x", "y"}));
  // A quote character keeps separators inside quotes and is dropped from the field.
  EXPECT_EQ(SorFelbont("\"a,b\",c", ',', 0, false, '"'), (V{"a,b", "c"}));
  EXPECT_EQ(SorFelbont("a::b::c", "::"), (V{"a", "b", "c"}));
}

TEST(PontStrToFloat, AcceptsPointNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Only a point marks decimals; exponents and surrounding spaces are accepted, while a comma,
  // hex, nan, infinities and values overflowing a double fail.
  const Case cases[] = {
      {"1.5", true, 1.5},       {" -2.25 ", true, -2.25}, {"+3", true, 3},     {"1E3", true, 1000},
      {"1.5e-3", true, 0.0015}, {".5", true, 0.5},        {"1,5", false, 0},   {"abc", false, 0},
      {"", false, 0},           {"nan", false, 0},        {"inf", false, 0},   {"-INF", false, 0},
      {"0x10", false, 0},       {"1e999", false, 0},      {"1.2.3", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(TryPontStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(PontStrToFloat("1,5"), EConvertError);
}

TEST(PontFloatToStr, GeneralFormatWithPoint) {
  EXPECT_EQ(PontFloatToStr(0), "0");
  EXPECT_EQ(PontFloatToStr(1.5), "1.5");
  EXPECT_EQ(PontFloatToStr(-0.001953), "-0.001953");
  EXPECT_EQ(PontFloatToStr(100), "100");
  EXPECT_EQ(PontFloatToStr(0.1), "0.1");
  // Small and large magnitudes switch to an exponent with a capital E and no plus sign or padding,
  // yet a 15-digit integer stays plain.
  EXPECT_EQ(PontFloatToStr(0.000001), "1E-6");
  EXPECT_EQ(PontFloatToStr(1e20), "1E20");
  EXPECT_EQ(PontFloatToStr(123456789012345.0), "123456789012345");
  EXPECT_EQ(PontFloatToStrF(2.5, TFloatFormat::ffFixed, 15, 3), "2.500");
  // Precision 4 rounds 1234.56 to 1.235, and digits 2 gives the signed exponent two digits, +03.
  EXPECT_EQ(PontFloatToStrF(1234.56, TFloatFormat::ffExponent, 4, 2), "1.235E+03");
}

TEST(EvszazadIgazit, TwoDigitYearWindow) {
  // Window 50 around 2026: 76..99 -> 1976..1999, 00..75 -> 2000..2075.
  EXPECT_EQ(EvszazadIgazit(2, 2026, 50), 2002);
  EXPECT_EQ(EvszazadIgazit(75, 2026, 50), 2075);
  EXPECT_EQ(EvszazadIgazit(76, 2026, 50), 1976);
  EXPECT_EQ(EvszazadIgazit(1995, 2026, 50), 1995);
  // 1966 is cut to 66, which is at or below 75, so it lands in 2066.
  EXPECT_EQ(EvszazadIgazit(1966, 2026, 50), 2066);  // four digits are reduced too
}

// Values computed from decimal data lose the noise of their last bits and nothing else.
TEST(DecimalText, FifteenSignificantDigitsWithoutTrailingZeros) {
  // Exponents come out in C style, 3e-07, unlike the capital E of PontFloatToStr.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {159456 * 0.001, "159.456"},  // 159.45600000000002 as the shortest round trip
      {0.1 + 0.2, "0.3"},           // 0.30000000000000004
      {-1497.894, "-1497.894"},
      {181517.4375, "181517.4375"},
      {1e-7 * 3, "3e-07"},
      {123456789012345.0, "123456789012345"},
      {1.0 / 3.0, "0.333333333333333"},
      {0.0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.text;
}
