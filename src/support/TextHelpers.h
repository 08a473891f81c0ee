// Text helpers of the record files: field splitting, numbers with "." as the decimal separator
// whatever the user's locale, integers, trimming.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavlon {

// A number or a list conversion failed; readers turn it into their message.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for the characters that trimming removes (blanks and control characters).
inline bool IsTrimChar(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);
// At most maxBytes of a UTF-8 text, cut before a character that would not fit whole.
std::string CutUtf8(const std::string& text, size_t maxBytes);

// Splits a line into trimmed fields. maxFields > 0 caps the list (the last field keeps the
// rest of the line) and pads it with empty fields to exactly maxFields entries.
std::vector<std::string> SorFelbont(std::string_view line, char separator, int maxFields = 0,
                                    bool replaceTabs = false, char quote = '\0');
std::vector<std::string> SorFelbont(std::string_view line, std::string_view separator,
                                    int maxFields = 0, bool replaceTabs = false, char quote = '\0');

// Parses a decimal number with "." as separator; exponents are accepted, surrounding blanks
// ignored; anything else (also "nan" and "inf") throws EConvertError.
double PontStrToFloat(std::string_view text);
// The same without throwing.
bool TryPontStrToFloat(std::string_view text, double& value);

// A signed integer in decimal (surrounding blanks ignored, optional sign).
bool TryStrToInt64(std::string_view text, int64_t& value);
bool TryStrToInt(std::string_view text, int32_t& value);
// As TryStrToInt, throwing EConvertError with a message naming the text.
int32_t StrToInt(std::string_view text);

// General format, up to 15 significant digits, "." as separator.
std::string PontFloatToStr(double value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed };
// precision: significant digits (general, exponent); digits: decimals (fixed) or the least
// number of exponent digits (exponent).
std::string PontFloatToStrF(double value, TFloatFormat format, int precision, int digits);

// The shortest text that reads back to the same double ("." separator).
std::string ShortestFloatText(double value);
// The value rounded to 15 significant digits, without trailing zeros: a value computed from
// decimal data (a code times its factor) without the noise of its last bits, 159.456 rather
// than 159.45600000000002.
std::string DecimalText(double value);

// Case-insensitive ASCII comparisons.
bool SameTextAscii(std::string_view a, std::string_view b);
bool ContainsTextAscii(std::string_view haystack, std::string_view needle);
std::string UpperAscii(std::string_view s);

// Round half to even.
double RoundHalfEven(double v);

// Hexadecimal digits only (no prefix, no sign) up to 0xFFFFFFFF.
bool TryHexToUInt32(std::string_view digits, uint32_t& value);

}  // namespace tavlon
