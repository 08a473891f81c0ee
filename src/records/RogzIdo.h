// The record time stamp and the date and time helpers of the record files.
#pragma once

#include <cstdint>
#include <string>

namespace tavlon {

// Stored byte for byte (14 bytes, little-endian) in legacy record files.
#pragma pack(push, 1)
struct TRogzIdo {
  int16_t Ev = 0;      // year, four digits
  int16_t Ho = 0;      // month 1..12
  int16_t Nap = 0;     // day 1..31
  int16_t Ora = 0;     // hour 0..23
  int16_t Perc = 0;    // minute 0..59
  int16_t Mp = 0;      // second 0..59
  int16_t Mp1000 = 0;  // millisecond 0..999
};
#pragma pack(pop)
static_assert(sizeof(TRogzIdo) == 14);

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

// 1 when A is later than B (to the millisecond), else 0.
int RogzIdoKesobb(const TRogzIdo& a, const TRogzIdo& b);
// A - B in milliseconds.
double RogzIdoKulonbseg(const TRogzIdo& a, const TRogzIdo& b);
// The COMTRADE text "dd/mm/yyyy,hh:mm:ss.ffffff" of T plus an offset in ms. Throws
// EConvertError for an impossible time stamp.
std::string RogzIdoCmtdSzoveg(const TRogzIdo& t, double offsetMs);

}  // namespace tavlon
