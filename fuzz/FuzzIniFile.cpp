// Fuzzes the INI files' reader and writer: the input is the bytes of an INI file in any
// encoding. Every read must work, and a value written must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "support/KxIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon;
  static const std::string path = [] {
    static const std::string p =
        ScratchDir() + "/tavlon-fuzz-ini-" + std::to_string(getpid()) + ".ini";
    std::atexit([] { std::remove(p.c_str()); });
    return p;
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TKxIniFileW ini(path);
  std::vector<std::string> sections, keys;
  ini.ReadSections(sections);
  // Every read reads the whole file, so a few sections and keys are enough.
  for (size_t i = 0; i < sections.size() && i < 8; ++i) {
    const std::string& s = sections[i];
    ini.ReadSection(s, keys);
    for (size_t j = 0; j < keys.size() && j < 8; ++j) {
      const std::string& k = keys[j];
      (void)ini.ReadInteger(s, k, 0);
      (void)ini.ReadFloat(s, k, 0);
      (void)ini.ReadDateTime(s, k, 0);
      TByteStream stream;
      (void)ini.ReadBinaryStream(s, k, stream);
    }
  }
  const std::string section = sections.empty() ? std::string("Fuzz") : sections.front();
  ini.WriteString(section, "FuzzKey", "value");
  if (ini.ReadString(section, "fuzzkey", "") != "value") __builtin_trap();
  ini.EraseSectionKeys(section);
  if (ini.SectionExists(section)) __builtin_trap();
  return 0;
}
