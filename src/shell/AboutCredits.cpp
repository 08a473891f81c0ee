/*
 * Builds the About box texts: the version reduced to exactly four non-negative numbers, and the
 * credits lines with the translated version written into the empty line reserved for it.
 */
#include "shell/AboutCredits.h"

#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

std::string FourPartVersion(std::string_view version) {
  std::vector<std::string> parts = SorFelbont(version, '.');
  // resize drops every part past the fourth and adds empty parts up to four, so "1.2" yields four
  // parts.
  parts.resize(4);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '.';
    int32_t n = 0;
    // A part that TryStrToInt rejects, or that is negative, is written as "0".
    out += TryStrToInt(parts[i], n) && n >= 0 ? std::to_string(n) : "0";
  }
  return out;
}

std::vector<std::string> CreditsLines(const std::string& version) {
  std::vector<std::string> lines = {
      "^C^B^4Tavlon",
      "^CDisturbance record evaluator",
      "^CCOMTRADE (IEEE C37.111) and ZAV records",
      "",
      "^C^IA Velmora program",
      "",  // the version
      "",
      "^C^BDevelopment",
      "^CThe Tavlon team",
      "",
      "^C^BBuilt with",
      "^CQt 6, The Qt Company and contributors",
      "^CGoogleTest and Google Benchmark",
      "^Cnlohmann/json (tavlon-cli)",
      "",
      "^C^BThanks",
      "^CThe comtrade-rs and python-comtrade projects",
      "^Cfor their sample records",
      "",
      "",
  };
  // Overwrites the empty placeholder; the list above must keep at least kCreditsVersionLine + 1
  // lines for this index to stay in range.
  lines[kCreditsVersionLine] = "^C" + Tr("Version:") + " " + version;
  return lines;
}

}  // namespace tavlon
