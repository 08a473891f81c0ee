/*
 * Tests names case-insensitively against every curve of a collection, and makes a free name by
 * cutting the name by UTF-8 characters and appending the first counter that no curve has.
 */
#include "recordwindow/CurveNames.h"

#include "curves/ZirCurves.h"
#include "support/TextFileCodec.h"

namespace tavlon {

bool FindCurveName(const TZirCurves& curves, const std::string& name) {
  for (int i = 0; i < curves.Count(); ++i)
    if (SameTextNoCase(curves.Items(i).Name(), name)) return true;
  return false;
}

std::string CutCharacters(const std::string& text, size_t n) {
  size_t pos = 0;
  for (size_t count = 0; pos < text.size() && count < n; ++count) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(0, pos);
}

std::string SetUniqueName(const TZirCurves& curves, const std::string& name, size_t maxLength) {
  if (!FindCurveName(curves, name)) return name;
  for (long n = 0;; ++n) {
    const std::string digits = std::to_string(n);
    // With maxLength 3 and n 10, two characters of the name stay; a counter longer than maxLength
    // leaves none.
    const size_t room = maxLength > digits.size() ? maxLength - digits.size() : 0;
    std::string candidate = CutCharacters(name, room) + digits;
    if (!FindCurveName(curves, candidate)) return candidate;
  }
}

}  // namespace tavlon
