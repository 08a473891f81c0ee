// The texts of the About box: the program's version in four numbers and the lines of the
// scrolling credits, whose sixth line carries the version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlon {

// "0.1.0" -> "0.1.0.0": the numbers of the version, padded with zeros (or cut) to four.
std::string FourPartVersion(std::string_view version);

// The credits in the codes of the credits scroller; line 6 is "^C" + "Version:" (translated)
// + " " + version.
std::vector<std::string> CreditsLines(const std::string& version);

inline constexpr size_t kCreditsVersionLine = 5;

}  // namespace tavlon
