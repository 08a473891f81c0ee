/*
 * Keeps the process-wide TFormatSettings and fills it from the C library's locale. The strftime
 * patterns of LC_TIME are turned into the letter patterns that FormatDateTimePattern expands, with
 * '/' and ':' standing for the separators found. Numbers are read, written and filtered with the
 * locale's decimal separator, swapped with '.' around TryPontStrToFloat and PontFloatToStr.
 */
#include "support/FormatSettings.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

#include "support/TextHelpers.h"

namespace tavlon {

TFormatSettings& FormatSettings() {
  // A function-local static, created on the first call; every caller reads and changes this one
  // object.
  static TFormatSettings settings;
  return settings;
}

namespace {

// Turns a strftime pattern into ours; unknown conversions fall back to the default pattern.
bool FromStrftime(const std::string& in, std::string& out, char& dateSep, char& timeSep) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      char c = in[i];
      // Each '/', '.' or '-' is written as '/', and the last one seen becomes the date separator:
      // "%d.%m.%Y" gives "dd/mm/yyyy" with '.'.
      if (c == '/' || c == '.' || c == '-') {
        dateSep = c;
        out += '/';
      } else if (c == ':') {
        timeSep = c;
        out += ':';
      } else {
        out += c;
      }
      continue;
    }
    // A '%' at the very end makes the whole pattern unusable.
    if (++i >= in.size()) return false;
    switch (in[i]) {
      case 'd':
        out += "dd";
        break;
      case 'e':
        out += "d";
        break;
      case 'm':
        out += "mm";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'H':
        out += "hh";
        break;
      case 'k':
        out += "h";
        break;
      case 'M':
        out += "nn";
        break;
      case 'S':
        out += "ss";
        break;
      case 'T':
        out += "hh:nn:ss";
        break;
      case 'D':
        out += "mm/dd/yy";
        break;
      case 'F':
        out += "yyyy/mm/dd";
        // %F is year-month-day joined by '-', so '-' becomes the separator that the '/' letters
        // stand for.
        dateSep = '-';
        break;
      default:
        // Any other conversion (%p, %b, %E or %O modifiers) rejects the pattern, and the caller
        // keeps the format it had.
        return false;
    }
  }
  return !out.empty();
}

void Append2(std::string& s, int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  s += buf;
}

}  // namespace

void LoadFormatSettingsFromSystem() {
  TFormatSettings& fs = FormatSettings();
  if (const lconv* lc = std::localeconv()) {
    // Only a decimal point of exactly one byte is taken; otherwise the current one stays.
    if (lc->decimal_point && lc->decimal_point[0] && !lc->decimal_point[1])
      fs.DecimalSeparator = lc->decimal_point[0];
    // A locale without one (C, POSIX) groups no digits; one whose separator takes more than
    // a byte (a narrow no-break space) gets a blank.
    const char* group = lc->thousands_sep ? lc->thousands_sep : "";
    fs.ThousandSeparator = !group[0] ? '\0' : !group[1] ? group[0] : ' ';
  }
  std::string pattern;
  // Both separators start from the current ones, so a pattern without a separator character leaves
  // them as they were.
  char dateSep = fs.DateSeparator, timeSep = fs.TimeSeparator;
  if (FromStrftime(nl_langinfo(D_FMT), pattern, dateSep, timeSep)) {
    fs.ShortDateFormat = pattern;
    fs.DateSeparator = dateSep;
  }
  // From the time pattern only the time separator is kept.
  if (FromStrftime(nl_langinfo(T_FMT), pattern, dateSep, timeSep)) {
    fs.LongTimeFormat = pattern;
    fs.TimeSeparator = timeSep;
  }
}

std::string FormatDateTimePattern(const std::string& pattern, int year, int month, int day,
                                  int hour, int minute, int second, int millisecond) {
  const TFormatSettings& fs = FormatSettings();
  std::string out;
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    char c = static_cast<char>(pattern[i] | 0x20);
    size_t n = (c >= 'a' && c <= 'z') ? run(c) : 0;
    if (c == 'y' && n > 0) {
      // One or two 'y' letters give the last two digits (2024 gives "24"); three or more give four
      // digits.
      if (n <= 2) {
        Append2(out, year % 100);
      } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", year);
        out += buf;
      }
    } else if ((c == 'd' || c == 'm' || c == 'h' || c == 'n' || c == 's') && n > 0) {
      int v = c == 'd' ? day : c == 'm' ? month : c == 'h' ? hour : c == 'n' ? minute : second;
      // A run longer than two uses up two letters, and the rest starts a new run.
      if (n >= 2) {
        Append2(out, v);
        n = 2;
      } else {
        out += std::to_string(v);
      }
    } else if (c == 'z' && n > 0) {
      char buf[16];
      // "z" or "zz" prints milliseconds unpadded; "zzz" pads to three digits, so 7 gives "007".
      std::snprintf(buf, sizeof buf, n >= 3 ? "%03d" : "%d", millisecond);
      out += buf;
      n = n >= 3 ? 3 : n;
    } else {
      char ch = pattern[i];
      // Any other character is copied one at a time, with '/' and ':' replaced by the locale's
      // separators.
      out += ch == '/' ? fs.DateSeparator : ch == ':' ? fs.TimeSeparator : ch;
      n = 1;
    }
    i += n;
  }
  return out;
}

bool TryLocaleStrToFloat(std::string_view text, double& value) {
  const char sep = FormatSettings().DecimalSeparator;
  std::string s(TrimView(text));
  if (sep != '.') {
    // In a ',' locale a '.' in the text is refused rather than read as a point; otherwise "3,5" is
    // read as "3.5".
    if (s.find('.') != std::string::npos) return false;
    std::replace(s.begin(), s.end(), sep, '.');
  }
  return TryPontStrToFloat(s, value);
}

bool LocaleNumberKeyAccepted(const std::string& text, char key) {
  if (key >= '0' && key <= '9') return true;
  // A sign is accepted only while the text holds neither '+' nor '-'; its position is not checked.
  if (key == '+' || key == '-') return text.find_first_of("+-") == std::string::npos;
  const char sep = FormatSettings().DecimalSeparator;
  if (key == sep) return text.find(sep) == std::string::npos;
  // Control characters below 0x20, such as backspace, pass; every other key is refused.
  return static_cast<unsigned char>(key) < 0x20;
}

std::string LocaleFloatToStr(double value) {
  std::string s = PontFloatToStr(value);
  // 2.5 with a ',' separator gives "2,5".
  std::replace(s.begin(), s.end(), '.', FormatSettings().DecimalSeparator);
  return s;
}

}  // namespace tavlon
