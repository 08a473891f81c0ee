/*
 * Turns the raw bytes of a text file into UTF-8 and back, splits decoded text into lines, and
 * compares or folds names without regard to case. Decoding picks the encoding from a byte-order
 * mark first, then UTF-8 validity, then legacy detection. Single-byte legacy pages go through two
 * lookup tables built on first use, one from each byte to a code point and one back. Undefined
 * bytes therefore survive a load and a save. SameTextNoCase and FoldTextCase share one FoldCase,
 * which keeps the two in agreement.
 */
#include "support/TextFileCodec.h"

#include <array>
#include <cstdint>
#include <unordered_map>

#include "support/StepCounts.h"
#include "support/TextDecoding.h"

namespace tavlon {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Keeps each valid sequence as its own bytes. Each byte that starts no valid sequence becomes one
// U+FFFD, which takes three bytes, so the output can be longer than the input.
std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t start = pos;
    uint32_t cp = 0;
    if (NextUtf8CodePoint(s, pos, cp)) {
      out.append(s.substr(start, pos - start));
    } else {
      AppendUtf8(out, kReplacement);
      ++pos;
    }
  }
  return out;
}

std::string DecodeUtf16(std::string_view s, bool bigEndian) {
  std::string out;
  out.reserve(s.size());
  const size_t units = s.size() / 2;  // an odd last byte is dropped
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(s[2 * i]);
    const auto b = static_cast<unsigned char>(s[2 * i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = unit(i);
    // A high surrogate followed by a low one joins into a single code point: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high surrogate that is last or has no low
    // partner, and any lone low surrogate, falls through to U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const uint32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = kReplacement;
    AppendUtf8(out, u);
  }
  return out;
}

// Reverses the pairing in DecodeUtf16. U+1F600 minus 0x10000 is 0xF600, which gives the units D83D
// and DE00. Code points below 0x10000 go out as one unit, high byte first only for big endian.
void AppendUtf16(std::string& out, uint32_t cp, bool bigEndian) {
  auto put = [&](uint32_t u) {
    const auto hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  if (cp >= 0x10000) {
    cp -= 0x10000;
    put(0xD800 + (cp >> 10));
    put(0xDC00 + (cp & 0x3FF));
  } else {
    put(cp);
  }
}

// One table per direction for each single-byte legacy code page, made when first needed.
struct TLegacyTables {
  std::array<std::string, 256> ToUtf8;
  std::unordered_map<uint32_t, char> FromCodePoint;

  // ASCII bytes map to themselves. Every other byte is decoded alone and kept only when it yields
  // exactly one code point other than U+FFFD. emplace never overwrites, so if two bytes reach the
  // same code point, encoding uses the lower byte.
  explicit TLegacyTables(TCodePage page) {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      std::string utf8 = b < 0x80 ? std::string(1, c) : DecodeFrom(std::string_view(&c, 1), page);
      size_t pos = 0;
      uint32_t cp = 0;
      if (utf8.empty() || !NextUtf8CodePoint(utf8, pos, cp) || pos != utf8.size() ||
          cp == kReplacement) {
        // Undefined in the code page: keep the byte as the code point of the same number.
        cp = static_cast<uint32_t>(b);
        utf8.clear();
        AppendUtf8(utf8, cp);
      }
      ToUtf8[static_cast<size_t>(b)] = utf8;
      FromCodePoint.emplace(cp, c);
    }
  }
};

bool SingleByte(TCodePage page) {
  return page == TCodePage::Windows1250 || page == TCodePage::Windows1251 ||
         page == TCodePage::Windows1252;
}

// All three tables are built together on the first call; function-local statics are initialised
// once, even across threads. Any page other than 1251 and 1252 gets the Windows-1250 table, so
// callers test SingleByte first.
const TLegacyTables& LegacyTables(TCodePage page) {
  static const TLegacyTables w1250(TCodePage::Windows1250), w1251(TCodePage::Windows1251),
      w1252(TCodePage::Windows1252);
  switch (page) {
    case TCodePage::Windows1251:
      return w1251;
    case TCodePage::Windows1252:
      return w1252;
    default:
      return w1250;
  }
}

// Folds capitals by fixed offsets: ASCII, Latin-1 (0xD7 is the multiplication sign) and Greek
// (0x3A2 skipped) by +32, Cyrillic А–Я by +32 and Ѐ–Џ by +80. In Latin Extended-A, capitals are
// even except in 0x139–0x148 and 0x179–0x17E, so Ā 0x100 becomes 0x101 and Ĺ 0x139 becomes 0x13A.
// Ÿ becomes ÿ 0xFF. Every result keeps the UTF-8 length of its input.
uint32_t FoldCase(uint32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x178) return 0xFF;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

std::string DecodeTextFile(std::string_view bytes, TTextEncoding* encoding, TCodePage* legacy) {
  TTextEncoding found;
  std::string text;
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    found = TTextEncoding::Utf16Le;
    text = DecodeUtf16(bytes.substr(2), false);
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    found = TTextEncoding::Utf16Be;
    text = DecodeUtf16(bytes.substr(2), true);
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    found = TTextEncoding::Utf8Bom;
    text = SanitizeUtf8(bytes.substr(3));
  } else if (IsValidUtf8(bytes)) {
    found = TTextEncoding::Utf8;
    text.assign(bytes);
  } else {
    found = TTextEncoding::Legacy;
    // `legacy` is written only in this branch, so for the other encodings it keeps whatever the
    // caller put there. The table turns undefined bytes into the code point of the same number;
    // GB18030 goes through DecodeFrom instead.
    const TCodePage page = DetectLegacyCodePage(bytes);
    if (legacy) *legacy = page;
    if (SingleByte(page)) {
      const TLegacyTables& t = LegacyTables(page);
      text.reserve(bytes.size() + bytes.size() / 4);
      for (char c : bytes) text += t.ToUtf8[static_cast<unsigned char>(c)];
    } else {
      text = DecodeFrom(bytes, page);
    }
  }
  if (encoding) *encoding = found;
  return text;
}

bool EncodeTextFile(std::string_view utf8, TTextEncoding encoding, std::string& out,
                    TCodePage legacy) {
  std::string result;
  switch (encoding) {
    case TTextEncoding::Utf8Bom:
      result = "\xEF\xBB\xBF";
      [[fallthrough]];
    case TTextEncoding::Utf8:
      result.append(utf8);
      break;
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: {
      const bool be = encoding == TTextEncoding::Utf16Be;
      result = be ? "\xFE\xFF" : "\xFF\xFE";
      result.reserve(2 + utf8.size() * 2);
      // A byte that starts no valid sequence is written as U+FFFD and skipped on its own, so this
      // branch never fails.
      size_t pos = 0;
      while (pos < utf8.size()) {
        uint32_t cp = 0;
        if (!NextUtf8CodePoint(utf8, pos, cp)) {
          cp = kReplacement;
          ++pos;
        }
        AppendUtf16(result, cp, be);
      }
      break;
    }
    case TTextEncoding::Legacy: {
      // EncodeTo writes '?' for anything the page cannot hold. Decoding the result and comparing
      // it with the input therefore catches any loss.
      if (!SingleByte(legacy)) {
        result = EncodeTo(utf8, legacy);
        if (DecodeFrom(result, legacy) != utf8) return false;
        break;
      }
      // Invalid UTF-8 or a code point missing from the table fails the whole call. A code point
      // 0x80–0xFF that decoding produced for an undefined byte maps back to that same byte.
      const TLegacyTables& t = LegacyTables(legacy);
      result.reserve(utf8.size());
      size_t pos = 0;
      while (pos < utf8.size()) {
        uint32_t cp = 0;
        if (!NextUtf8CodePoint(utf8, pos, cp)) return false;
        auto it = t.FromCodePoint.find(cp);
        if (it == t.FromCodePoint.end()) return false;
        result += it->second;
      }
      break;
    }
  }
  // out is assigned only here, so every false return leaves it untouched.
  out = std::move(result);
  return true;
}

// A CR directly followed by LF ends one line, not two: "a\r\n\r\nb" gives "a", "", "b". The views
// point into text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  CountSteps(TStep::NameCompare);
  // Folding keeps the length of every sequence, so texts of different lengths differ.
  if (a.size() != b.size()) return false;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      // Names share long prefixes ("Public Analog_Channel_#"), so equal bytes go first.
      if (ca != cb && FoldCase(ca) != FoldCase(cb)) return false;
      ++i;
      ++j;
      continue;
    }
    // Beyond ASCII, each side decodes its own code point. If either side is invalid, both must be
    // invalid with equal bytes, and then one byte is skipped on each side. Since folding keeps
    // lengths, equal folds mean i and j advance alike.
    uint32_t pa = 0, pb = 0;
    const bool va = NextUtf8CodePoint(a, i, pa), vb = NextUtf8CodePoint(b, j, pb);
    if (!va || !vb) {
      if (va != vb || ca != cb) return false;
      ++i;
      ++j;
      continue;
    }
    if (FoldCase(pa) != FoldCase(pb)) return false;
  }
  return i == a.size() && j == b.size();
}

std::string FoldTextCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(FoldCase(c));
      ++i;
      continue;
    }
    uint32_t cp = 0;
    if (NextUtf8CodePoint(text, i, cp)) {
      AppendUtf8(out, FoldCase(cp));
    } else {
      out += static_cast<char>(c);  // compared as it is, as SameTextNoCase does
      ++i;
    }
  }
  return out;
}

}  // namespace tavlon
