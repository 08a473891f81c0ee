#include "support/TextDecoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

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

const char* LegacyCodePage() {
  return "WINDOWS-1250";
}

namespace {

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

}  // namespace

std::string LegacyToUtf8(std::string_view bytes) {
  return Convert(bytes, "UTF-8", LegacyCodePage(), "\xEF\xBF\xBD");
}

std::string Utf8ToLegacy(std::string_view utf8) {
  return Convert(utf8, LegacyCodePage(), "UTF-8", "?");
}

std::string DecodeText(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return LegacyToUtf8(bytes);
}

}  // namespace tavlon
