#include "records/CfgAdat.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "records/FileNames.h"
#include "records/ProgressThrottle.h"
#include "records/RecordErrors.h"
#include "records/RogzIdo.h"
#include "records/TextHelpers.h"

namespace tavlon {

TFrek::TFrek(const std::string& rateText, int32_t endSample)
    : FFrekMintaDb(endSample), FFrekStr(rateText) {
  double rate = PontStrToFloat(rateText);
  double whole = std::trunc(rate);
  FCorrectFrek = whole + std::nearbyint((rate - whole) * 1000000.0) / 1000000.0;
  double rounded = RoundHalfEven(FCorrectFrek);
  if (!(std::fabs(rounded) < 2147483647.0)) throw EConvertError("Rate out of range");
  FFrekvencia = static_cast<int32_t>(rounded);
}

TCfgAdat::TCfgAdat(std::string fileName, std::string /*outFileName*/)
    : TCfgInfo(std::move(fileName)) {}

TCfgAdat::~TCfgAdat() = default;

std::string TCfgAdat::CmtdFilesRead() {
  if (FFileName.empty()) return HibaSzoveg(kErrFileNameMissing);
  const std::string ext = ExtractFileExt(FFileName);
  if (SameTextAscii(ext, ".CFF")) FCFFFile = true;
  if (!SameTextAscii(ext, ".CFG") && !FCFFFile) return HibaSzoveg(kErrFileNameMissing);
  try {
    std::string message = Beolvasas();
    if (message.empty()) message = FBinaris ? DatBeolvasBinaris() : DatBeolvas();
    return message;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::unique_ptr<TAnalog> TCfgAdat::NewAnalog() const {
  return std::make_unique<TAnalog>();
}
std::unique_ptr<TDigit> TCfgAdat::NewDigit() const {
  return std::make_unique<TDigit>();
}

std::string TCfgAdat::ReszletBeolvas() {
  const std::string type = UpperAscii(TrimView(Sor(FKIdoIx + 2)));
  if (type == "ASCII") {
    FBinaris = FBin32 = FFloat32 = false;
  } else if (type == "BINARY") {
    FBinaris = true;
    FBin32 = FFloat32 = false;
  } else if (type == "BINARY32") {
    FBinaris = FBin32 = true;
    FFloat32 = false;
  } else if (type == "FLOAT32") {
    FBinaris = FBin32 = FFloat32 = true;
  } else {
    return HibaSzoveg(kErrDatType);
  }
  if (FRevision1999) {
    if (!TryPontStrToFloat(Trim(Sor(FKIdoIx + 3)), FTimeMult)) return HibaSzoveg(kErrWrongFileType);
  }
  std::string message;
  if (!AnalogBeolvas(message) || !DigitBeolvas(message) || !FrekvBeolvas(message) ||
      !KezdIdoBeolvas(message))
    return message;
  return "";
}

bool TCfgAdat::AnalogBeolvas(std::string& message) {
  try {
    FAnalogok.clear();
    for (int32_t i = 0; i < FAnDb; ++i) {
      std::vector<std::string> f = SorFelbont(Sor(int64_t{i} + 2), ',', 13);
      auto ch = NewAnalog();
      ch->FAnalogNev = f[1];
      ch->FAnalogDim = f[4];
      ch->FSzorzo = PontStrToFloat(f[5]);
      ch->FTag = PontStrToFloat(f[6]);
      if (!TryPontStrToFloat(f[7], ch->FSkew)) ch->FSkew = 0;
      ch->FMintaDb = FMintaDb;
      if (FRevision1999) {
        double primary, secondary;
        if (TryPontStrToFloat(f[10], primary) && TryPontStrToFloat(f[11], secondary) &&
            (SameTextAscii(f[12], "P") || SameTextAscii(f[12], "S"))) {
          ch->FPrimRatio = f[10];
          ch->FSecRatio = f[11];
          ch->FPrimer = f[12];
        } else {
          ch->FPrimRatio = "1";
          ch->FSecRatio = "1";
          ch->FPrimer = "P";
        }
      }
      FAnalogok.push_back(std::move(ch));
    }
    return true;
  } catch (const EConvertError&) {
    message = HibaSzoveg(kErrAnalogChannel);
    return false;
  }
}

bool TCfgAdat::DigitBeolvas(std::string& message) {
  try {
    FDigits.clear();
    for (int32_t i = 0; i < FDigitDb; ++i) {
      std::vector<std::string> f = SorFelbont(Sor(int64_t{FAnDb} + i + 2), ',', 5);
      auto ch = NewDigit();
      ch->FDigitNev = f[1];
      int32_t y = 0;
      ch->FNormalState = TryStrToInt(f[4], y) && y == 1;
      FDigits.push_back(std::move(ch));
    }
    return true;
  } catch (const EConvertError&) {
    message = HibaSzoveg(kErrDigitalChannel);
    return false;
  }
}

bool TCfgAdat::FrekvBeolvas(std::string& message) {
  try {
    const int64_t n = FCsatDb;
    FLineFrek.SetLineFrekStr(Trim(Sor(n + 2)));
    const int32_t nrates = StrToInt(Sor(n + 3));
    FFrekvenciak.clear();
    for (int32_t k = 0; k < nrates; ++k) {
      std::vector<std::string> f = SorFelbont(Sor(n + 4 + k), ',', 3);
      if (k == 0 && RoundHalfEven(PontStrToFloat(f[0])) == 0) break;
      TFrek frek(f[0], StrToInt(f[1]));
      // A rate that is not positive would give infinite or backward times.
      if (!(frek.FCorrectFrek > 0)) throw EConvertError("Rate is not positive");
      FFrekvenciak.push_back(std::move(frek));
    }
    return true;
  } catch (const EConvertError&) {
    message = HibaSzoveg(kErrFrequency);
    return false;
  }
}

bool TCfgAdat::KezdIdoBeolvas(std::string& message) {
  std::vector<std::string> f = SorFelbont(Sor(FKIdoIx), ',', 3);
  if (!IdoSorKonv(f[0], f[1], FKEv, FKHo, FKNap, FKOra, FKPerc, FKMp, FKMicroSec)) {
    message = HibaSzoveg(kErrTimeValue, f[0] + "," + f[1], FRevision1999);
    return false;
  }
  if (!KezdoIdoSzamol()) {
    message = HibaSzoveg(kErrTimeValue);
    return false;
  }
  return true;
}

bool TCfgAdat::KezdoIdoSzamol() {
  // Whole seconds from the first sample to the trigger, over the full date and time.
  const int64_t k = DateTimeToMicros(FKEv, FKHo, FKNap, FKOra, FKPerc, FKMp, 0) / 1000000;
  const int64_t r = DateTimeToMicros(FREv, FRHo, FRNap, FROra, FRPerc, FRMp, 0) / 1000000;
  const int64_t s = r - k;
  // The trigger at most 2145 s after the first sample, and less than an hour before it.
  if (s > 2145 || s <= -3600) return false;
  const int64_t c = FRMicroSec % 1000;
  FKezdoIdo = static_cast<double>((int64_t{FKMicroSec} - FRMicroSec) + c - s * 1000000) / 1000.0;
  return true;
}

double TCfgAdat::RelIdo(int64_t index) const {
  if (FFrekvenciak.empty()) {
    if (index < 0 || index >= static_cast<int64_t>(FRelIdok.size())) return FKezdoIdo;
    return static_cast<double>(FRelIdok[static_cast<size_t>(index)]) * FTimeMult / 1000.0 +
           FKezdoIdo;
  }
  double t = FKezdoIdo;
  int64_t b = 0;
  for (const TFrek& seg : FFrekvenciak) {
    if (int64_t{seg.FFrekMintaDb} - 1 >= index)
      return t + static_cast<double>(index - b) * 1000.0 / seg.FCorrectFrek;
    t += (1000.0 / seg.FCorrectFrek) * static_cast<double>(int64_t{seg.FFrekMintaDb} - 1 - b);
    b = int64_t{seg.FFrekMintaDb} - 1;
  }
  return t;
}

std::vector<double> TCfgAdat::RelIdok() const {
  std::vector<double> times(static_cast<size_t>(FMintaDb));
  if (FFrekvenciak.empty()) {
    for (size_t i = 0; i < times.size(); ++i) times[i] = RelIdo(static_cast<int64_t>(i));
    return times;
  }
  // The same arithmetic as RelIdo, one segment at a time.
  double t = FKezdoIdo;
  int64_t b = 0;
  size_t i = 0;
  for (const TFrek& seg : FFrekvenciak) {
    const int64_t last = int64_t{seg.FFrekMintaDb} - 1;
    for (; i < times.size() && static_cast<int64_t>(i) <= last; ++i)
      times[i] = t + static_cast<double>(static_cast<int64_t>(i) - b) * 1000.0 / seg.FCorrectFrek;
    t += (1000.0 / seg.FCorrectFrek) * static_cast<double>(last - b);
    b = last;
  }
  for (; i < times.size(); ++i) times[i] = t;
  return times;
}

void TCfgAdat::AllocateSamples() {
  const size_t n = static_cast<size_t>(FMintaDb);
  for (auto& a : FAnalogok) {
    a->FErtekek.assign(n, 0.0);
    a->FNotValid.assign(n, 0);
  }
  for (auto& d : FDigits) d->FErtekek.assign(n, 0);
  FRelIdok.assign(n, 0);
}

// ---------------------------------------------------------------------------------------------
// ASCII data

namespace {

struct Field {
  const char* b;
  const char* e;
  bool empty() const { return b == e; }
};

inline Field TrimField(const char* b, const char* e) {
  while (b < e && IsTrimChar(*b)) ++b;
  while (e > b && IsTrimChar(e[-1])) --e;
  return {b, e};
}

// Splits one line into exactly `count` trimmed fields (the last one keeps the rest).
inline void SplitRow(const char* b, const char* e, Field* fields, size_t count) {
  Field line = TrimField(b, e);
  const char* p = line.b;
  size_t k = 0;
  while (k + 1 < count && p < line.e) {
    const char* sep =
        static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(line.e - p)));
    if (!sep) break;
    fields[k++] = TrimField(p, sep);
    p = sep + 1;
  }
  if (k < count) fields[k++] = TrimField(p, line.e);
  while (k < count) fields[k++] = {line.e, line.e};
}

inline bool ParseInt64(Field f, int64_t& v) {
  return TryStrToInt64(std::string_view(f.b, static_cast<size_t>(f.e - f.b)), v);
}

// Most recorders write whole numbers; take those without the general parser.
inline bool ParseValue(Field f, double& v) {
  const char* p = f.b;
  bool neg = false;
  if (p < f.e && (*p == '-' || *p == '+')) {
    neg = *p == '-';
    ++p;
  }
  if (p < f.e && f.e - p <= 15) {
    int64_t acc = 0;
    const char* q = p;
    while (q < f.e && static_cast<unsigned>(*q - '0') < 10) acc = acc * 10 + (*q++ - '0');
    if (q == f.e) {
      v = static_cast<double>(neg ? -acc : acc);
      return true;
    }
  }
  return TryPontStrToFloat(std::string_view(f.b, static_cast<size_t>(f.e - f.b)), v);
}

// Some recorders write an empty line between rows; such lines hold no row.
inline bool IsBlankLine(const char* b, const char* e) {
  for (; b < e; ++b)
    if (!IsTrimChar(*b)) return false;
  return true;
}

// The line ending at `end` (exclusive of its terminator) begins after the previous '\n'.
const char* NextLineEnd(const char* p, const char* end, char eol) {
  const char* nl = static_cast<const char*>(std::memchr(p, eol, static_cast<size_t>(end - p)));
  return nl ? nl : end;
}

}  // namespace

std::string TCfgAdat::DatBeolvas() {
  std::string bytes;
  std::string_view data;
  if (FCFFFile) {
    // Everything up to and including the data section's marker line is dropped.
    std::string_view all = FCffBytes;
    size_t pos = 0;
    bool found = false;
    while (pos < all.size()) {
      size_t end = all.find('\n', pos);
      if (end == std::string_view::npos) end = all.size();
      if (ContainsTextAscii(all.substr(pos, end - pos), "file type: DAT")) {
        data = all.substr(std::min(end + 1, all.size()));
        found = true;
        break;
      }
      pos = end + 1;
    }
    if (!found) return HibaSzoveg(kErrRowCount);
  } else {
    std::string path = FindFileIgnoringCase(ChangeFileExt(FFileName, ".DAT"));
    if (path.empty()) return HibaSzoveg(kErrDatMissing);
    if (!ReadWholeFile(path, bytes)) return HibaSzoveg(kErrDatMissing);
    data = bytes;
  }
  const char* begin = data.data();
  const char* end = begin + data.size();
  // Trailing lines that are empty after trimming go.
  while (end > begin && IsTrimChar(end[-1])) --end;
  std::string result = ReadAsciiRows(begin, end);
  std::string().swap(FCffBytes);
  return result;
}

std::string TCfgAdat::ReadAsciiRows(const char* begin, const char* end) {
  if (begin == end) return HibaSzoveg(kErrRowCount);
  // Lines end at LF (with an optional CR before it); a file without any LF uses CR.
  const char eol =
      std::memchr(begin, '\n', static_cast<size_t>(end - begin)) == nullptr ? '\r' : '\n';
  // Count the lines before allocating anything: a header may claim any sample count.
  int64_t lines = 0;
  const char* lastLine = begin;
  for (const char* p = begin; p < end;) {
    const char* e = NextLineEnd(p, end, eol);
    if (!IsBlankLine(p, e)) {
      ++lines;
      lastLine = p;
      if (lines > FMintaDb && !FFrekvenciak.empty()) break;
    }
    p = e + 1;
  }
  if (lines < FMintaDb) return HibaSzoveg(kErrRowCount);
  const size_t count = static_cast<size_t>(FCsatDb) + 3;
  std::vector<Field> fields(count);
  if (FFrekvenciak.empty()) {
    // The last line of the file must carry a time stamp.
    SplitRow(lastLine, NextLineEnd(lastLine, end, eol), fields.data(), count);
    int64_t stamp;
    if (!ParseInt64(fields[1], stamp)) return kConvertError;
  }

  AllocateSamples();
  const bool stampsOptional = !FFrekvenciak.empty();
  const size_t nAn = FAnalogok.size(), nDig = FDigits.size();
  std::vector<double*> an(nAn);
  std::vector<uint8_t*> anNv(nAn);
  std::vector<uint8_t*> dig(nDig);
  for (size_t j = 0; j < nAn; ++j) {
    an[j] = FAnalogok[j]->FErtekek.data();
    anNv[j] = FAnalogok[j]->FNotValid.data();
  }
  for (size_t k = 0; k < nDig; ++k) dig[k] = FDigits[k]->FErtekek.data();

  ProgressThrottle progress(FProgress, FMintaDb);
  const char* p = begin;
  for (int64_t r = 0; r < FMintaDb; ++r) {
    const char* e = NextLineEnd(p, end, eol);
    while (IsBlankLine(p, e)) {
      p = e + 1;
      e = NextLineEnd(p, end, eol);
    }
    SplitRow(p, e, fields.data(), count);
    p = e + 1;
    int64_t stamp = 0;
    if (!ParseInt64(fields[1], stamp) && !(stampsOptional && fields[1].empty()))
      return kConvertError;
    FRelIdok[static_cast<size_t>(r)] = stamp;
    for (size_t j = 0; j < nAn; ++j) {
      const Field& f = fields[2 + j];
      if (f.empty()) {
        anNv[j][r] = 1;
      } else if (!ParseValue(f, an[j][r])) {
        return kConvertError;
      }
    }
    for (size_t k = 0; k < nDig; ++k) {
      int64_t v;
      const Field& f = fields[2 + nAn + k];
      if (!ParseInt64(f, v) || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        return kConvertError;
      dig[k][r] = static_cast<uint8_t>(v & 0xFF);
    }
    progress.Step(r);
  }
  progress.Done();
  return "";
}

// ---------------------------------------------------------------------------------------------
// Binary data

namespace {

inline uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The bytes of the data section of a combined file when it holds them ("file type: DAT
// BINARY: n" followed by n bytes).
bool EmbeddedBinarySection(std::string_view all, std::string_view& out) {
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) return false;
    std::string_view line = all.substr(pos, end - pos);
    if (ContainsTextAscii(line, "file type: DAT")) {
      size_t colon = line.rfind(':');
      std::string_view tail = line.substr(colon + 1);
      // The byte count stands between the last ':' and the closing dashes.
      size_t dash = tail.find('-');
      if (dash != std::string_view::npos) tail = tail.substr(0, dash);
      int64_t n;
      if (colon == std::string_view::npos || !TryStrToInt64(tail, n) || n < 0) return false;
      size_t start = end + 1;
      if (static_cast<uint64_t>(n) > all.size() - start) return false;
      out = all.substr(start, static_cast<size_t>(n));
      return true;
    }
    pos = end + 1;
  }
  return false;
}

}  // namespace

std::string TCfgAdat::DatBeolvasBinaris() {
  std::string bytes;
  std::string_view data;
  std::string path;
  if (FCFFFile && EmbeddedBinarySection(FCffBytes, data)) {
    path = FFileName;
  } else {
    path = FindFileIgnoringCase(ChangeFileExt(FFileName, ".dat"));
    if (path.empty() || !ReadWholeFile(path, bytes))
      return (path.empty() ? ChangeFileExt(FFileName, ".dat") : path) + ": " +
             HibaSzoveg(kErrDatMissing);
    data = bytes;
  }
  std::string result = DecodeBinary(data.data(), data.size(), path);
  std::string().swap(FCffBytes);
  return result;
}

std::string TCfgAdat::DecodeBinary(const char* raw, size_t size, const std::string& path) {
  const uint64_t width = FBin32 ? 4 : 2;
  const uint64_t words = (static_cast<uint64_t>(FDigitDb) + 15) / 16;
  const uint64_t recSize = 8 + static_cast<uint64_t>(FAnDb) * width + words * 2;
  const uint64_t samples = static_cast<uint64_t>(FMintaDb);
  // Sizes are checked before anything is allocated.
  const bool fits = samples == 0 || (recSize <= size && samples <= size / recSize);
  if (FFrekvenciak.empty()) {
    const bool lastStampReadable = samples > 0 && size >= 8 && samples - 1 <= (size - 8) / recSize;
    if (!lastStampReadable) return path + ": " + HibaSzoveg(kErrFrequency);
  }
  if (!fits) return path + ": " + HibaSzoveg(kErrDatRead);

  AllocateSamples();
  const auto* p = reinterpret_cast<const unsigned char*>(raw);
  const size_t nAn = FAnalogok.size(), nDig = FDigits.size();
  std::vector<double*> an(nAn);
  std::vector<uint8_t*> anNv(nAn);
  for (size_t j = 0; j < nAn; ++j) {
    an[j] = FAnalogok[j]->FErtekek.data();
    anNv[j] = FAnalogok[j]->FNotValid.data();
  }
  ProgressThrottle progress(FProgress, FMintaDb);
  for (uint64_t r = 0; r < samples; ++r, p += recSize) {
    FRelIdok[r] = static_cast<int64_t>(Le32(p + 4));
    const unsigned char* v = p + 8;
    if (FFloat32) {
      for (size_t j = 0; j < nAn; ++j, v += 4) {
        uint32_t bits = Le32(v);
        if (bits == 0xFF7FFFFFu) {
          anNv[j][r] = 1;
        } else {
          float f;
          std::memcpy(&f, &bits, 4);
          an[j][r] = f;
        }
      }
    } else if (FBin32) {
      for (size_t j = 0; j < nAn; ++j, v += 4) {
        int32_t x = static_cast<int32_t>(Le32(v));
        if (x == std::numeric_limits<int32_t>::min())
          anNv[j][r] = 1;
        else
          an[j][r] = x;
      }
    } else {
      for (size_t j = 0; j < nAn; ++j, v += 2) {
        int16_t x = static_cast<int16_t>(Le16(v));
        if (x == std::numeric_limits<int16_t>::min())
          anNv[j][r] = 1;
        else
          an[j][r] = x;
      }
    }
    for (size_t k = 0; k < nDig; ++k) {
      uint16_t w = Le16(v + (k / 16) * 2);
      FDigits[k]->FErtekek[r] = static_cast<uint8_t>((w >> (k % 16)) & 1);
    }
    progress.Step(static_cast<int64_t>(r));
  }
  progress.Done();
  return "";
}

}  // namespace tavlon
