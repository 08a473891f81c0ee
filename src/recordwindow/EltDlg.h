// The input rules of the small record-settings dialogs: the trigger shift ("Shift Curve"),
// the window range ("Window Parameters") and the station name ("Set Station Name").
#pragma once

#include <string>

namespace tavlon {

// The shift and time fields: digits and control keys pass; "+" and "-" only while the text
// holds neither; other characters from the blank to "/" and everything above "9" are dropped.
bool EltolasKeyAccepted(const std::string& text, char key);
// The station name and device ID fields drop the comma.
inline bool AllomasKeyAccepted(char key) {
  return key != ',';
}

// The shift field on OK: "" with the value (whole ms, at most ±10000), else the message.
std::string EltolasErtek(const std::string& text, int& value);
// A time field of the window range on OK: "" with the value, else the message.
std::string IdoMezoErtek(const std::string& text, int& value);
// The window range on OK: "" when the end is at least the begin + 100, else the message.
std::string KezdVegEllenoriz(int begin, int end);

}  // namespace tavlon
