/*
 * Formats numbers for display with the separators of FormatSettings, builds the units of derived
 * measurements, and compares UTF-8 names case-insensitively. ErtekSzoveg rounds on the 15-digit
 * scientific text from to_chars. MeasuredText uses ErtekSzoveg for values that are zero,
 * non-finite or at least 1, and printf with a computed number of decimals for the rest.
 * MeasuredUnit joins the prefix exponents found by SplitPrefix and names the result through
 * WithPrefix. SameTextUtf8 walks both texts a code point at a time through NextCodePoint and
 * FoldCase.
 */
#include "curves/CurveText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "curves/Measurements.h"
#include "support/FormatSettings.h"
#include "support/TextHelpers.h"

namespace tavlon {

// to_chars with precision 14 writes "d.dddddddddddddde±x". buf[0] is the first digit, buf[2] to
// buf[15] are the other fourteen, buf[16] is 'e' and the exponent starts at buf[17]. For example,
// 1234.567 gives the digits "123456700000000" and the exponent 3.
std::string ErtekSzoveg(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";

  // d.dddddddddddddde±x: fifteen significant digits and the decimal exponent.
  char buf[40];
  auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, buf + 16);
  int exponent = 0;
  const char* expText = buf + 17;
  if (*expText == '+') ++expText;
  std::from_chars(expText, res.ptr, exponent);

  // Digits kept: the integer digits and two decimals.
  const int keep = exponent + 3;
  if (keep < 0) return "0";
  std::string kept = digits.substr(0, static_cast<size_t>(std::min(keep, 15)));
  // Beyond fifteen significant digits the kept text is padded with zeros and not rounded. For
  // example, exponent 20 gives keep 23 and eight zeros.
  if (keep > 15) kept.append(static_cast<size_t>(keep - 15), '0');
  if (keep < 15 && digits[static_cast<size_t>(keep)] >= '5') {
    // The carry runs through trailing nines. For 9.995, keep is 3 and "999" becomes "000", then
    // "1000", which reads "10". For 0.005, keep is 0: the kept text is empty, gets "1" and reads
    // "0.01".
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
    }
  }
  // Pads to two digits so that the split below always finds two decimals. For 0.05, the kept text
  // "5" becomes "05" and reads "0.05".
  if (kept.size() < 2) kept.insert(0, 2 - kept.size(), '0');

  std::string intPart = kept.substr(0, kept.size() - 2);
  std::string frac = kept.substr(kept.size() - 2);
  size_t firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();

  std::string text;
  // A value that rounds to zero gets no sign: -0.001 reads "0".
  if (value < 0 && !(intPart == "0" && frac.empty())) text += '-';
  text += intPart;
  if (!frac.empty()) {
    text += FormatSettings().DecimalSeparator;
    text += frac;
  }
  return text;
}

std::string MeasuredText(double value, std::string_view unit, double scale) {
  // With scale 100, any magnitude under 1e-5 becomes 0.
  if (scale > 0 && std::fabs(value) < scale * 1e-7) value = 0;
  std::string text;
  const double a = std::fabs(value);
  if (!std::isfinite(value) || a >= 1 || a == 0) {
    text = ErtekSzoveg(value);
  } else {
    // Decimals for four significant digits (at least the usual two), trailing zeros dropped.
    // At most nine decimals: what lies below is rounding noise of a value that is 0.
    const int decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(a))), 2, 9);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    text = buf;
    // printf writes '.' under the "C" numeric locale, so the text is trimmed on '.' and the
    // locale's separator is put in only at the end.
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    // A tiny negative value such as -1e-12 prints "-0.000000000" and trims to "-0".
    if (text == "-0") text = "0";
    const size_t dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, 1, FormatSettings().DecimalSeparator);
  }
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

namespace {

// The power of ten a unit's SI prefix stands for (k, M, G, m) and the unit without it; false
// when the unit is not the base unit with such a prefix.
bool SplitPrefix(std::string_view unit, std::string_view base, int& exponent) {
  // Only one-character prefixes count. "µV" is two bytes longer than "V" in UTF-8, so it fails the
  // size test and falls back to the product or quotient form.
  if (unit == base) {
    exponent = 0;
    return true;
  }
  if (unit.size() != base.size() + 1 || unit.substr(1) != base) return false;
  switch (unit[0]) {
    case 'm':
      exponent = -3;
      return true;
    case 'k':
      exponent = 3;
      return true;
    case 'M':
      exponent = 6;
      return true;
    case 'G':
      exponent = 9;
      return true;
    default:
      return false;
  }
}

std::string WithPrefix(int exponent, const char* base) {
  // Only -6 to 12 in steps of three have a name; any other exponent gives an empty text. For
  // example, kV·kA gives 6, which is "MW", and mV/kA gives -6, which is "µΩ".
  switch (exponent) {
    case -6:
      return std::string("\u00b5") + base;
    case -3:
      return std::string("m") + base;
    case 0:
      return base;
    case 3:
      return std::string("k") + base;
    case 6:
      return std::string("M") + base;
    case 9:
      return std::string("G") + base;
    case 12:
      return std::string("T") + base;
    default:
      return "";
  }
}

}  // namespace

std::string MeasuredUnit(int merTip, std::string_view u, std::string_view i) {
  // The other types return u unchanged. Power and impedance types need both units and give "" when
  // either is empty.
  const bool power = merTip == mtP || merTip == mtQ || merTip == mtS;
  const bool impedance = merTip == mtR || merTip == mtX || merTip == mtZ;
  if (!power && !impedance) return std::string(u);
  if (u.empty() || i.empty()) return "";
  int eu = 0, ei = 0;
  if (SplitPrefix(u, "V", eu) && SplitPrefix(i, "A", ei)) {
    const char* base = merTip == mtP   ? "W"
                       : merTip == mtQ ? "var"
                       : merTip == mtS ? "VA"
                                       : "\u03a9";
    const std::string unit = WithPrefix(power ? eu + ei : eu - ei, base);
    if (!unit.empty()) return unit;
  }
  // For example, mV/GA gives -12, which has no name, so the result is "mV/GA". Power from "µV" and
  // "A" gives "µV·A".
  return std::string(u) + (power ? "\u00b7" : "/") + std::string(i);
}

std::string SzamCsoportos(double value) {
  // The general text has '.' as its decimal point and 'E' before the exponent; non-finite values
  // are returned as they are.
  const std::string general = PontFloatToStrF(value, TFloatFormat::ffGeneral, 7, 0);
  if (!std::isfinite(value)) return general;
  const TFormatSettings& fs = FormatSettings();
  const size_t sign = general[0] == '-' ? 1 : 0;
  // With neither '.' nor 'E', this is npos: the substr takes all the digits and the second loop
  // does not run.
  const size_t intEnd = general.find_first_of(".E", sign);
  const std::string digits = general.substr(sign, intEnd - sign);
  std::string text = general.substr(0, sign);
  // For "12345.5", the separator goes before index 2, since 5 - 2 is 3, giving "12 345". A zero
  // ThousandSeparator means no separator.
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator before every group of three digits counted from the right.
    if (i > 0 && (digits.size() - i) % 3 == 0 && fs.ThousandSeparator != '\0')
      text += fs.ThousandSeparator;
    text += digits[i];
  }
  for (size_t i = intEnd; i < general.size(); ++i) {
    if (general[i] == '.') {
      text += fs.DecimalSeparator;
    } else {
      if (general[i] == 'E') text += ' ';
      text += general[i];
    }
  }
  return text;
}

namespace {

// Decodes one code point; an invalid sequence yields its first byte as it is.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
  // 11110xxx gives 4. Any other byte gives 0 and is taken alone.
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  // A truncated sequence, or a non-continuation byte inside one, advances by only one byte, so the
  // next byte is read afresh as a new lead.
  if (len <= 1 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return b0;
  }
  // 0x7F >> len keeps the lead byte's payload bits: 5 for two bytes, 4 for three and 3 for four.
  char32_t cp = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(len);
  return cp;
}

char32_t FoldCase(char32_t c) {
  // Maps upper case to lower case and leaves every other value as it is. Some ranges alternate
  // upper even and lower odd (c | 1); others alternate upper odd and lower even (+1).
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c >= 0x100 && c <= 0x137) return c | 1;  // pairs: upper case even, lower case odd
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

}  // namespace

// Both texts are folded a code point at a time. A difference in length shows in the final check;
// two empty texts are equal.
bool SameTextUtf8(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace tavlon
