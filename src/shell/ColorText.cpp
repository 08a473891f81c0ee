/*
 * Converts colours to and from settings text through a fixed name table. Writing prefers a table
 * name and otherwise gives a "$" hex pattern. Reading tries a table name, then "$" hex, then plain
 * decimal.
 */
#include "shell/ColorText.h"

#include <cstdio>

#include "support/TextHelpers.h"

namespace tavlon {

namespace {

struct TColorName {
  const char* Name;
  TColor Value;
};

const TColorName kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
};

}  // namespace

std::string ColorToString(TColor color) {
  for (const TColorName& c : kColorNames)
    if (c.Value == color) return c.Name;
  char buf[16];
  // An unnamed colour is written as its 32-bit pattern, so a negative TColor such as -1 gives
  // "$FFFFFFFF", which the "$" branch of TryStringToColor reads back to the same bits.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<uint32_t>(color));
  return buf;
}

bool TryStringToColor(std::string_view text, TColor& color) {
  text = TrimView(text);
  for (const TColorName& c : kColorNames) {
    // Names are checked before the "$" and decimal forms, ignoring letter case, after the text is
    // trimmed.
    if (SameTextAscii(text, c.Name)) {
      color = c.Value;
      return true;
    }
  }
  if (!text.empty() && text[0] == '$') {
    const std::string_view digits = text.substr(1);
    uint32_t v = 0;
    if (!TryHexToUInt32(digits, v)) return false;
    color = static_cast<TColor>(v);
    return true;
  }
  // Plain decimal is the last form tried; text that fails it leaves color unchanged and returns
  // false.
  int32_t v = 0;
  if (!TryStrToInt(text, v)) return false;
  color = v;
  return true;
}

}  // namespace tavlon
