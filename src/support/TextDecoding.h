// Character decoding of record files: UTF-16 with a byte-order mark, UTF-8 when the bytes are
// valid UTF-8, else a legacy code page detected over the whole text (GB18030, Windows-1251,
// Windows-1252 or Windows-1250), or the settings' legacy code page when detection is not
// confident. Everything inside the program is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlon {

bool IsValidUtf8(std::string_view bytes);
// Reads the code point at pos and moves past it; false (pos unchanged) when the bytes there
// are no valid UTF-8 (overlong forms and surrogates included).
bool NextUtf8CodePoint(std::string_view s, size_t& pos, uint32_t& cp);

enum class TCodePage : uint8_t {
  Utf8,
  Utf16LE,
  Utf16BE,
  Windows1250,
  Windows1251,
  Windows1252,
  Gb18030,
};
// "UTF-8", "UTF-16LE", "UTF-16BE", "windows-1250", "windows-1251", "windows-1252", "GB18030".
const char* CodePageName(TCodePage cp);
// By name, without regard to case ("cp1251" and "gbk" are understood too).
bool CodePageFromName(std::string_view name, TCodePage& cp);
// The legacy code pages a user can choose as the fallback.
inline constexpr TCodePage kLegacyCodePages[] = {TCodePage::Windows1250, TCodePage::Windows1251,
                                                 TCodePage::Windows1252, TCodePage::Gb18030};

// The fallback for text that is neither UTF-8 nor recognised: the settings' choice,
// Windows-1250 until set.
TCodePage LegacyCodePage();
void SetLegacyCodePage(TCodePage cp);

// The legacy code page of text that is not UTF-8: detected from the structure of its bytes
// and their statistics, else LegacyCodePage().
TCodePage DetectLegacyCodePage(std::string_view bytes);

// Text in a code page to UTF-8 (undecodable bytes become U+FFFD), and back ('?' for what the
// code page cannot hold).
std::string DecodeFrom(std::string_view bytes, TCodePage cp);
std::string EncodeTo(std::string_view utf8, TCodePage cp);
// The same with LegacyCodePage().
std::string LegacyToUtf8(std::string_view bytes);
std::string Utf8ToLegacy(std::string_view utf8);

// The encoding of a file's text: UTF-16 by its byte-order mark, UTF-8 when valid (with or
// without a byte-order mark), else the detected legacy code page.
TCodePage DetectCodePage(std::string_view bytes);
// The text as UTF-8 (without a byte-order mark); `used` receives the encoding it was in.
std::string DecodeText(std::string_view bytes, TCodePage* used = nullptr);

}  // namespace tavlon
