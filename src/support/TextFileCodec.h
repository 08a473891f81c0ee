// Whole text files in the encodings the program meets (UTF-16 and UTF-8 with a byte-order
// mark, UTF-8 without one, the legacy 8-bit code page) decoded to and encoded from UTF-8, the
// line splitter for them, and the case-insensitive comparison of section and key names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/TextDecoding.h"

namespace tavlon {

enum class TTextEncoding { Legacy, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// Decodes the bytes of a text file to UTF-8 and tells which encoding they were in. A
// byte-order mark decides UTF-16 (little or big endian) or UTF-8; without one, valid UTF-8 is
// taken as it is and anything else as a legacy code page, detected over the whole file
// (`legacy` receives it). Never fails: an odd last byte of UTF-16 is dropped, a lone surrogate
// or a bad sequence after a UTF-8 mark becomes U+FFFD, and a byte that a single-byte code page
// leaves undefined becomes the code point of the same number, so that no byte is silently lost.
std::string DecodeTextFile(std::string_view bytes, TTextEncoding* encoding = nullptr,
                           TCodePage* legacy = nullptr);

// Encodes UTF-8 text with the byte-order mark of the encoding (Legacy: in the code page
// `legacy`). False (and out unchanged) when the legacy code page cannot hold a character of
// the text.
bool EncodeTextFile(std::string_view utf8, TTextEncoding encoding, std::string& out,
                    TCodePage legacy = LegacyCodePage());

// Splits text into lines at CR LF, LF or CR; a final line break does not start an empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Compares two UTF-8 texts without regard to case: the letters of the Latin, Greek and
// Cyrillic alphabets fold to their small forms. Bytes that are no valid UTF-8 compare as they
// are.
bool SameTextNoCase(std::string_view a, std::string_view b);
// The text with every letter folded as SameTextNoCase folds it: two texts are the same for
// SameTextNoCase when their folded forms are equal, so a folded name can key a map.
std::string FoldTextCase(std::string_view text);

}  // namespace tavlon
