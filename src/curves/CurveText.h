// Texts of curve values and names as the user sees them: the value format "0.##" in the user's
// locale, and the case-insensitive comparison of channel names and units.
#pragma once

#include <string>
#include <string_view>

namespace tavlon {

// The value with at least one integer digit and at most two decimals, rounded half away from
// zero on its 15-digit decimal form (so 1.005 reads 1.01, as typed), trailing zeros and a
// trailing separator dropped, no thousands separator, the locale's decimal separator. A value
// that rounds to zero reads "0" without a sign.
std::string ErtekSzoveg(double value);

// The value in the general format with 7 significant digits (exponent form "E" for very large or
// small values, with a blank before the "E"), the locale's decimal separator and the locale's
// thousands separator between every three integer digits: 12345.5 reads "12 345.5" with a blank
// as separator.
std::string SzamCsoportos(double value);

// Case-insensitive equality of two UTF-8 texts. Folds ASCII, the Latin-1 and Latin Extended-A
// letters (the accented letters of the recorders' languages), basic Greek and Cyrillic; bytes
// that are not valid UTF-8 compare as they are.
bool SameTextUtf8(std::string_view a, std::string_view b);

}  // namespace tavlon
