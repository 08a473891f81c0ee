// Calendar arithmetic without time zones and the locale's date and time texts: days and
// microseconds since 1970, the two-digit year window, a date and time with milliseconds as text.
#pragma once

#include <cstdint>
#include <string>

namespace tavlon {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);

// A date and time to the microsecond as one count since 1970-01-01 (no time zones).
int64_t DateTimeToMicros(int64_t year, int month, int day, int hour, int minute, int second,
                         int64_t micro);
void MicrosToDateTime(int64_t micros, int64_t& year, int& month, int& day, int& hour, int& minute,
                      int& second, int& micro);

// Two-digit year window of the locale around the current year.
int16_t EvszazadIgazit(int year);
int16_t EvszazadIgazit(int year, int currentYear, int window);

// The locale's long time format with milliseconds after the seconds.
std::string IdoFormatum();
// The locale's short date, a blank and IdoFormatum().
std::string RogzIdoSzoveg(int year, int month, int day, int hour, int minute, int second,
                          int millisecond);

}  // namespace tavlon
