// The user's locale conventions for texts shown on screen: decimal and thousands separators,
// date and time patterns, the two-digit-year window. Record files never use these (they always
// write "." as the decimal separator).
#pragma once

#include <string>
#include <string_view>

namespace tavlon {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  // Patterns: d dd m mm yy yyyy for dates, h hh n nn s ss zzz for times; other characters are
  // copied as they are, and "/" and ":" stand for the separators above.
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  int TwoDigitYearCenturyWindow = 50;
};

// The settings in force. The programs fill them from the system locale at start-up.
TFormatSettings& FormatSettings();

// Reads LC_NUMERIC and LC_TIME of the C library (after setlocale(LC_ALL, "")).
void LoadFormatSettingsFromSystem();

// A number as the user types it: the locale's decimal separator and no other, no thousands
// separators; blanks around it are ignored.
bool TryLocaleStrToFloat(std::string_view text, double& value);
// The key filter of a field for a number: digits, one sign ('+' or '-', refused when the text
// holds either), one decimal separator of the locale, and control keys.
bool LocaleNumberKeyAccepted(const std::string& text, char key);
// A number in the shortest form with the locale's decimal separator.
std::string LocaleFloatToStr(double value);

// Formats a date and time with a pattern of the kind above.
std::string FormatDateTimePattern(const std::string& pattern, int year, int month, int day,
                                  int hour, int minute, int second, int millisecond);

}  // namespace tavlon
