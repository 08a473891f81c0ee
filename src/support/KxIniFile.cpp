#include "support/KxIniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "support/Calendar.h"
#include "support/FileNames.h"
#include "support/FormatSettings.h"
#include "support/RegularFile.h"
#include "support/StepCounts.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

namespace tavlon {

namespace {

// One INI file as lines of UTF-8 text, with what is needed to write it back as it was.
struct TIniText {
  bool Exists = false;
  TTextEncoding Encoding = TTextEncoding::Utf16Le;
  TCodePage Legacy = TCodePage::Windows1250;  // for Encoding Legacy
  std::string Eol = "\r\n";
  std::vector<std::string> Lines;
};

enum class TLineKind { Other, Section, Key };

struct TLine {
  TLineKind Kind = TLineKind::Other;
  std::string_view Name;   // section or key name, trimmed
  std::string_view Value;  // trimmed
};

TLine Classify(std::string_view line) {
  TLine l;
  const std::string_view t = TrimView(line);
  if (t.empty() || t.front() == ';') return l;
  if (t.front() == '[') {
    const size_t close = t.rfind(']');
    if (close != std::string_view::npos) {
      l.Kind = TLineKind::Section;
      l.Name = TrimView(t.substr(1, close - 1));
      return l;
    }
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return l;
  l.Kind = TLineKind::Key;
  l.Name = TrimView(t.substr(0, eq));
  l.Value = TrimView(t.substr(eq + 1));
  return l;
}

// Reads the file's bytes; false when it exists but cannot be read. A missing file gives no
// bytes and `exists` false. Every reading is counted.
bool ReadIniBytes(const std::string& path, std::string& bytes, bool& exists) {
  exists = false;
  bytes.clear();
  CountSteps(TStep::IniFileRead);
  TRegularFile file;
  if (!file.Open(path)) return file.Kind() == TFileKind::Missing;
  if (!file.ReadAt(0, file.Size(), bytes)) return false;
  exists = true;
  return true;
}

// Reads the file; false when it exists but cannot be read (then nothing may be written over
// it). A missing file gives an empty text that will be created as UTF-16.
bool Load(const std::string& path, TIniText& ini) {
  ini = TIniText();
  std::string bytes;
  if (!ReadIniBytes(path, bytes, ini.Exists)) return false;
  if (bytes.empty()) return true;  // as good as new: written as UTF-16 like a new file
  const std::string text = DecodeTextFile(bytes, &ini.Encoding, &ini.Legacy);
  const size_t lf = text.find('\n');
  if (lf != std::string::npos && (lf == 0 || text[lf - 1] != '\r')) ini.Eol = "\n";
  for (std::string_view line : SplitLines(text)) ini.Lines.emplace_back(line);
  return true;
}

void Save(const std::string& path, const TIniText& ini) {
  std::string text;
  for (const std::string& line : ini.Lines) {
    text += line;
    text += ini.Eol;
  }
  std::string bytes;
  // A file stays in the encoding it was read in, as long as the next read takes it the same
  // way: legacy bytes may come to look like UTF-8, or like another code page, once some keys
  // are gone. Then, and when the code page cannot hold the new text, the whole file is
  // written as UTF-8 with a mark rather than lose or change characters.
  if (!EncodeTextFile(text, ini.Encoding, bytes, ini.Legacy) || DecodeTextFile(bytes) != text)
    EncodeTextFile(text, TTextEncoding::Utf8Bom, bytes);
  // The cause goes with the message: a full disk, a read-only file, a missing folder.
  const std::string error = WriteFileAtomically(path, bytes);
  if (!error.empty()) throw EIniFileExceptionW("Unable to write to %s", {path + "\n" + error});
}

void LoadForWrite(const std::string& path, TIniText& ini) {
  if (Load(path, ini)) return;
  // The cause goes with the message, as for a write that fails: a folder, a device.
  TRegularFile file;
  file.Open(path);
  const std::string cause = file.Kind() == TFileKind::Directory ? std::strerror(EISDIR)
                            : file.Error() != 0                 ? std::strerror(file.Error())
                            : file.NotRegular()                 ? file.Refusal()
                                                                : std::string();
  throw EIniFileExceptionW("Unable to write to %s", {cause.empty() ? path : path + "\n" + cause});
}

// Holds a lock on the file itself while it is read, changed and written, so that two programs
// writing at once do not lose each other's keys. No lock file is made: the lock is taken on
// the file in place, and taken again when a writer replaced the file meanwhile (a write puts a
// new file in place, and the lock stays with the old one). A file that is not there yet has
// nothing to lose.
class TIniLock {
 public:
  explicit TIniLock(const std::string& path) {
    for (int tries = 0; tries < 100; ++tries) {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd_ < 0) return;
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
      struct stat held {
      }, now{};
      if (::fstat(fd_, &held) != 0 || ::stat(path.c_str(), &now) != 0 ||
          (held.st_ino == now.st_ino && held.st_dev == now.st_dev))
        return;
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TIniLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  TIniLock(const TIniLock&) = delete;
  TIniLock& operator=(const TIniLock&) = delete;

 private:
  int fd_ = -1;
};

// A line break in a value would start a new line (or a section) in the file.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Calls f(index, line) for every line of the sections named section.
template <class F>
void ForEachLineIn(const TIniText& ini, std::string_view section, F f) {
  bool inside = false;
  for (size_t i = 0; i < ini.Lines.size(); ++i) {
    const TLine l = Classify(ini.Lines[i]);
    if (l.Kind == TLineKind::Section) {
      inside = SameTextNoCase(l.Name, section);
      continue;
    }
    if (inside) f(i, l);
  }
}

std::string CutToCharacters(std::string_view s, size_t max);

// A value as a read returns it: without one pair of matching quotes, cut to the longest value.
std::string ValueText(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return CutToCharacters(value, TKxIniFileW::kMaxValueLength);
}

std::string CutToCharacters(std::string_view s, size_t max) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (count++ == max) return std::string(s.substr(0, i));
  }
  return std::string(s);
}

bool TryIniStrToInt(std::string_view s, int32_t& value) {
  uint32_t u = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    if (!TryHexToUInt32(s.substr(2), u)) return false;
    value = static_cast<int32_t>(u);
    return true;
  }
  if (s.size() > 1 && s[0] == '$') {
    if (!TryHexToUInt32(s.substr(1), u)) return false;
    value = static_cast<int32_t>(u);
    return true;
  }
  return TryStrToInt(s, value);
}

// TDateTime: whole days since 1899-12-30 and the time of day as the fraction.
const int64_t kDateTimeEpoch = DaysFromCivil(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

TDateTime EncodeDateTime(int64_t year, int month, int day, int64_t msOfDay) {
  return static_cast<double>(DaysFromCivil(year, month, day) - kDateTimeEpoch) +
         static_cast<double>(msOfDay) / kMsPerDay;
}

void DecodeDateTime(TDateTime dt, int64_t& year, int& month, int& day, int64_t& msOfDay) {
  if (!std::isfinite(dt)) dt = 0;
  const double whole = std::trunc(dt);
  msOfDay = std::llround(std::fabs(dt - whole) * kMsPerDay);
  msOfDay = std::clamp<int64_t>(msOfDay, 0, 86399999);
  CivilFromDays(static_cast<int64_t>(whole) + kDateTimeEpoch, year, month, day);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DaysInMonth(int64_t year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// A date in the order of the locale's short date pattern, fields split by its date separator.
bool ParseDate(std::string_view text, TDateTime& value) {
  const TFormatSettings& fs = FormatSettings();
  std::string order;
  for (char c : fs.ShortDateFormat) {
    const char l = static_cast<char>(c | 0x20);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "dmy";
  const std::vector<std::string> parts = SorFelbont(text, fs.DateSeparator);
  if (parts.size() != 3) return false;
  int64_t year = 0;
  int month = 0, day = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (!AllDigits(parts[i]) || parts[i].size() > 4) return false;
    const int v = std::stoi(parts[i]);
    if (order[i] == 'y')
      year = parts[i].size() <= 2 ? EvszazadIgazit(v) : v;
    else if (order[i] == 'm')
      month = v;
    else
      day = v;
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  value = EncodeDateTime(year, month, day, 0);
  return true;
}

// "h:n", "h:n:s" or "h:n:s.zzz" with the locale's time separator, optionally "AM" or "PM".
bool ParseTime(std::string_view text, int64_t& msOfDay) {
  const TFormatSettings& fs = FormatSettings();
  std::string t = Trim(text);
  int ampm = 0;
  if (t.size() > 2) {
    const std::string tail = UpperAscii(t.substr(t.size() - 2));
    if (tail == "AM" || tail == "PM") {
      ampm = tail == "AM" ? 1 : 2;
      t = Trim(t.substr(0, t.size() - 2));
    }
  }
  const std::vector<std::string> parts = SorFelbont(t, fs.TimeSeparator);
  if (parts.size() < 2 || parts.size() > 3) return false;
  int ms = 0;
  std::string secondText = parts.size() == 3 ? parts[2] : "0";
  const size_t frac = secondText.find_first_of(std::string(".") + fs.DecimalSeparator);
  if (frac != std::string::npos) {
    const std::string msText = secondText.substr(frac + 1);
    if (!AllDigits(msText) || msText.size() > 3) return false;
    ms = std::stoi(msText);
    for (size_t i = msText.size(); i < 3; ++i) ms *= 10;
    secondText.resize(frac);
  }
  if (!AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(secondText) ||
      parts[0].size() > 2 || parts[1].size() > 2 || secondText.size() > 2)
    return false;
  int hour = std::stoi(parts[0]);
  const int minute = std::stoi(parts[1]), second = std::stoi(secondText);
  if (ampm != 0) {
    if (hour < 1 || hour > 12) return false;
    hour = (hour % 12) + (ampm == 2 ? 12 : 0);
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  msOfDay = ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
  return true;
}

std::string DateText(TDateTime value) {
  int64_t year = 0, ms = 0;
  int month = 0, day = 0;
  DecodeDateTime(value, year, month, day, ms);
  return FormatDateTimePattern(FormatSettings().ShortDateFormat, static_cast<int>(year), month, day,
                               0, 0, 0, 0);
}

std::string TimeText(TDateTime value) {
  int64_t year = 0, ms = 0;
  int month = 0, day = 0;
  DecodeDateTime(value, year, month, day, ms);
  const int s = static_cast<int>(ms / 1000);
  return FormatDateTimePattern(FormatSettings().LongTimeFormat, 0, 0, 0, s / 3600, (s / 60) % 60,
                               s % 60, static_cast<int>(ms % 1000));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// --- TKxCustomIniFileW ---------------------------------------------------------------------

TKxCustomIniFileW::TKxCustomIniFileW(std::string fileName) : FFileName(std::move(fileName)) {
  if (FFileName.empty() || FileSize(FFileName) >= 0) return;
  // Exclusive creation: a file that appears meanwhile is left alone.
  if (std::FILE* f = std::fopen(FFileName.c_str(), "wbx")) {
    std::fwrite("\xFF\xFE", 1, 2, f);
    std::fclose(f);
  }
}

int32_t TKxCustomIniFileW::ReadInteger(std::string_view section, std::string_view ident,
                                       int32_t def) {
  int32_t v = 0;
  return TryIniStrToInt(ReadString(section, ident, ""), v) ? v : def;
}

void TKxCustomIniFileW::WriteInteger(std::string_view section, std::string_view ident,
                                     int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

bool TKxCustomIniFileW::ReadBool(std::string_view section, std::string_view ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TKxCustomIniFileW::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

int64_t TKxCustomIniFileW::ReadBinaryStream(std::string_view section, std::string_view name,
                                            TByteStream& stream) {
  const std::string text = ReadString(section, name, "");
  if (text.empty()) return 0;
  std::vector<uint8_t> decoded;
  decoded.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    decoded.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  std::vector<uint8_t>& bytes = stream.Bytes;
  if (bytes.size() < stream.Position + decoded.size())
    bytes.resize(stream.Position + decoded.size());
  std::copy(decoded.begin(), decoded.end(),
            bytes.begin() + static_cast<ptrdiff_t>(stream.Position));
  return static_cast<int64_t>(bytes.size()) - static_cast<int64_t>(stream.Position);
}

void TKxCustomIniFileW::WriteBinaryStream(std::string_view section, std::string_view name,
                                          const TByteStream& stream) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = stream.Position; i < stream.Bytes.size(); ++i) {
    text += kHex[stream.Bytes[i] >> 4];
    text += kHex[stream.Bytes[i] & 0x0F];
  }
  WriteString(section, name, text);
}

TDateTime TKxCustomIniFileW::ReadDate(std::string_view section, std::string_view ident,
                                      TDateTime def) {
  TDateTime v = 0;
  return ParseDate(ReadString(section, ident, ""), v) ? v : def;
}

TDateTime TKxCustomIniFileW::ReadDateTime(std::string_view section, std::string_view ident,
                                          TDateTime def) {
  const std::string text = Trim(ReadString(section, ident, ""));
  const size_t blank = text.find(' ');
  TDateTime date = 0;
  if (!ParseDate(text.substr(0, blank), date)) return def;
  if (blank == std::string::npos) return date;
  int64_t ms = 0;
  if (!ParseTime(text.substr(blank + 1), ms)) return def;
  return date + static_cast<double>(ms) / kMsPerDay * (date < 0 ? -1 : 1);
}

double TKxCustomIniFileW::ReadFloat(std::string_view section, std::string_view ident, double def) {
  const std::string text = ReadString(section, ident, "");
  double v = 0;
  return !text.empty() && TryLocaleStrToFloat(text, v) ? v : def;
}

TDateTime TKxCustomIniFileW::ReadTime(std::string_view section, std::string_view ident,
                                      TDateTime def) {
  int64_t ms = 0;
  return ParseTime(ReadString(section, ident, ""), ms) ? static_cast<double>(ms) / kMsPerDay : def;
}

void TKxCustomIniFileW::WriteDate(std::string_view section, std::string_view ident,
                                  TDateTime value) {
  WriteString(section, ident, DateText(value));
}

void TKxCustomIniFileW::WriteDateTime(std::string_view section, std::string_view ident,
                                      TDateTime value) {
  WriteString(section, ident, DateText(value) + " " + TimeText(value));
}

void TKxCustomIniFileW::WriteFloat(std::string_view section, std::string_view ident, double value) {
  WriteString(section, ident, LocaleFloatToStr(value));
}

void TKxCustomIniFileW::WriteTime(std::string_view section, std::string_view ident,
                                  TDateTime value) {
  WriteString(section, ident, TimeText(value));
}

void TKxCustomIniFileW::ReadSectionValues(std::string_view section,
                                          std::vector<std::string>& strings) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  strings.clear();
  for (const std::string& key : keys) strings.push_back(key + "=" + ReadString(section, key, ""));
}

bool TKxCustomIniFileW::SectionExists(std::string_view section) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  return !keys.empty();
}

bool TKxCustomIniFileW::ValueExists(std::string_view section, std::string_view ident) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& k) { return SameTextNoCase(k, TrimView(ident)); });
}

// --- TKxIniFileW ---------------------------------------------------------------------------

TKxIniFileW::~TKxIniFileW() {
  TKxIniFileW::UpdateFile();
}

std::string TKxIniFileW::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view def) {
  TIniText ini;
  if (!Load(FileName(), ini)) return std::string(def);
  section = TrimView(section);
  ident = TrimView(ident);
  bool found = false;
  std::string_view value;
  ForEachLineIn(ini, section, [&](size_t, const TLine& l) {
    if (!found && l.Kind == TLineKind::Key && SameTextNoCase(l.Name, ident)) {
      found = true;
      value = l.Value;
    }
  });
  if (!found) return std::string(def);
  return ValueText(value);
}

void TKxIniFileW::ReadSectionValues(std::string_view section, std::vector<std::string>& strings) {
  // One reading of the file for the whole section, not one per key.
  strings.clear();
  TIniText ini;
  if (!Load(FileName(), ini)) return;
  std::unordered_set<std::string> seen;
  ForEachLineIn(ini, TrimView(section), [&](size_t, const TLine& l) {
    if (l.Kind == TLineKind::Key && seen.insert(FoldTextCase(l.Name)).second)
      strings.push_back(std::string(l.Name) + "=" + ValueText(l.Value));
  });
}

void TKxIniFileW::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
  const TIniLock lock(FileName());
  TIniText ini;
  LoadForWrite(FileName(), ini);
  section = TrimView(section);
  ident = TrimView(ident);
  const std::string cleanValue = OneLine(value);

  size_t keyLine = SIZE_MAX, lastContent = SIZE_MAX;
  std::string keyName;
  ForEachLineIn(ini, section, [&](size_t i, const TLine& l) {
    if (keyLine == SIZE_MAX && l.Kind == TLineKind::Key && SameTextNoCase(l.Name, ident)) {
      keyLine = i;
      keyName = std::string(l.Name);
    }
  });
  if (keyLine != SIZE_MAX) {
    // The key keeps its spelling and its place.
    ini.Lines[keyLine] = keyName + "=" + cleanValue;
  } else {
    // After the last non-blank line of the first section of that name, so the blank line
    // that separates it from the next section stays below it.
    bool inside = false, seen = false;
    for (size_t i = 0; i < ini.Lines.size(); ++i) {
      const TLine l = Classify(ini.Lines[i]);
      if (l.Kind == TLineKind::Section) {
        if (seen) break;
        inside = SameTextNoCase(l.Name, section);
        if (inside) {
          seen = true;
          lastContent = i;
        }
        continue;
      }
      if (inside && !TrimView(ini.Lines[i]).empty()) lastContent = i;
    }
    const std::string line = OneLine(ident) + "=" + cleanValue;
    if (lastContent != SIZE_MAX) {
      ini.Lines.insert(ini.Lines.begin() + static_cast<ptrdiff_t>(lastContent) + 1, line);
    } else {
      if (!ini.Lines.empty() && !TrimView(ini.Lines.back()).empty()) ini.Lines.emplace_back();
      ini.Lines.push_back("[" + OneLine(section) + "]");
      ini.Lines.push_back(line);
    }
  }
  Save(FileName(), ini);
}

void TKxIniFileW::ReadSection(std::string_view section, std::vector<std::string>& strings) {
  strings.clear();
  TIniText ini;
  if (!Load(FileName(), ini)) return;
  // A set of the names seen keeps a section of many keys from costing the square of them.
  std::unordered_set<std::string> seen;
  ForEachLineIn(ini, TrimView(section), [&](size_t, const TLine& l) {
    if (l.Kind == TLineKind::Key && seen.insert(FoldTextCase(l.Name)).second)
      strings.emplace_back(l.Name);
  });
}

void TKxIniFileW::ReadSections(std::vector<std::string>& strings) {
  strings.clear();
  TIniText ini;
  if (!Load(FileName(), ini)) return;
  std::unordered_set<std::string> seen;
  for (const std::string& line : ini.Lines) {
    const TLine l = Classify(line);
    if (l.Kind == TLineKind::Section && seen.insert(FoldTextCase(l.Name)).second)
      strings.emplace_back(l.Name);
  }
}

void TKxIniFileW::EraseSection(std::string_view section) {
  const TIniLock lock(FileName());
  TIniText ini;
  LoadForWrite(FileName(), ini);
  section = TrimView(section);
  std::vector<std::string> kept;
  kept.reserve(ini.Lines.size());
  bool inside = false, changed = false;
  for (std::string& line : ini.Lines) {
    const TLine l = Classify(line);
    if (l.Kind == TLineKind::Section) inside = SameTextNoCase(l.Name, section);
    if (inside) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(line));
  }
  if (!changed) return;
  ini.Lines = std::move(kept);
  Save(FileName(), ini);
}

void TKxIniFileW::DeleteKey(std::string_view section, std::string_view ident) {
  try {
    const TIniLock lock(FileName());
    TIniText ini;
    if (!Load(FileName(), ini) || !ini.Exists) return;
    section = TrimView(section);
    ident = TrimView(ident);
    std::vector<size_t> doomed;
    ForEachLineIn(ini, section, [&](size_t i, const TLine& l) {
      if (l.Kind == TLineKind::Key && SameTextNoCase(l.Name, ident)) doomed.push_back(i);
    });
    if (doomed.empty()) return;
    // Every line of that key goes, so no later duplicate comes to light.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
      ini.Lines.erase(ini.Lines.begin() + static_cast<ptrdiff_t>(*it));
    Save(FileName(), ini);
  } catch (const EIniFileExceptionW&) {
    // A failed delete is not reported.
  }
}

void TKxIniFileW::UpdateFile() {}

int32_t TKxIniFileW::ReadInterval(std::string_view section, std::string_view ident, int32_t def,
                                  int32_t min, int32_t max) {
  int32_t v = ReadInteger(section, ident, def);
  if (v < min) v = min;
  if (v > max) v = max;
  return v;
}

void TKxIniFileW::EraseSectionKeys(std::string_view section) {
  // What deleting the listed keys one by one leaves, in one reading and one writing.
  try {
    const TIniLock lock(FileName());
    TIniText ini;
    if (!Load(FileName(), ini) || !ini.Exists) return;
    std::vector<uint8_t> doomed(ini.Lines.size(), 0);
    bool any = false;
    ForEachLineIn(ini, TrimView(section), [&](size_t i, const TLine& l) {
      if (l.Kind != TLineKind::Key) return;
      doomed[i] = 1;
      any = true;
    });
    if (!any) return;
    std::vector<std::string> kept;
    kept.reserve(ini.Lines.size());
    for (size_t i = 0; i < ini.Lines.size(); ++i)
      if (!doomed[i]) kept.push_back(std::move(ini.Lines[i]));
    ini.Lines = std::move(kept);
    Save(FileName(), ini);
  } catch (const EIniFileExceptionW&) {
    // A failed delete is not reported.
  }
}

// --- TIniIndex ----------------------------------------------------------------------------

TIniIndex::TIniIndex(const std::string& fileName) {
  std::string bytes;
  bool exists = false;
  if (!ReadIniBytes(fileName, bytes, exists) || bytes.empty()) return;
  text_ = DecodeTextFile(bytes);
  std::string().swap(bytes);
  // Lines before the first section belong to none, as a reading finds no key there.
  TSection* current = nullptr;
  for (std::string_view line : SplitLines(text_)) {
    const TLine l = Classify(line);
    if (l.Kind == TLineKind::Section)
      current = &sections_[FoldTextCase(l.Name)];
    else if (l.Kind == TLineKind::Key && current)
      current->Lines.push_back({static_cast<size_t>(line.data() - text_.data()), line.size()});
  }
}

std::string TIniIndex::ReadString(std::string_view section, std::string_view ident,
                                  std::string_view def) const {
  const auto s = sections_.find(FoldTextCase(TrimView(section)));
  if (s == sections_.end()) return std::string(def);
  const TSection& keys = s->second;
  if (!keys.Indexed) {
    keys.Indexed = true;
    for (const TSpan& span : keys.Lines) {
      const std::string_view line(text_.data() + span.Begin, span.Size);
      const TLine l = Classify(line);
      keys.Keys.emplace(FoldTextCase(l.Name),
                        TSpan{static_cast<size_t>(l.Value.data() - text_.data()), l.Value.size()});
    }
  }
  const auto k = keys.Keys.find(FoldTextCase(TrimView(ident)));
  if (k == keys.Keys.end()) return std::string(def);
  return ValueText(std::string_view(text_.data() + k->second.Begin, k->second.Size));
}

int32_t TIniIndex::ReadInteger(std::string_view section, std::string_view ident,
                               int32_t def) const {
  int32_t v = 0;
  return TryIniStrToInt(ReadString(section, ident, ""), v) ? v : def;
}

bool TIniIndex::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

}  // namespace tavlon
