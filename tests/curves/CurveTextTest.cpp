/*
 * Checks the text formatting and comparison helpers from curves/CurveText.h against fixed expected
 * strings. ErtekSzoveg prints at most two decimals without trailing zeros, SzamCsoportos groups
 * digits with the thousand separator, and SameTextUtf8 compares text without regard to case. The
 * first two read their separators from the shared FormatSettings(), so each test sets them and
 * then puts back the old ones. DecimalSeparator does this for the decimal separator: it saves the
 * old character on construction and restores it when it is destroyed.
 */
#include "curves/CurveText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/FormatSettings.h"

using namespace tavlon;

namespace {

// Sets the locale's decimal separator for one test.
class DecimalSeparator {
 public:
  // The old separator is read before the new one is written, so the destructor can put the
  // previous value back even when a check fails.
  explicit DecimalSeparator(char c) : FOld(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = c;
  }
  ~DecimalSeparator() { FormatSettings().DecimalSeparator = FOld; }

 private:
  char FOld;
};

}  // namespace

TEST(ErtekSzoveg, AtMostTwoDecimalsWithoutTrailingZeros) {
  DecimalSeparator sep('.');
  struct Case {
    double value;
    const char* text;
  };
  // Rounding is to two decimals and then trailing zeros are dropped, so 99.995 becomes "100". Tiny
  // values such as -0.004 and 5e-324 print as "0" and never as "-0".
  const Case cases[] = {
      {2.5, "2.5"},
      {3, "3"},
      {1.234, "1.23"},
      {1.005, "1.01"},
      {2.675, "2.68"},
      {99.995, "100"},
      {0.005, "0.01"},
      {0.004, "0"},
      {-0.004, "0"},
      {-0.0, "0"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.3"},
      {1234567.891, "1234567.89"},
      {1e20, "100000000000000000000"},
      {-32767, "-32767"},
      {0.999, "1"},
      {5e-324, "0"},
  };
  // The value is streamed after each check so that a failing case names its input.
  for (const Case& c : cases) EXPECT_EQ(ErtekSzoveg(c.value), c.text) << c.value;
}

TEST(ErtekSzoveg, UsesTheLocaleSeparator) {
  DecimalSeparator sep(',');
  EXPECT_EQ(ErtekSzoveg(2.5), "2,5");
  EXPECT_EQ(ErtekSzoveg(-1234.567), "-1234,57");
  EXPECT_EQ(ErtekSzoveg(7), "7");
}

// Accented and Cyrillic capitals fold to their lower-case forms, but "o" and "ő" remain different
// letters.
TEST(SameTextUtf8, FoldsCaseOfAccentedLetters) {
  EXPECT_TRUE(SameTextUtf8("IA", "ia"));
  EXPECT_TRUE(SameTextUtf8("ŐSZ ÁRAM", "ősz áram"));
  EXPECT_TRUE(SameTextUtf8("ŰÉÍ", "űéí"));
  EXPECT_TRUE(SameTextUtf8("ФАЗА", "фаза"));
  EXPECT_TRUE(SameTextUtf8("", ""));
  EXPECT_FALSE(SameTextUtf8("ia", "ib"));
  EXPECT_FALSE(SameTextUtf8("ab", "abc"));
  EXPECT_FALSE(SameTextUtf8("o", "ő"));
  EXPECT_FALSE(SameTextUtf8("\xD7", "\xF7"));  // stray bytes compare as they are
}

TEST(SzamCsoportos, SevenDigitsGroupedByThousands) {
  struct Case {
    double value;
    const char* text;
  };
  // Up to seven significant digits are kept, so 123456.78 is rounded to "123 456.8". The
  // eight-digit 12345678 and the very small 0.000001234 switch to the exponent form with " E".
  const Case cases[] = {
      {12345.5, "12 345.5"},
      {-1234.5, "-1 234.5"},
      {1234567, "1 234 567"},
      {123456.78, "123 456.8"},
      {999.5, "999.5"},
      {0, "0"},
      {12345678, "1.234568 E7"},
      {0.000001234, "1.234 E-6"},
      {-0.5, "-0.5"},
      {100, "100"},
  };
  // EXPECT is used rather than ASSERT, so the restoring line at the end is reached even when a
  // case fails.
  const char oldSep = FormatSettings().ThousandSeparator;
  FormatSettings().ThousandSeparator = ' ';
  for (const Case& c : cases) EXPECT_EQ(SzamCsoportos(c.value), c.text) << c.value;
  FormatSettings().ThousandSeparator = '.';
  DecimalSeparator sep(',');
  // With '.' grouping and ',' as the decimal separator, -1234567.25 keeps seven digits,
  // "-1.234.567", so its fraction is dropped.
  EXPECT_EQ(SzamCsoportos(-1234567.25), "-1.234.567");
  EXPECT_EQ(SzamCsoportos(1234.5), "1.234,5");
  FormatSettings().ThousandSeparator = oldSep;
}

// A locale that groups no digits (C, POSIX) gets no separator, not a comma beside its point.
TEST(SzamCsoportos, TheCLocaleGroupsNoDigits) {
  // The whole settings object and the process locale are both saved, because
  // LoadFormatSettingsFromSystem overwrites every field.
  const TFormatSettings saved = FormatSettings();
  const std::string old = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  LoadFormatSettingsFromSystem();
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(SzamCsoportos(1234567), "1234567");
  std::setlocale(LC_ALL, old.c_str());
  FormatSettings() = saved;
}
