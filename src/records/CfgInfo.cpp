/*
 * Reads the configuration header of a COMTRADE record, from a .CFG file or from the configuration
 * section of a combined .CFF file. FejlecBeolvas decodes the bytes into FCfgText and checks that
 * they look like a header. It splits the text into line views in FCfgSorok, then reads the station
 * line, the channel counts, the rate lines, the sample count and the trigger time, and finally
 * hands over to the virtual ReszletBeolvas. Sor and Mezo record the line and field being read, so
 * that Hol can add "file: line n, field k" to a failure.
 */
#include "records/CfgInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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

// Splits text into lines at LF, CR LF or a lone CR; `count` lines at most are expected. The
// lines are views of the text: a header of a million channel lines is not a million strings.
std::vector<std::string_view> SplitLines(std::string_view text, size_t count) {
  std::vector<std::string_view> lines;
  lines.reserve(count);
  size_t start = 0;
  // A CR LF pair ends one line, not two: "a\r\nb\rc" gives "a", "b" and "c".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // A last line without a line end is still kept.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Revision 1999 and later dates are day/month/year; older ones are month/day/year, with the year
// passed through EvszazadIgazit.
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
  // A month field of 13..31 with a day field of at most 12 is taken as swapped: in the old order
  // "25/03/2001" gives m=25, d=3, which becomes March 25.
  if (m > 12 && m < 32 && d <= 12) std::swap(m, d);
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  year = static_cast<int16_t>(y);
  month = static_cast<int16_t>(m);
  day = static_cast<int16_t>(d);
  return true;
}

}  // namespace

// The seconds field is a decimal number; its fraction becomes microseconds.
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
  // Rounding can reach a whole second: 59.9999996 gives second 59 and micro 1000000, which
  // IdoSorKonv carries up the date.
  micro = static_cast<int32_t>(RoundHalfEven((s - whole) * 1000000.0));
  return true;
}

// The file counts as combined by its extension alone, compared without case.
TCfgInfo::TCfgInfo(std::string fileName)
    : FFileName(std::move(fileName)), FCFFFile(SameTextAscii(ExtractFileExt(FFileName), ".CFF")) {}

TCfgInfo::~TCfgInfo() = default;

// The base reader has nothing after the trigger line to read.
std::string TCfgInfo::ReszletBeolvas() {
  return "";
}

const char* TCfgInfo::DataTypeName() const {
  if (!FBinaris) return "ASCII";
  // FFloat32 is tested before FBin32, so a header that set both names FLOAT32.
  if (FFloat32) return "FLOAT32";
  return FBin32 ? "BINARY32" : "BINARY";
}

std::string_view TCfgInfo::Sor(int64_t index) const {
  // Clearing the field here keeps a field from an earlier line from being reported for this line.
  FHelyMezo = -1;
  if (index < 0 || index >= static_cast<int64_t>(FCfgSorok.size())) {
    // The header is shorter than its counts say: the place is its end.
    FHelySor = -1;
    // FHely is not mutable, hence the cast. Once set, it takes precedence in Hol over the line
    // index.
    const_cast<TCfgInfo*>(this)->FHely = FormatMessageText(
        Tr("%s: the header ends after line %s"),
        {FFileName, std::to_string(static_cast<int64_t>(FCfgSorok.size()) + FSorEltolas)});
    throw EConvertError("List index out of bounds (" + std::to_string(index) + ")");
  }
  FHelySor = index;
  return FCfgSorok[static_cast<size_t>(index)];
}

std::string TCfgInfo::HeaderEndsBefore(int64_t index) {
  FHelySor = -1;
  FHelyMezo = -1;
  FHely = FormatMessageText(
      Tr("%s: the header ends after line %s"),
      {FFileName, std::to_string(static_cast<int64_t>(FCfgSorok.size()) + FSorEltolas)});
  const int64_t analogEnd = 2 + int64_t{FAnDb}, digitalEnd = 2 + int64_t{FCsatDb};
  const int64_t stamps = digitalEnd + 2 + FRateLines;
  if (index < analogEnd) return HibaSzoveg(kErrAnalogChannel);
  if (index < digitalEnd) return HibaSzoveg(kErrDigitalChannel);
  if (index < stamps) return HibaSzoveg(kErrFrequency);
  if (index < stamps + 2) return HibaSzoveg(kErrTimeValue);
  return HibaSzoveg(kErrDatType);
}

std::string TCfgInfo::FieldText(const std::string& text) {
  return CutUtf8(text, kMaxTextBytes);
}

std::string TCfgInfo::Hol(const std::string& message) const {
  // An empty message means success and gets no place.
  if (message.empty()) return message;
  if (!FHely.empty()) return message + "\n" + FHely;
  if (FHelySor < 0) return message;
  // Line numbers are shown 1-based and shifted by FSorEltolas, so that in a .CFF they count from
  // the start of the whole file.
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
  // The carry goes through a microsecond count and back: 31/12/2000 23:59:59 with micro 1000000
  // becomes 01/01/2001 00:00:00.000000.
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
    std::vector<std::string_view>& lines;
    std::string& text;
    // The line views point into the text, so both are released together, on every return and on an
    // exception.
    ~LinesGuard() {
      std::vector<std::string_view>().swap(lines);
      std::string().swap(text);
    }
  } guard{FCfgSorok, FCfgText};
  try {
    if (!FRecordFile.Open(FFileName)) {
      if (FRecordFile.NotRegular()) return FRecordFile.Refusal();
      FHely = FFileName;
      return HibaSzoveg(FRecordFile.Kind() == TFileKind::Missing ? kErrCfgMissing : kErrCfgRead);
    }
    std::string bytes;
    // For a combined file, only the configuration section is read. FSorEltolas is set to where
    // that section starts, and the file is left open.
    if (FCFFFile) {
      // Only the configuration section is read here; the rest waits for its turn.
      if (!ScanCffLayout(FRecordFile, kMaxHeaderBytes, FCffLayout)) {
        FHely = FFileName;
        return HibaSzoveg(kErrCfgRead);
      }
      const TCffSection& cfg = FCffLayout.Cfg;
      if (FCffLayout.CfgTooLarge || cfg.End - cfg.Begin > static_cast<uint64_t>(kMaxHeaderBytes)) {
        FHely = FormatMessageText(Tr("%s: the configuration section is too large"), {FFileName});
        return HibaSzoveg(kErrWrongFileType);
      }
      if (!cfg.Found) {
        FHely = FormatMessageText(
            FRecordFile.Size() == 0 ? Tr("%s is empty") : Tr("%s: no configuration section"),
            {FFileName});
        return HibaSzoveg(kErrCfgRead);
      }
      if (!FRecordFile.ReadAt(cfg.Begin, cfg.End - cfg.Begin, bytes)) {
        FHely = FFileName;
        return HibaSzoveg(kErrCfgRead);
      }
      FSorEltolas = static_cast<int>(std::min<int64_t>(cfg.FirstLine, INT_MAX));
    } else {
      // A header is a few kilobytes (a megabyte with thousands of channels): a larger
      // configuration file is no header, and is not read whole. One byte more than allowed
      // tells a file that grew after it was opened.
      const bool read = FRecordFile.Size() <= static_cast<uint64_t>(kMaxHeaderBytes) &&
                        FRecordFile.ReadAt(0, static_cast<uint64_t>(kMaxHeaderBytes) + 1, bytes);
      FRecordFile.Close();
      if (FRecordFile.Size() > static_cast<uint64_t>(kMaxHeaderBytes) ||
          bytes.size() > static_cast<size_t>(kMaxHeaderBytes)) {
        FHely = FormatMessageText(Tr("%s is not a COMTRADE configuration file: it is too large"),
                                  {FFileName});
        return HibaSzoveg(kErrWrongFileType);
      }
      if (!read) {
        FHely = FFileName;
        return HibaSzoveg(kErrCfgRead);
      }
    }
    // DecodeText reports the encoding it found in FEncoding. The raw bytes are freed at once,
    // since a header can be up to 64 MB.
    std::string text = DecodeText(bytes, &FEncoding);
    std::string().swap(bytes);
    // Trailing blank lines cost nothing to drop before the split.
    size_t used = text.size();
    while (used > 0 && IsTrimChar(text[used - 1])) --used;
    text.resize(used);
    if (text.empty()) {
      FHely = FormatMessageText(Tr("%s is empty"), {FFileName});
      return HibaSzoveg(kErrCfgRead);
    }
    // Only the first 4096 characters are checked. A NUL rejects the text outright, and more than
    // one control character in twenty rejects it too: 205 in 4096 fail (4100 > 4096), while 204
    // pass.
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
    // CR and LF are counted separately, so a CR LF file gives about twice its line count. This is
    // an upper bound, used both for the limit and for the reserve.
    size_t lineCount = 1;
    for (char c : text) lineCount += c == '\n' || c == '\r';
    if (lineCount > kMaxHeaderLines) {
      FHely = FormatMessageText(Tr("%s: more than %s lines"),
                                {FFileName, std::to_string(kMaxHeaderLines)});
      return HibaSzoveg(kErrCfgRead);
    }
    FCfgText = std::move(text);
    FCfgSorok = SplitLines(FCfgText, lineCount);

    while (!FCfgSorok.empty() && TrimView(FCfgSorok.back()).empty()) FCfgSorok.pop_back();
    // Only blank lines were left.
    if (FCfgSorok.empty()) return HibaSzoveg(kErrCfgRead);

    std::vector<std::string> f = SorFelbont(Sor(0), ',', 3);
    FAllomasNev = FieldText(f[0]);
    FDevID = FieldText(f[1]);
    int32_t revYear = 0;
    // An empty revision field keeps the 1991 reading. Any year from 1900 to 9999 selects the 1999
    // layout, while only 2013 adds its extra lines.
    if (!f[2].empty()) {
      if (!TryStrToInt(Mezo(f, 2), revYear)) return HibaSzoveg(kErrWrongFileType);
      FRevision1999 = revYear >= 1900 && revYear <= 9999;
      FRevision2013 = revYear == 2013;
    }

    f = SorFelbont(Sor(1), ',', 4);
    FCsatDb = StrToInt(Mezo(f, 0));
    // The last character of the analog and digital counts is a suffix and is dropped before the
    // conversion: "5,3A,2D" gives 5, 3 and 2.
    FAnDb = StrToInt(std::string_view(Mezo(f, 1)).substr(0, f[1].empty() ? 0 : f[1].size() - 1));
    FDigitDb = StrToInt(std::string_view(Mezo(f, 2)).substr(0, f[2].empty() ? 0 : f[2].size() - 1));
    // A count error is reported against the whole line, not the field last converted.
    FHelyMezo = -1;
    // The sum is taken in 64 bits so that two large counts cannot overflow into a match.
    if (FCsatDb < 0 || FAnDb < 0 || FDigitDb < 0 ||
        static_cast<int64_t>(FAnDb) + FDigitDb != FCsatDb)
      return Tr("Incorrect channel count in CFG file.");

    // The rest follows from the counts, line after line: the channel lines, the line
    // frequency, the rate count with its lines, the two time stamps, the data type, and from
    // revision 1999 on the time multiplier (and in 2013 two lines more, which may be missing).
    // Counting from the end instead would take a missing or an extra line at the end for a
    // shift of every line before it.
    const int64_t rateCountIx = int64_t{FCsatDb} + 3;
    // This is set before the check, so that HeaderEndsBefore assumes one rate line when the rate
    // count line itself is missing.
    FRateLines = 1;
    if (!HasLine(rateCountIx)) return HeaderEndsBefore(static_cast<int64_t>(FCfgSorok.size()));
    int32_t rateCount = 0;
    if (!TryStrToInt(Sor(rateCountIx), rateCount)) return HibaSzoveg(kErrFrequency);
    // A rate count of 0 still has one line after it.
    FRateLines = std::max(rateCount, 1);
    const int64_t kIdoIx = rateCountIx + 1 + FRateLines;
    FKIdoIx = static_cast<int32_t>(std::min<int64_t>(kIdoIx, INT32_MAX));
    // Two lines after the first time stamp, the data type line must exist: the trigger line and
    // the data type line are required.
    if (!HasLine(kIdoIx + 2)) return HeaderEndsBefore(static_cast<int64_t>(FCfgSorok.size()));

    // The line before the first stamp is the last rate line; its second field, that rate's last
    // sample number, is the sample count.
    f = SorFelbont(Sor(kIdoIx - 1), ',', 3);
    FMintaDb = StrToInt(Mezo(f, 1));
    if (FMintaDb < 0) return Tr("Incorrect sample count in CFG file.");

    f = SorFelbont(Sor(kIdoIx + 1), ',', 3);
    // The trigger stamp follows the first stamp; its date and time are the line's first two
    // fields.
    if (!IdoSorKonv(f[0], f[1], FREv, FRHo, FRNap, FROra, FRPerc, FRMp, FRMicroSec))
      return HibaSzoveg(kErrTimeValue, Idezet(f[0] + "," + f[1]), FRevision1999);

    if (FRevision2013) {
      // kIdoIx + 3 is the time multiplier line, so the 2013 time code and time quality lines come
      // after it.
      if (HasLine(kIdoIx + 4)) FTimeInfo = FieldText(Trim(Sor(kIdoIx + 4)));
      if (HasLine(kIdoIx + 5)) FTimeQuality = FieldText(Trim(Sor(kIdoIx + 5)));
      // Left out by writers that stop at the time multiplier: the record opens without them.
      if (!HasLine(kIdoIx + 5))
        FWarnings.push_back(
            Tr("The header lacks the time code or the time quality line of "
               "revision 2013; the record opens without them."));
    }
    // A derived reader goes on from here; its message, if any, also passes through Hol.
    return ReszletBeolvas();
  } catch (const std::bad_alloc&) {
    // Running out of memory is passed on, not turned into a message about the file.
    throw;
  } catch (const std::exception& e) {
    // Conversion failures thrown by Sor, Mezo or StrToInt end up here. The place they recorded is
    // still set, so Hol adds it.
    std::string msg = Idezet(e.what());
    return msg.empty() ? HibaSzoveg(kErrCfgRead) : msg;
  }
}

std::vector<std::string> TCfgInfo::GetInfo() const {
  try {
    auto format = [](const std::string& pattern, auto... args) {
      char buf[1024];
      // The translated text is the format pattern, and a line longer than the buffer is cut.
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
