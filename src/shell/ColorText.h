// Colours as the settings file writes them: a name of the colour table, or "$" and eight
// hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlon {

// 0x00BBGGRR: red in the low byte.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// The name when the colour is in the table, else "$" and 8 upper-case hexadecimal digits.
std::string ColorToString(TColor color);
// A name of the table (any letter case), "$" and up to 8 hexadecimal digits, or a decimal
// integer; false for anything else.
bool TryStringToColor(std::string_view text, TColor& color);

}  // namespace tavlon
