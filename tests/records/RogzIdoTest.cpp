/*
 * Checks the stamp helpers: comma-separated date and time text of a stamp moved by an offset in
 * milliseconds, ordering and difference of two stamps, and a time pattern built from the global
 * format settings.
 */
#include "records/RogzIdo.h"

#include <gtest/gtest.h>

#include "support/FormatSettings.h"
#include "support/TextHelpers.h"

using namespace tavlon;

namespace {
// Builds a stamp from year down to milliseconds, narrowing each value to int16_t.
TRogzIdo Stamp(int y, int mo, int d, int h, int mi, int s, int ms) {
  return TRogzIdo{static_cast<int16_t>(y), static_cast<int16_t>(mo), static_cast<int16_t>(d),
                  static_cast<int16_t>(h), static_cast<int16_t>(mi), static_cast<int16_t>(s),
                  static_cast<int16_t>(ms)};
}
}  // namespace

TEST(RogzIdoCmtdSzoveg, AddsOffsetAndCarriesUpTheDate) {
  EXPECT_EQ(RogzIdoCmtdSzoveg(Stamp(2002, 3, 15, 10, 0, 0, 250), 0), "15/03/2002,10:00:00.250000");
  // The offset is in milliseconds: 250 ms minus 300.5 ms is -50.5 ms, which borrows a second and
  // gives 59.9495.
  EXPECT_EQ(RogzIdoCmtdSzoveg(Stamp(2002, 3, 15, 10, 0, 0, 250), -300.5),
            "15/03/2002,09:59:59.949500");
  // A fraction that rounds up to a whole second carries through the year.
  EXPECT_EQ(RogzIdoCmtdSzoveg(Stamp(1999, 12, 31, 23, 59, 59, 999), 0.9999999),
            "01/01/2000,00:00:00.000000");
  EXPECT_THROW(RogzIdoCmtdSzoveg(Stamp(2002, 3, 15, 10, 0, 0, -1), 0), EConvertError);
}

TEST(RogzIdo, CompareAndDifference) {
  const TRogzIdo a = Stamp(2020, 1, 1, 0, 0, 0, 1);
  const TRogzIdo b = Stamp(2019, 12, 31, 23, 59, 59, 999);
  EXPECT_EQ(RogzIdoKesobb(a, b), 1);
  EXPECT_EQ(RogzIdoKesobb(b, a), 0);
  EXPECT_EQ(RogzIdoKesobb(a, a), 0);
  // b is 999 ms past 23:59:59 and a is 1 ms past midnight, so a is later by 2 ms.
  EXPECT_DOUBLE_EQ(RogzIdoKulonbseg(a, b), 2.0);
}

TEST(RogzIdoSzoveg, UsesTheLocalePatterns) {
  // FormatSettings() is global, so it is saved here and restored at the end.
  TFormatSettings saved = FormatSettings();
  FormatSettings().ShortDateFormat = "yyyy/mm/dd";
  FormatSettings().DateSeparator = '-';
  FormatSettings().LongTimeFormat = "hh:nn:ss";
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(IdoFormatum(), "hh:nn:ss,zzz");
  EXPECT_EQ(RogzIdoSzoveg(2002, 3, 15, 9, 5, 7, 42), "2002-03-15 09:05:07,042");
  FormatSettings().LongTimeFormat = "h.nn";  // no seconds at all
  EXPECT_EQ(IdoFormatum(), "hh:nn:ss,zzz");
  FormatSettings() = saved;
}
