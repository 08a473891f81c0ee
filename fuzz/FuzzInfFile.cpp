// Fuzzes the INF store's parser: the input is the bytes of an INF file in any encoding. The
// store must read, change and write back without trouble, and its file image must parse to
// itself.
#include <cstdint>
#include <string>
#include <vector>

#include "records/KxInfFile.h"
#include "support/TextFileCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = DecodeTextFile(bytes);
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);

  TKxInfFileW inf("");
  inf.SetStrings(lines);
  std::vector<std::string> sections, names, values, image, again;
  inf.ReadSections(sections);
  // Every lookup scans the store, so a few sections and names are enough for the reads.
  for (size_t i = 0; i < sections.size() && i < 32; ++i) {
    const std::string& s = sections[i];
    inf.ReadSection(s, names);
    inf.ReadSectionValues(s, values);
    for (size_t j = 0; j < names.size() && j < 32; ++j) {
      const std::string& n = names[j];
      (void)inf.ReadInteger(s, n, 0);
      (void)inf.ReadFloat(s, n, 0);
      (void)inf.ReadBool(s, n, false);
    }
  }
  if (!sections.empty()) {
    inf.WriteString(sections.front(), "Fuzz", bytes.substr(0, 16));
    if (inf.ReadString(sections.front(), "fuzz", "\x01") == "\x01") __builtin_trap();
    inf.DeleteKey(sections.back(), names.empty() ? "" : names.front());
  }
  inf.GetStrings(image);
  inf.SetStrings(image);
  inf.GetStrings(again);
  if (again != image) __builtin_trap();
  return 0;
}
