/*
 * Does time arithmetic on the packed stamp. Each stamp becomes one count through the calendar
 * helpers: milliseconds for comparing and shifting, microseconds for the COMTRADE text. The count
 * is compared or shifted and then split back into fields. Only the text function checks the field
 * ranges and throws; the others take the fields as they stand.
 */
#include "records/RogzIdo.h"

#include <cmath>
#include <cstdio>

#include "support/TextHelpers.h"

namespace tavlon {

namespace {
// Whole seconds come from DateTimeToMicros with zero microseconds, so the division by 1000 is
// exact. The stored millisecond is then added without a range check.
int64_t ToMillis(const TRogzIdo& t) {
  return DateTimeToMicros(t.Ev, t.Ho, t.Nap, t.Ora, t.Perc, t.Mp, 0) / 1000 + t.Mp1000;
}
}  // namespace

int RogzIdoKesobb(const TRogzIdo& a, const TRogzIdo& b) {
  // The comparison is strict, so equal stamps give 0.
  return ToMillis(a) > ToMillis(b) ? 1 : 0;
}

double RogzIdoKulonbseg(const TRogzIdo& a, const TRogzIdo& b) {
  return static_cast<double>(ToMillis(a) - ToMillis(b));
}

TRogzIdo RogzIdoNovel(const TRogzIdo& t, double ms) {
  // An offset that is not finite, or larger than 9e12 ms (about 285 years), returns the stamp
  // unchanged. This keeps llround and the sum within int64.
  if (!std::isfinite(ms) || std::fabs(ms) > 9.0e12) return t;
  const int64_t total = ToMillis(t) + static_cast<int64_t>(std::llround(ms));
  int64_t year;
  int month, day, hour, minute, second, micro;
  // Whole milliseconds (floor division, so times before 1970 split the same way).
  int64_t sec = total / 1000, milli = total % 1000;
  // For example, total = -1 splits by truncation into sec 0 and milli -1; the fix-up gives sec -1
  // and milli 999.
  if (milli < 0) {
    milli += 1000;
    --sec;
  }
  // The microsecond output is always 0 here, because the milliseconds are kept apart in milli.
  // Every field is then narrowed to int16_t.
  MicrosToDateTime(sec * 1000000, year, month, day, hour, minute, second, micro);
  TRogzIdo r;
  r.Ev = static_cast<int16_t>(year);
  r.Ho = static_cast<int16_t>(month);
  r.Nap = static_cast<int16_t>(day);
  r.Ora = static_cast<int16_t>(hour);
  r.Perc = static_cast<int16_t>(minute);
  r.Mp = static_cast<int16_t>(second);
  r.Mp1000 = static_cast<int16_t>(milli);
  return r;
}

std::string RogzIdoCmtdSzoveg(const TRogzIdo& t, double offsetMs) {
  if (t.Mp1000 < 0 || t.Ho < 1 || t.Ho > 12 || t.Nap < 1 || t.Nap > 31 || t.Ora < 0 || t.Ora > 23 ||
      t.Perc < 0 || t.Perc > 59 || t.Mp < 0 || t.Mp > 59 || !std::isfinite(offsetMs))
    throw EConvertError("Invalid time stamp");
  // One count of microseconds from the stamp's whole seconds: a fraction that rounds up to a
  // whole second carries into the seconds and on up the date.
  const double fracMicros = std::nearbyint((t.Mp1000 + offsetMs) * 1000.0);
  // Bounds the fraction so that the conversion to int64 stays in range.
  if (std::fabs(fracMicros) > 9.0e15) throw EConvertError("Invalid time offset");
  // Worked example: Mp 59, Mp1000 999 and offset 0.9996 give 999999.6, rounded to 1000000 µs. The
  // added second carries into the next minute.
  const int64_t total = DateTimeToMicros(t.Ev, t.Ho, t.Nap, t.Ora, t.Perc, t.Mp, 0) +
                        static_cast<int64_t>(fracMicros);
  int64_t year;
  int month, day, hour, minute, second, micro;
  MicrosToDateTime(total, year, month, day, hour, minute, second, micro);
  // The year is checked after the shift, so "%04d" always prints four digits.
  if (year < 0 || year > 9999) throw EConvertError("Invalid time stamp");
  char buf[64];
  // The day comes before the month, with six digits of microseconds after the dot.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", day, month,
                static_cast<int>(year), hour, minute, second, micro);
  return buf;
}

}  // namespace tavlon
