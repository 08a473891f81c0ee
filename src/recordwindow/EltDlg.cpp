/*
 * Checks the small dialogs' fields with a per-key filter and with parsers run on OK. Each parser
 * returns "" on success or a translated message, and writes its output value only on success.
 */
#include "recordwindow/EltDlg.h"

#include <cstdlib>

#include "support/ExceptionW.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

bool EltolasKeyAccepted(const std::string& text, char key) {
  const auto k = static_cast<unsigned char>(key);
  // The caret position is not considered: a sign is refused anywhere once the text holds one, and
  // is accepted after digits.
  if (key == '+' || key == '-')
    return text.find('+') == std::string::npos && text.find('-') == std::string::npos;
  // Control keys such as backspace pass.
  if (k < 32) return true;
  if (k <= '/' || k > '9') return false;
  return true;
}

std::string IdoMezoErtek(const std::string& text, int& value) {
  int32_t v = 0;
  // The text is trimmed before parsing.
  if (!TryStrToInt(Trim(text), v))
    return FormatMessageText(Tr("'%s' is not a valid integer value"), {text});
  value = v;
  return std::string();
}

std::string EltolasErtek(const std::string& text, int& value) {
  int v = 0;
  std::string error = IdoMezoErtek(text, v);
  if (!error.empty()) return error;
  // The value is widened so that abs cannot overflow; 10000 passes and 10001 is refused.
  if (std::abs(static_cast<long long>(v)) > 10000) return Tr("Invalid numeric input");
  value = v;
  return std::string();
}

std::string KezdVegEllenoriz(int begin, int end) {
  // The value is widened so that begin + 100 cannot overflow. Begin 0 with end 100 passes; end 99
  // fails.
  if (static_cast<long long>(end) < static_cast<long long>(begin) + 100)
    return Tr("End time is too small.");
  return std::string();
}

}  // namespace tavlon
