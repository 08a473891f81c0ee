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

// A measured value as the value boxes and read-outs show it: like ErtekSzoveg, but with at
// least four significant digits for small values (0.001234 reads "0.001234", not "0"), and the
// unit after a blank when there is one ("70.71 V").
// With a scale (the curve's range), a value below a ten-millionth of it is rounding noise of 0
// and reads "0".
std::string MeasuredText(double value, std::string_view unit = {}, double scale = 0);

// The unit of a measurement of the two-curve types from the voltage's and the current's units:
// W, var, VA (with k, M, G) for power from V/kV and A/kA, Ω for impedance; otherwise the product
// "u·i" or the quotient "u/i". For the one-curve types the curve's own unit (u).
std::string MeasuredUnit(int merTip, std::string_view u, std::string_view i);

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
