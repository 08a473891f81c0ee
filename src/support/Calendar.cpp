/*
 * Converts proleptic Gregorian dates to day counts since 1970-01-01 and back, using a year that
 * starts in March, and builds microsecond timestamps on top of that. Two-digit years are placed
 * around the current year, and timestamps are turned into the locale's text with milliseconds.
 */
#include "support/Calendar.h"

#include <chrono>

#include "support/FormatSettings.h"

namespace tavlon {

int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months of the previous year, so the leap day falls last in the
  // year: 2000-02-29 is computed with y = 1999.
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days, also for negative years: y = -1 gives era
  // -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01: for 1970-01-01, era 4 and doe 135080
  // give 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the March-based year before, so one is added back.
  year = yoe + era * 400 + (month <= 2);
}

int64_t DateTimeToMicros(int64_t year, int month, int day, int hour, int minute, int second,
                         int64_t micro) {
  int64_t secs = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return secs * 1000000 + micro;
}

void MicrosToDateTime(int64_t micros, int64_t& year, int& month, int& day, int& hour, int& minute,
                      int& second, int& micro) {
  // Floors toward minus infinity, so -1 µs gives secs = -1 and micro = 999999.
  int64_t secs = micros >= 0 ? micros / 1000000 : -((-micros + 999999) / 1000000);
  micro = static_cast<int>(micros - secs * 1000000);
  // The same flooring for days: secs = -1 gives the day before 1970-01-01 and rest = 86399, that
  // is 23:59:59.
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t rest = secs - days * 86400;
  hour = static_cast<int>(rest / 3600);
  minute = static_cast<int>(rest / 60 % 60);
  second = static_cast<int>(rest % 60);
  CivilFromDays(days, year, month, day);
}

int16_t EvszazadIgazit(int year, int currentYear, int window) {
  // With year 5, current year 2024 and window 50: the base is 1900 and the result is 1905, which
  // is below 1974, so it becomes 2005. With year 85 the result stays 1985.
  int result = (year % 100) + ((currentYear - window) / 100) * 100;
  if (window > 0 && result < currentYear - window) result += 100;
  return static_cast<int16_t>(result);
}

int16_t EvszazadIgazit(int year) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
  return EvszazadIgazit(year, static_cast<int>(today.year()),
                        FormatSettings().TwoDigitYearCenturyWindow);
}

std::string IdoFormatum() {
  const TFormatSettings& fs = FormatSettings();
  std::string f = fs.LongTimeFormat;
  // The pattern marks the time separator as ':'; find the seconds after one.
  for (const char* ss : {":ss", ":s"}) {
    size_t p = f.find(ss);
    if (p != std::string::npos) {
      size_t end = p + std::string(ss).size();
      return f.substr(0, end) + fs.DecimalSeparator + "zzz" + f.substr(end);
    }
  }
  // Used when the long time format has no seconds after a colon.
  return std::string("hh:nn:ss") + fs.DecimalSeparator + "zzz";
}

std::string RogzIdoSzoveg(int year, int month, int day, int hour, int minute, int second,
                          int millisecond) {
  return FormatDateTimePattern(FormatSettings().ShortDateFormat + " " + IdoFormatum(), year, month,
                               day, hour, minute, second, millisecond);
}

}  // namespace tavlon
