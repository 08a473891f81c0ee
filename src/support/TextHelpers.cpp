/*
 * Parses and formats record-file text the same way in every locale. It covers trimming, UTF-8-safe
 * truncation, splitting lines into fields with optional quoting, "."-separated decimals, integers,
 * and float output in general, exponent and fixed styles, plus ASCII-only case helpers. Each Try
 * parser reports failure by returning false, and its throwing counterpart wraps it with a
 * translated EConvertError. Float output is produced by snprintf with "%e" or "%f" and then
 * reshaped by StripZeros and FormatExponent.
 */
#include "support/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "support/ExceptionW.h"
#include "support/Translation.h"

namespace tavlon {

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsTrimChar(s[b])) ++b;
  while (e > b && IsTrimChar(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls before a lead byte. "aé" is
// 61 C3 A9; maxBytes 2 lands on A9, so the result is "a".
std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

namespace {

// Finds the next separator outside quotes; npos when none.
size_t FindSeparator(std::string_view rest, std::string_view sep, char quote) {
  // The quote character toggles quoted mode, and separators inside quotes are ignored. Without a
  // quote character this is a plain find.
  if (quote == '\0') return rest.find(sep);
  bool inQuote = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == quote) {
      inQuote = !inQuote;
    } else if (!inQuote && rest.compare(i, sep.size(), sep) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Removes the enclosing quotes and collapses each doubled quote inside to one, so the field "a""b"
// with its outer quotes gives a"b. A field not wrapped on both sides comes back as it is.
std::string Unquote(std::string_view field, char quote) {
  if (quote != '\0' && field.size() >= 2 && field.front() == quote && field.back() == quote) {
    std::string out;
    for (size_t i = 1; i + 1 < field.size(); ++i) {
      out += field[i];
      if (field[i] == quote && i + 2 < field.size() && field[i + 1] == quote) ++i;
    }
    return out;
  }
  return std::string(field);
}

}  // namespace

std::vector<std::string> SorFelbont(std::string_view line, std::string_view separator,
                                    int maxFields, bool replaceTabs, char quote) {
  std::string tabless;
  if (replaceTabs) {
    tabless.assign(line);
    std::replace(tabless.begin(), tabless.end(), '\t', ' ');
    line = tabless;
  }
  std::vector<std::string> fields;
  if (maxFields > 0) fields.reserve(static_cast<size_t>(maxFields));
  // A blank line gives no fields before padding. Once maxFields-1 fields exist, the rest goes
  // unsplit into the last one: "a;b;c" with maxFields 2 gives "a" and "b;c". A trailing separator
  // adds no empty field, but ";;" in the middle does.
  std::string_view rest = TrimView(line);
  while (!rest.empty()) {
    size_t pos = std::string_view::npos;
    bool last = maxFields > 0 && static_cast<int>(fields.size()) == maxFields - 1;
    if (!last && !separator.empty()) pos = FindSeparator(rest, separator, quote);
    if (pos == std::string_view::npos) {
      fields.push_back(Unquote(TrimView(rest), quote));
      break;
    }
    fields.push_back(Unquote(TrimView(rest.substr(0, pos)), quote));
    rest = TrimView(rest.substr(pos + separator.size()));
  }
  if (maxFields > 0)
    while (static_cast<int>(fields.size()) < maxFields) fields.emplace_back();
  return fields;
}

std::vector<std::string> SorFelbont(std::string_view line, char separator, int maxFields,
                                    bool replaceTabs, char quote) {
  return SorFelbont(line, std::string_view(&separator, 1), maxFields, replaceTabs, quote);
}

bool TryPontStrToFloat(std::string_view text, double& value) {
  text = TrimView(text);
  // from_chars accepts no leading '+', so one is stripped here. A second sign after it, as in
  // "+-1" or "++1", is refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  if (text.empty()) return false;
  // Only digits, one sign, a point and an exponent: this keeps out "nan", "inf" and hex.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return false;
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text such as "1.2.3" or "1-2" stops from_chars early, leaving ptr short of the end.
  if (ptr != text.data() + text.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is no number.
    const size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    const bool negativeExponent =
        e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    const std::string_view whole = mantissa.substr(0, mantissa.find('.'));
    const bool wholeIsZero = whole.find_first_not_of("+-0") == std::string_view::npos;
    if (!negativeExponent && !wholeIsZero) return false;
    v = 0;
  } else if (ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  // value is written only here, so it keeps its old content on every failure.
  value = v;
  return true;
}

double PontStrToFloat(std::string_view text) {
  double v = 0;
  if (!TryPontStrToFloat(text, v))
    throw EConvertError(
        FormatMessageText(Tr("'%s' is not a valid floating point value"), {std::string(text)}));
  return v;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
  text = TrimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  if (text.front() == '+') return false;
  // from_chars handles '-' and reports overflow as an error. With trailing text such as "12x" it
  // has already stored 12 in value while false is returned, so callers use value only on true.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  int64_t v = 0;
  // Parsing through int64 lets "3000000000" fail instead of wrapping; value changes only on
  // success.
  if (!TryStrToInt64(text, v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToInt(text, v))
    throw EConvertError(
        FormatMessageText(Tr("'%s' is not a valid integer value"), {std::string(text)}));
  return v;
}

namespace {

// Removes trailing zeros of a fraction and of a mantissa before its exponent.
std::string StripZeros(std::string s) {
  // Zeros are stripped only when the mantissa has a point. "100" stays as it is, "1.2500e+03"
  // becomes "1.25e+03", and "2.000" becomes "2".
  size_t e = s.find_first_of("eE");
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  return mant + exp;
}

// "e+05" -> "E5", "e-07" -> "E-7"; minDigits pads the exponent.
std::string FormatExponent(const std::string& s, int minDigits, bool plusSign) {
  size_t e = s.find_first_of("eE");
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  // atoi reads the exponent's sign and leading zeros. "1.5e+05" with minDigits 2 and plusSign
  // gives "1.5E+05".
  int exp = std::atoi(s.c_str() + e + 1);
  std::string digits = std::to_string(std::abs(exp));
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return mant + "E" + (exp < 0 ? "-" : (plusSign ? "+" : "")) + digits;
}

}  // namespace

std::string PontFloatToStr(double value) {
  return PontFloatToStrF(value, TFloatFormat::ffGeneral, 15, 0);
}

std::string PontFloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  precision = std::clamp(precision, 1, 18);
  char buf[512];
  switch (format) {
    case TFloatFormat::ffFixed: {
      digits = std::clamp(digits, 0, 18);
      if (std::fabs(value) >= 1e18)
        return PontFloatToStrF(value, TFloatFormat::ffGeneral, precision, 0);
      std::snprintf(buf, sizeof buf, "%.*f", digits, value);
      std::string s = buf;
      // A result made only of '-', '0' and '.', such as "-0.00" for -0.001 with two decimals,
      // loses its minus sign.
      if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
      return s;
    }
    case TFloatFormat::ffExponent: {
      std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
      return FormatExponent(buf, std::clamp(digits, 0, 4), true);
    }
    case TFloatFormat::ffGeneral:
    default: {
      if (value == 0) return "0";
      // The exponent is read after rounding to precision digits, so the choice follows the printed
      // value. 123.456 at 15 digits has exponent 2, prints with 12 decimals and strips to
      // "123.456". 1e20 has exponent 20 ≥ 15 and becomes "1E20". 0.000001 is below 1e-5 and
      // becomes "1E-6".
      std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
      int exp = std::atoi(std::strchr(buf, 'e') + 1);
      double mag = std::fabs(value);
      if (mag >= 0.00001 && exp < precision) {
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, precision - 1 - exp), value);
        std::string s = StripZeros(buf);
        if (s == "-0") s = "0";
        return s;
      }
      return FormatExponent(StripZeros(buf), 0, false);
    }
  }
}

std::string ShortestFloatText(double value) {
  // -0.0 equals 0 and also gives "0". Otherwise, to_chars without a precision writes the shortest
  // text that reads back exactly.
  if (value == 0) return "0";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return PontFloatToStr(value);
  return std::string(buf, ptr);
}

std::string DecimalText(double value) {
  if (value == 0) return "0";
  char buf[64];
  // As "%.15g": rounded to 15 significant digits, trailing zeros dropped.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return ShortestFloatText(value);
  return std::string(buf, ptr);
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool ContainsTextAscii(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return false;
  // An empty needle matches at position 0. Every start position is compared in full.
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
    if (SameTextAscii(haystack.substr(i, needle.size()), needle)) return true;
  return false;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

double RoundHalfEven(double v) {
  // nearbyint follows the current floating-point rounding mode and rounds half to even only under
  // the default round-to-nearest: 2.5 gives 2 and 3.5 gives 4.
  return std::nearbyint(v);
}

bool TryHexToUInt32(std::string_view digits, uint32_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    v = v * 16 + static_cast<uint64_t>(d);
    // Checking after every digit keeps v at most 0xFFFFFFFF*16+15, well inside uint64. Leading
    // zeros are accepted, and value is written only on success.
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

}  // namespace tavlon
