// Fuzzes the reading of a .dim units file: the input is the bytes of the file in any encoding.
// Reading must give at most the rules a file may hold, each with an old unit, and every key
// the rules are read from must read the same through the one reading of the file as through
// the INI file's own reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "recordwindow/DimFrm.h"
#include "support/KxIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon;
  static const std::string path = [] {
    static const std::string p =
        ScratchDir() + "/tavlon-fuzz-dim-" + std::to_string(getpid()) + ".dim";
    std::atexit([] { std::remove(p.c_str()); });
    return p;
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<TDimRule> rules;
  const std::string message = LoadDimFile(path, rules);
  if (rules.size() > static_cast<size_t>(kMaxDimRules)) __builtin_trap();
  for (const TDimRule& r : rules)
    if (r.RegiDim.empty()) __builtin_trap();
  if (message.empty() && rules.size() < static_cast<size_t>(kMaxDimRules)) {
    // The rules stop at the first rule without an old unit.
    const TIniIndex index(path);
    if (!index.ReadString("Unit", "OldUnit" + std::to_string(rules.size() + 1), "").empty())
      __builtin_trap();
  }
  // The index answers as the file's own reads: the first rules' keys, and the sections'.
  const TIniIndex index(path);
  TKxIniFileW file(path);
  std::vector<std::string> sections, keys;
  file.ReadSections(sections);
  sections.push_back("Unit");
  for (size_t i = 0; i < sections.size() && i < 6; ++i) {
    file.ReadSection(sections[i], keys);
    keys.push_back("OldUnit1");
    keys.push_back("Multi1");
    for (size_t j = 0; j < keys.size() && j < 6; ++j) {
      if (index.ReadString(sections[i], keys[j], "\x01") !=
          file.ReadString(sections[i], keys[j], "\x01"))
        __builtin_trap();
    }
  }
  return 0;
}
