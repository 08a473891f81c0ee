// Message catalogues (.mo files) written by the tests: the entries as given, with a header
// naming the charset.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tavlon::test {

inline std::string MoBytes(std::vector<std::pair<std::string, std::string>> entries,
                           const std::string& charset = "UTF-8") {
  // The charset header entry is inserted first, under an empty original, and n counts it.
  entries.insert(entries.begin(), {"", "Content-Type: text/plain; charset=" + charset + "\n"});
  const uint32_t n = static_cast<uint32_t>(entries.size());
  // The buffer starts as a 28-byte zeroed header followed by two tables of n 8-byte entries. The
  // header fields at 4, 20 and 24 are never set and stay zero.
  std::string out(28 + 16 * size_t{n}, '\0');
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  // Every field, the magic number included, is copied in the host's byte order.
  put(0, 0x950412de);
  put(8, n);
  put(12, 28);
  // The table of originals starts at 28 and the table of translations at 28 + 8n. With n = 2 these
  // are 28 and 44, and the strings begin at 60.
  put(16, 28 + 8 * n);
  for (uint32_t i = 0; i < n; ++i) {
    for (int side = 0; side < 2; ++side) {
      const std::string& s = side == 0 ? entries[i].first : entries[i].second;
      // Each table entry holds a length and then an offset. The offset is out.size() before the
      // string is appended, and each string is followed by a NUL that its length does not count.
      put(28 + 8 * size_t{side == 0 ? i : n + i}, static_cast<uint32_t>(s.size()));
      put(32 + 8 * size_t{side == 0 ? i : n + i}, static_cast<uint32_t>(out.size()));
      out += s;
      out += '\0';
    }
  }
  return out;
}

}  // namespace tavlon::test
