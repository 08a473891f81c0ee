#include "support/TextDecoding.h"

#include <iconv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

namespace tavlon {

bool NextUtf8CodePoint(std::string_view s, size_t& pos, uint32_t& cp) {
  const auto c = static_cast<unsigned char>(s[pos]);
  if (c < 0x80) {
    cp = c;
    ++pos;
    return true;
  }
  size_t n;
  if ((c & 0xE0) == 0xC0) {
    n = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 3;
    cp = c & 0x07;
  } else {
    return false;
  }
  if (s.size() - pos <= n) return false;
  for (size_t i = 1; i <= n; ++i) {
    const auto t = static_cast<unsigned char>(s[pos + i]);
    if ((t & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (t & 0x3F);
  }
  if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
      cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return false;
  pos += n + 1;
  return true;
}

bool IsValidUtf8(std::string_view s) {
  size_t pos = 0;
  uint32_t cp;
  while (pos < s.size()) {
    // Plain ASCII runs need no decoding.
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      continue;
    }
    if (!NextUtf8CodePoint(s, pos, cp)) return false;
  }
  return true;
}

namespace {

std::atomic<TCodePage> gLegacyCodePage{TCodePage::Windows1250};

const char* IconvName(TCodePage cp) {
  switch (cp) {
    case TCodePage::Utf8:
      return "UTF-8";
    case TCodePage::Utf16LE:
      return "UTF-16LE";
    case TCodePage::Utf16BE:
      return "UTF-16BE";
    case TCodePage::Windows1250:
      return "WINDOWS-1250";
    case TCodePage::Windows1251:
      return "WINDOWS-1251";
    case TCodePage::Windows1252:
      return "WINDOWS-1252";
    case TCodePage::Gb18030:
      return "GB18030";
  }
  return "UTF-8";
}

std::string Convert(std::string_view in, const char* to, const char* from, const char* bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[4096];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An undecodable or incomplete sequence: replace one byte and go on.
      out += bad;
      ++src;
      --srcLeft;
    }
  }
  iconv_close(cd);
  return out;
}

bool High(unsigned char c) {
  return c >= 0x80;
}
bool AsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Chinese text in GB18030 (or its subsets GBK and GB2312): every byte above ASCII is part of a
// valid two- or four-byte character, and most two-byte characters are common Hanzi (first byte
// B0..D7) or punctuation (A1..A9), with second bytes A1..FE. Cyrillic or Latin text read the
// same way breaks the byte structure, lands on the rare Hanzi, or pairs a letter with ASCII.
bool LooksLikeGb18030(std::string_view s) {
  size_t pairs = 0, common = 0;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!High(c)) {
      ++i;
      continue;
    }
    if (c == 0x80 || c == 0xFF || i + 1 >= s.size()) return false;
    const auto t = static_cast<unsigned char>(s[i + 1]);
    if (t >= 0x30 && t <= 0x39) {
      // Four bytes: lead, digit, 0x81..0xFE, digit.
      if (i + 3 >= s.size()) return false;
      const auto u = static_cast<unsigned char>(s[i + 2]);
      const auto v = static_cast<unsigned char>(s[i + 3]);
      if (u < 0x81 || u > 0xFE || v < 0x30 || v > 0x39) return false;
      i += 4;
      continue;
    }
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
    ++pairs;
    // GB2312's rows: second bytes A1..FE (the lower ones are GBK's rare extensions).
    if (((c >= 0xB0 && c <= 0xD7) || (c >= 0xA1 && c <= 0xA9)) && t >= 0xA1) ++common;
    i += 2;
  }
  return pairs > 0 && common * 10 >= pairs * 6;
}

// Cyrillic text in Windows-1251: the bytes above ASCII are nearly all letters (0xC0..0xFF,
// Ё and ё), and they form words of their own; in Latin text such bytes sit inside words
// among ASCII letters. The runs of bytes above ASCII tell the two apart.
struct TRunStats {
  size_t High = 0, Letters = 0, Runs = 0, Embedded = 0;
};

TRunStats RunStats(std::string_view s) {
  TRunStats r;
  for (size_t i = 0; i < s.size();) {
    if (!High(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    size_t j = i;
    for (; j < s.size() && High(static_cast<unsigned char>(s[j])); ++j) {
      const auto c = static_cast<unsigned char>(s[j]);
      ++r.High;
      if (c >= 0xC0 || c == 0xA8 || c == 0xB8) ++r.Letters;
    }
    ++r.Runs;
    if ((i > 0 && AsciiLetter(static_cast<unsigned char>(s[i - 1]))) ||
        (j < s.size() && AsciiLetter(static_cast<unsigned char>(s[j]))))
      ++r.Embedded;
    i = j;
  }
  return r;
}

bool LooksLikeWindows1251(const TRunStats& r) {
  // Words, not lone letters: an accented letter standing alone is no evidence of a script.
  return r.High >= 2 * r.Runs && r.Runs > 0 && r.Letters * 10 >= r.High * 8 &&
         r.Embedded * 5 <= r.Runs;
}

// Letters with accents inside words of ASCII letters: a Latin script.
bool LooksLatin(const TRunStats& r) {
  return r.Runs > 0 && r.Embedded * 2 >= r.Runs;
}

// Latin text: Windows-1252 (Western) or Windows-1250 (Central European) as the statistics of
// ICU's detector tell them apart; nothing when they do not.
bool LatinByStatistics(std::string_view s, TCodePage& cp) {
  UErrorCode status = U_ZERO_ERROR;
  // One detector per thread: opening one costs more than a detection.
  struct TDetector {
    UCharsetDetector* Handle = nullptr;
    ~TDetector() {
      if (Handle) ucsdet_close(Handle);
    }
  };
  thread_local TDetector own;
  if (!own.Handle) own.Handle = ucsdet_open(&status);
  UCharsetDetector* detector = own.Handle;
  if (U_FAILURE(status) || !detector) return false;
  ucsdet_setText(detector, s.data(), static_cast<int32_t>(std::min<size_t>(s.size(), 1 << 20)),
                 &status);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
  int32_t western = 0, central = 0;
  for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
    const std::string_view name = ucsdet_getName(matches[i], &status);
    const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
    if (name == "ISO-8859-1" || name == "windows-1252")
      western = std::max(western, confidence);
    else if (name == "ISO-8859-2" || name == "windows-1250")
      central = std::max(central, confidence);
  }
  constexpr int32_t kMargin = 5;
  if (western >= central + kMargin) {
    cp = TCodePage::Windows1252;
    return true;
  }
  if (central >= western + kMargin) {
    cp = TCodePage::Windows1250;
    return true;
  }
  return false;
}

}  // namespace

const char* CodePageName(TCodePage cp) {
  switch (cp) {
    case TCodePage::Utf8:
      return "UTF-8";
    case TCodePage::Utf16LE:
      return "UTF-16LE";
    case TCodePage::Utf16BE:
      return "UTF-16BE";
    case TCodePage::Windows1250:
      return "windows-1250";
    case TCodePage::Windows1251:
      return "windows-1251";
    case TCodePage::Windows1252:
      return "windows-1252";
    case TCodePage::Gb18030:
      return "GB18030";
  }
  return "UTF-8";
}

bool CodePageFromName(std::string_view name, TCodePage& cp) {
  std::string n;
  for (char c : name)
    if (c != '-' && c != '_' && c != ' ')
      n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, TCodePage> kNames[] = {
      {"utf8", TCodePage::Utf8},          {"utf16le", TCodePage::Utf16LE},
      {"utf16be", TCodePage::Utf16BE},    {"windows1250", TCodePage::Windows1250},
      {"cp1250", TCodePage::Windows1250}, {"windows1251", TCodePage::Windows1251},
      {"cp1251", TCodePage::Windows1251}, {"windows1252", TCodePage::Windows1252},
      {"cp1252", TCodePage::Windows1252}, {"gb18030", TCodePage::Gb18030},
      {"gbk", TCodePage::Gb18030},        {"gb2312", TCodePage::Gb18030}};
  for (const auto& [text, value] : kNames) {
    if (n == text) {
      cp = value;
      return true;
    }
  }
  return false;
}

TCodePage LegacyCodePage() {
  return gLegacyCodePage.load();
}

void SetLegacyCodePage(TCodePage cp) {
  gLegacyCodePage.store(cp);
}

TCodePage DetectLegacyCodePage(std::string_view bytes) {
  if (LooksLikeGb18030(bytes)) return TCodePage::Gb18030;
  const TRunStats runs = RunStats(bytes);
  if (LooksLikeWindows1251(runs)) return TCodePage::Windows1251;
  TCodePage latin;
  if (LatinByStatistics(bytes, latin)) return latin;
  const TCodePage fallback = LegacyCodePage();
  // Latin words with a fallback of another script: the Western page, which shares its
  // accented letters with the Central European one.
  if (LooksLatin(runs) && (fallback == TCodePage::Windows1251 || fallback == TCodePage::Gb18030))
    return TCodePage::Windows1252;
  return fallback;
}

std::string DecodeFrom(std::string_view bytes, TCodePage cp) {
  if (cp == TCodePage::Utf8) return std::string(bytes);
  return Convert(bytes, "UTF-8", IconvName(cp), "\xEF\xBF\xBD");
}

std::string EncodeTo(std::string_view utf8, TCodePage cp) {
  if (cp == TCodePage::Utf8) return std::string(utf8);
  return Convert(utf8, IconvName(cp), "UTF-8", "?");
}

std::string LegacyToUtf8(std::string_view bytes) {
  return DecodeFrom(bytes, LegacyCodePage());
}

std::string Utf8ToLegacy(std::string_view utf8) {
  return EncodeTo(utf8, LegacyCodePage());
}

TCodePage DetectCodePage(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return TCodePage::Utf16LE;
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return TCodePage::Utf16BE;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return TCodePage::Utf8;
  return DetectLegacyCodePage(bytes);
}

std::string DecodeText(std::string_view bytes, TCodePage* used) {
  const TCodePage cp = DetectCodePage(bytes);
  if (used) *used = cp;
  if (cp == TCodePage::Utf16LE || cp == TCodePage::Utf16BE) bytes.remove_prefix(2);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return DecodeFrom(bytes, cp);
}

}  // namespace tavlon
