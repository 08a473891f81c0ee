// Character decoding of record files: UTF-8 when the bytes are valid UTF-8, else the legacy
// 8-bit code page. Everything inside the program is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlon {

bool IsValidUtf8(std::string_view bytes);
// Reads the code point at pos and moves past it; false (pos unchanged) when the bytes there
// are no valid UTF-8 (overlong forms and surrogates included).
bool NextUtf8CodePoint(std::string_view s, size_t& pos, uint32_t& cp);

// The 8-bit code page that stands in for the system code page of the recorders' PCs.
const char* LegacyCodePage();

// Converts 8-bit text of the legacy code page to UTF-8 (undecodable bytes become U+FFFD).
std::string LegacyToUtf8(std::string_view bytes);
// Converts UTF-8 to the legacy code page ('?' for what it cannot hold).
std::string Utf8ToLegacy(std::string_view utf8);

// UTF-8 as is (without a byte-order mark) when valid, else decoded from the legacy code page.
std::string DecodeText(std::string_view bytes);

}  // namespace tavlon
