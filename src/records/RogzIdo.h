// The record time stamp: the trigger time of a record and the time stamp of each curve, with its
// comparisons and its COMTRADE text.
#pragma once

#include <cstdint>
#include <string>

#include "support/Calendar.h"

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

// 1 when A is later than B (to the millisecond), else 0.
int RogzIdoKesobb(const TRogzIdo& a, const TRogzIdo& b);
// A - B in milliseconds.
double RogzIdoKulonbseg(const TRogzIdo& a, const TRogzIdo& b);
// The COMTRADE text "dd/mm/yyyy,hh:mm:ss.ffffff" of T plus an offset in ms. Throws
// EConvertError for an impossible time stamp.
std::string RogzIdoCmtdSzoveg(const TRogzIdo& t, double offsetMs);
// The stamp ms milliseconds after T (before it for a negative ms), with the carries into
// seconds, minutes, hours, days, months and years; the milliseconds are rounded to whole ones.
TRogzIdo RogzIdoNovel(const TRogzIdo& t, double ms);
// The time stamp as the locale shows it: its short date, a blank and its long time with the
// milliseconds.
inline std::string RogzIdoSzoveg(const TRogzIdo& t) {
  return RogzIdoSzoveg(t.Ev, t.Ho, t.Nap, t.Ora, t.Perc, t.Mp, t.Mp1000);
}

}  // namespace tavlon
