#include "records/CfgInfo.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "records/RecordErrors.h"
#include "support/Calendar.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextDecoding.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// Splits text into lines at LF, CR LF or a lone CR.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// The configuration section of a combined file: from its second line up to the next section
// marker. Lines end in LF, CR LF or CR alone.
std::string_view CffConfigSection(std::string_view bytes) {
  auto lineEnd = [&](size_t from, size_t& next) {
    size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = bytes.size();
    next = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
      ++next;
    return end;
  };
  size_t start;
  if (lineEnd(0, start) >= bytes.size()) return {};
  size_t lineStart = start;
  while (lineStart < bytes.size()) {
    size_t next;
    const size_t end = lineEnd(lineStart, next);
    std::string_view line = bytes.substr(lineStart, end - lineStart);
    if (ContainsTextAscii(line, "file type:")) return bytes.substr(start, lineStart - start);
    lineStart = next;
  }
  return bytes.substr(start);
}

bool DatumKonv(const std::string& text, bool rev1999, int16_t& year, int16_t& month, int16_t& day) {
  std::vector<std::string> f = SorFelbont(text, '/', 3);
  int32_t a, b, y;
  if (!TryStrToInt(f[0], a) || !TryStrToInt(f[1], b) || !TryStrToInt(f[2], y)) return false;
  int32_t d, m;
  if (rev1999) {
    d = a;
    m = b;
  } else {
    m = a;
    d = b;
    y = EvszazadIgazit(y);
  }
  if (m > 12 && m < 32 && d <= 12) std::swap(m, d);
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  year = static_cast<int16_t>(y);
  month = static_cast<int16_t>(m);
  day = static_cast<int16_t>(d);
  return true;
}

}  // namespace

bool TCfgInfo::IdoKonv(const std::string& text, int16_t& hour, int16_t& minute, int16_t& second,
                       int32_t& micro) {
  std::vector<std::string> f = SorFelbont(text, ':', 3);
  int32_t h, m;
  double s;
  if (!TryStrToInt(f[0], h) || !TryStrToInt(f[1], m) || !TryPontStrToFloat(f[2], s)) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || !(s >= 0 && s < 60)) return false;
  double whole = std::trunc(s);
  hour = static_cast<int16_t>(h);
  minute = static_cast<int16_t>(m);
  second = static_cast<int16_t>(whole);
  micro = static_cast<int32_t>(RoundHalfEven((s - whole) * 1000000.0));
  return true;
}

TCfgInfo::TCfgInfo(std::string fileName) : FFileName(std::move(fileName)) {}

TCfgInfo::~TCfgInfo() = default;

std::string TCfgInfo::ReszletBeolvas() {
  return "";
}

const char* TCfgInfo::DataTypeName() const {
  if (!FBinaris) return "ASCII";
  if (FFloat32) return "FLOAT32";
  return FBin32 ? "BINARY32" : "BINARY";
}

const std::string& TCfgInfo::Sor(int64_t index) const {
  FHelyMezo = -1;
  if (index < 0 || index >= static_cast<int64_t>(FCfgSorok.size())) {
    // The header is shorter than its counts say: the place is its end.
    FHelySor = -1;
    const_cast<TCfgInfo*>(this)->FHely = FormatMessageText(
        Tr("%s: the header ends after line %s"),
        {FFileName, std::to_string(static_cast<int64_t>(FCfgSorok.size()) + FSorEltolas)});
    throw EConvertError("List index out of bounds (" + std::to_string(index) + ")");
  }
  FHelySor = index;
  return FCfgSorok[static_cast<size_t>(index)];
}

std::string TCfgInfo::Hol(const std::string& message) const {
  if (message.empty()) return message;
  if (!FHely.empty()) return message + "\n" + FHely;
  if (FHelySor < 0) return message;
  const std::string line = std::to_string(FHelySor + 1 + FSorEltolas);
  if (FHelyMezo < 0)
    return message + "\n" + FormatMessageText(Tr("%s: line %s"), {FFileName, line});
  return message + "\n" +
         FormatMessageText(Tr("%s: line %s, field %s"),
                           {FFileName, line, std::to_string(FHelyMezo + 1)});
}

std::string TCfgInfo::Idezet(std::string_view text) {
  constexpr size_t kMax = 60;
  if (text.size() <= kMax) return std::string(text);
  size_t n = kMax;
  // Not in the middle of a character.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n)) + "...";
}

bool TCfgInfo::IdoSorKonv(const std::string& dateText, const std::string& timeText, int16_t& year,
                          int16_t& month, int16_t& day, int16_t& hour, int16_t& minute,
                          int16_t& second, int32_t& micro) const {
  if (!DatumKonv(dateText, FRevision1999, year, month, day)) return false;
  if (!IdoKonv(timeText, hour, minute, second, micro)) return false;
  if (micro >= 1000000) {
    // A fraction that rounds up to a whole second carries on up the date.
    int64_t y;
    int mo, d, h, mi, s, us;
    MicrosToDateTime(DateTimeToMicros(year, month, day, hour, minute, second, micro), y, mo, d, h,
                     mi, s, us);
    if (y > 9999) return false;
    year = static_cast<int16_t>(y);
    month = static_cast<int16_t>(mo);
    day = static_cast<int16_t>(d);
    hour = static_cast<int16_t>(h);
    minute = static_cast<int16_t>(mi);
    second = static_cast<int16_t>(s);
    micro = us;
  }
  return true;
}

std::string TCfgInfo::Beolvasas() {
  return Hol(FejlecBeolvas());
}

std::string TCfgInfo::FejlecBeolvas() {
  FHelySor = -1;
  FHelyMezo = -1;
  FHely.clear();
  struct LinesGuard {
    std::vector<std::string>& lines;
    ~LinesGuard() { std::vector<std::string>().swap(lines); }
  } guard{FCfgSorok};
  try {
    if (!FileExists(FFileName)) {
      FHely = FFileName;
      return HibaSzoveg(kErrCfgMissing);
    }
    // A header is a few kilobytes (a megabyte with thousands of channels): a larger
    // configuration file is no header, and is not read whole.
    if (!FCFFFile && FileSize(FFileName) > kMaxHeaderBytes) {
      FHely = FormatMessageText(Tr("%s is not a COMTRADE configuration file: it is too large"),
                                {FFileName});
      return HibaSzoveg(kErrWrongFileType);
    }
    std::string bytes;
    if (!ReadWholeFile(FFileName, bytes)) {
      FHely = FFileName;
      return HibaSzoveg(kErrCfgRead);
    }
    std::string_view header = bytes;
    if (FCFFFile) {
      header = CffConfigSection(bytes);
      FSorEltolas = 1;
      if (header.size() > kMaxHeaderBytes) {
        FHely = FormatMessageText(Tr("%s: the configuration section is too large"), {FFileName});
        return HibaSzoveg(kErrWrongFileType);
      }
    }
    std::string text = DecodeText(header, &FEncoding);
    // Trailing blank lines cost nothing to drop before the split.
    size_t used = text.size();
    while (used > 0 && IsTrimChar(text[used - 1])) --used;
    text.resize(used);
    if (text.empty()) {
      FHely = FormatMessageText(Tr("%s is empty"), {FFileName});
      return HibaSzoveg(kErrCfgRead);
    }
    const std::string_view head = std::string_view(text).substr(0, 4096);
    size_t control = 0;
    for (char c : head) {
      const auto u = static_cast<unsigned char>(c);
      if (u == 0) control = head.size();
      if (u < 0x20 && c != '\r' && c != '\n' && c != '\t') ++control;
    }
    if (control * 20 > head.size()) {
      FHely = FormatMessageText(Tr("%s is not a COMTRADE configuration file: it holds binary data"),
                                {FFileName});
      return HibaSzoveg(kErrWrongFileType);
    }
    const size_t firstEnd = text.find_first_of("\r\n");
    if (std::string_view(text).substr(0, firstEnd).find(',') == std::string_view::npos) {
      FHely = FormatMessageText(
          Tr("%s is not a COMTRADE configuration file: its first line has no commas"), {FFileName});
      return HibaSzoveg(kErrWrongFileType);
    }
    size_t lineCount = 1;
    for (char c : text) lineCount += c == '\n' || c == '\r';
    if (lineCount > kMaxHeaderLines) {
      FHely = FormatMessageText(Tr("%s: more than %s lines"),
                                {FFileName, std::to_string(kMaxHeaderLines)});
      return HibaSzoveg(kErrCfgRead);
    }
    FCfgSorok = SplitLines(text);
    if (FCFFFile) FCffBytes = std::move(bytes);

    while (!FCfgSorok.empty() && TrimView(FCfgSorok.back()).empty()) FCfgSorok.pop_back();
    if (FCfgSorok.empty()) return HibaSzoveg(kErrCfgRead);
    const int64_t n = static_cast<int64_t>(FCfgSorok.size());

    std::vector<std::string> f = SorFelbont(Sor(0), ',', 3);
    FAllomasNev = f[0];
    FDevID = f[1];
    int32_t revYear = 0;
    if (!f[2].empty()) {
      if (!TryStrToInt(Mezo(f, 2), revYear)) return HibaSzoveg(kErrWrongFileType);
      FRevision1999 = revYear >= 1900 && revYear <= 9999;
      FRevision2013 = revYear == 2013;
    }

    f = SorFelbont(Sor(1), ',', 4);
    FCsatDb = StrToInt(Mezo(f, 0));
    FAnDb = StrToInt(std::string_view(Mezo(f, 1)).substr(0, f[1].empty() ? 0 : f[1].size() - 1));
    FDigitDb = StrToInt(std::string_view(Mezo(f, 2)).substr(0, f[2].empty() ? 0 : f[2].size() - 1));
    FHelyMezo = -1;
    if (FCsatDb < 0 || FAnDb < 0 || FDigitDb < 0 ||
        static_cast<int64_t>(FAnDb) + FDigitDb != FCsatDb)
      return Tr("Incorrect channel count in CFG file.");

    int64_t kIdoIx = n - 3 - (FRevision1999 ? 1 : 0) - (FRevision2013 ? 2 : 0);
    FKIdoIx = static_cast<int32_t>(kIdoIx);
    f = SorFelbont(Sor(kIdoIx - 1), ',', 3);
    FMintaDb = StrToInt(Mezo(f, 1));
    if (FMintaDb < 0) return Tr("Incorrect sample count in CFG file.");

    f = SorFelbont(Sor(kIdoIx + 1), ',', 3);
    if (!IdoSorKonv(f[0], f[1], FREv, FRHo, FRNap, FROra, FRPerc, FRMp, FRMicroSec))
      return HibaSzoveg(kErrTimeValue, Idezet(f[0] + "," + f[1]), FRevision1999);

    if (FRevision2013) {
      FTimeInfo = Sor(kIdoIx + 4);
      FTimeQuality = Sor(kIdoIx + 5);
    }
    return ReszletBeolvas();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    std::string msg = Idezet(e.what());
    return msg.empty() ? HibaSzoveg(kErrCfgRead) : msg;
  }
}

std::vector<std::string> TCfgInfo::GetInfo() const {
  try {
    auto format = [](const std::string& pattern, auto... args) {
      char buf[1024];
      std::snprintf(buf, sizeof buf, pattern.c_str(), args...);
      return std::string(buf);
    };
    std::vector<std::string> lines;
    lines.push_back(format(Tr("Device: %s"), FAllomasNev.c_str()));
    lines.push_back(format(Tr("Channel: %d (analog: %d, digital: %d)"), FCsatDb, FAnDb, FDigitDb));
    lines.push_back(format(Tr("Sample count: %d"), FMintaDb));
    lines.push_back(
        format(Tr("Trigger time: %s"),
               RogzIdoSzoveg(FREv, FRHo, FRNap, FROra, FRPerc, FRMp, FRMicroSec / 1000).c_str()));
    return lines;
  } catch (const std::exception&) {
    return {Tr("Info error")};
  }
}

}  // namespace tavlon
