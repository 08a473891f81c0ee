#include "records/CfgAdat.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

#include "records/CffLayout.h"
#include "records/LineSource.h"
#include "records/ProgressThrottle.h"
#include "records/RecordErrors.h"
#include "support/Calendar.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/RegularFile.h"
#include "support/SystemMemory.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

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

TAnalog::TAnalog() : FColumn(std::make_shared<TSampleColumn>()) {}
TAnalog::~TAnalog() = default;

double TAnalog::MaxAbsScaled() const {
  double result = 0;
  double lo = 0, hi = 0;
  // Scaling is monotonic, so the extremes of the raw values give the extremes of the scaled.
  if (FColumn->ValidRange(0, FColumn->Count(), lo, hi))
    return std::max({result, std::fabs(lo * FSzorzo + FTag), std::fabs(hi * FSzorzo + FTag)});
  for (size_t i = 0; i < FColumn->Count(); ++i) {
    if (FColumn->NotValid(i)) continue;
    result = std::max(result, std::fabs(FColumn->Value(i) * FSzorzo + FTag));
  }
  return result;
}

uint8_t TDigit::Byte(size_t i) const {
  const auto it = std::upper_bound(FValtozasIx.begin(), FValtozasIx.end(), i);
  return it == FValtozasIx.begin()
             ? 0
             : FValtozasErtek[static_cast<size_t>(it - FValtozasIx.begin()) - 1];
}

void TDigit::Clear() {
  FCount = 0;
  FValtozasIx.clear();
  FValtozasErtek.clear();
}

TCfgAdat::TCfgAdat(std::string fileName, std::string /*outFileName*/)
    : TCfgInfo(std::move(fileName)) {}

TCfgAdat::~TCfgAdat() = default;

std::string TCfgAdat::CmtdFilesRead() {
  if (FFileName.empty()) return HibaSzoveg(kErrFileNameMissing);
  const std::string ext = ExtractFileExt(FFileName);
  if (SameTextAscii(ext, ".CFF")) FCFFFile = true;
  if (!SameTextAscii(ext, ".CFG") && !FCFFFile) return HibaSzoveg(kErrFileNameMissing);
  FWithData = true;
  try {
    std::string message = FejlecBeolvas();
    if (message.empty()) {
      // The data files say where they fail themselves.
      FHelySor = -1;
      message = FBinaris ? DatBeolvasBinaris() : DatBeolvas();
    }
    CloseData();
    if (message.empty() && !FinishColumns()) message = HibaSzoveg(kErrCancelled);
    return Hol(message);
  } catch (const std::bad_alloc&) {
    CloseData();
    // Whatever was read goes, so that the message can be shown.
    const uint64_t needed = SampleBytesNeeded(FFloat32 ? TRawSamples::TKind::Float32
                                              : FBin32 ? TRawSamples::TKind::Int32
                                                       : TRawSamples::TKind::Int16);
    for (auto& a : FAnalogok) a->Samples().Allocate(a->Samples().Kind(), 0);
    for (auto& d : FDigits) d->Clear();
    TRawVector<int64_t>().swap(FRelIdok);
    return NotEnoughMemoryText(FMintaDb, needed);
  } catch (const std::exception& e) {
    return e.what();
  }
}

uint64_t TCfgAdat::SampleBytesNeeded(TRawSamples::TKind kind) const {
  const uint64_t width = kind == TRawSamples::TKind::Int16 ? 2 : 4;
  const uint64_t rows = static_cast<uint64_t>(std::max(FMintaDb, 0));
  // Samples and their envelopes, and the time stamps while reading.
  return rows * (static_cast<uint64_t>(std::max(FAnDb, 0)) * width * 5 / 4 + 8);
}

bool TCfgAdat::FinishColumns() {
  const size_t n = FAnalogok.size();
  if (n == 0) return true;
  // The envelopes of the channels in parallel: a pass over samples that are still in cache
  // costs little next to the reading.
  // A thread costs more than the envelopes of a small record.
  const bool large = static_cast<uint64_t>(std::max(FMintaDb, 0)) * n >= (uint64_t{1} << 20);
  const size_t workers =
      large ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min<size_t>(n, 8))
            : 1;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    for (size_t j; !stop && (j = next++) < n;) FAnalogok[j]->Column()->Finish();
  };
  std::vector<std::thread> threads;
  for (size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  ProgressThrottle progress(FProgress, static_cast<int64_t>(n), 0.95, 0.05);
  for (size_t j; !stop && (j = next++) < n;) {
    FAnalogok[j]->Column()->Finish();
    if (!progress.Step(static_cast<int64_t>(j), true)) stop = true;
  }
  for (auto& t : threads) t.join();
  return !stop && progress.Done();
}

std::unique_ptr<TAnalog> TCfgAdat::NewAnalog() const {
  return std::make_unique<TAnalog>();
}
std::unique_ptr<TDigit> TCfgAdat::NewDigit() const {
  return std::make_unique<TDigit>();
}

std::string TCfgAdat::ReszletBeolvas() {
  const std::string type = UpperAscii(TrimView(Sor(int64_t{FKIdoIx} + 2)));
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
    if (HasLine(int64_t{FKIdoIx} + 3)) {
      if (!TryPontStrToFloat(Trim(Sor(int64_t{FKIdoIx} + 3)), FTimeMult))
        return HibaSzoveg(kErrWrongFileType);
    } else {
      FTimeMult = 1.0;
      FWarnings.push_back(Tr("The header lacks the time multiplier line; it is taken as 1."));
    }
  }
  std::string message;
  if (FWithData) {
    message = OpenData();
    if (!message.empty()) return message;
  }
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
      ch->FAnalogNev = FieldText(f[1]);
      ch->FPhase = FieldText(f[2]);
      ch->FCircuit = FieldText(f[3]);
      ch->FAnalogDim = FieldText(f[4]);
      ch->FSzorzo = PontStrToFloat(Mezo(f, 5));
      ch->FTag = PontStrToFloat(Mezo(f, 6));
      if (!TryPontStrToFloat(f[7], ch->FSkew)) ch->FSkew = 0;
      double lo, hi;
      ch->F99999Missing =
          TryPontStrToFloat(f[8], lo) && TryPontStrToFloat(f[9], hi) && (99999 < lo || 99999 > hi);
      ch->FMintaDb = FMintaDb;
      if (FRevision1999) {
        double primary, secondary;
        if (f[10].size() <= kMaxTextBytes && f[11].size() <= kMaxTextBytes &&
            TryPontStrToFloat(f[10], primary) && TryPontStrToFloat(f[11], secondary) &&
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
      ch->FDigitNev = FieldText(f[1]);
      int32_t y = 0;
      if (FRevision1999 || FRevision2013) {
        ch->FPhase = FieldText(f[2]);
        ch->FCircuit = FieldText(f[3]);
        ch->FNormalState = TryStrToInt(f[4], y) && y == 1;
      } else {
        // Revision 1991: "n,ch_id,y", the normal state third.
        ch->FNormalState = TryStrToInt(f[2], y) && y == 1;
      }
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
    FLineFrek.SetLineFrekStr(FieldText(Trim(Sor(n + 2))));
    const int32_t nrates = StrToInt(Sor(n + 3));
    FFrekvenciak.clear();
    for (int32_t k = 0; k < nrates; ++k) {
      std::vector<std::string> f = SorFelbont(Sor(n + 4 + k), ',', 3);
      if (k == 0 && RoundHalfEven(PontStrToFloat(Mezo(f, 0))) == 0) break;
      const int32_t endSample = StrToInt(Mezo(f, 1));
      TFrek frek(FieldText(Mezo(f, 0)), endSample);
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
    message = HibaSzoveg(kErrTimeValue, Idezet(f[0] + "," + f[1]), FRevision1999);
    return false;
  }
  if (!KezdoIdoSzamol()) {
    // The trigger is a time but no usable origin (a recorder whose clock was never set writes
    // 1970): the samples count from the first one, and both stamps stay as written.
    FTriggerUnusable = true;
    FKezdoIdo = 0;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d", FRNap, FRHo, FREv, FROra,
                  FRPerc, FRMp);
    FWarnings.push_back(FormatMessageText(
        Tr("Trigger time %s lies too far from the first sample; times are counted from the "
           "first sample."),
        {stamp}));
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
  // Time 0 is the trigger to the microsecond.
  FKezdoIdo = static_cast<double>((int64_t{FKMicroSec} - FRMicroSec) - s * 1000000) / 1000.0;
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

std::shared_ptr<TTimeBase> TCfgAdat::TimeBase() const {
  if (FTimeBase) return FTimeBase;
  const size_t n = static_cast<size_t>(std::max(FMintaDb, 0));
  if (FFrekvenciak.empty()) {
    TRawVector<double> times(n);
    for (size_t i = 0; i < n && i < FRelIdok.size(); ++i)
      times[i] = static_cast<double>(FRelIdok[i]) * FTimeMult / 1000.0 + FKezdoIdo;
    for (size_t i = FRelIdok.size(); i < n; ++i) times[i] = FKezdoIdo;
    FTimeBase = std::make_shared<TTimeBase>(std::move(times));
    return FTimeBase;
  }
  // The same arithmetic as RelIdo, one segment after the other; samples after the last
  // segment keep its end time.
  std::vector<TTimeBase::TSegment> segments;
  double t = FKezdoIdo;
  int64_t b = 0, first = 0;
  for (const TFrek& seg : FFrekvenciak) {
    const int64_t last = std::min<int64_t>(int64_t{seg.FFrekMintaDb} - 1, int64_t(n) - 1);
    if (last >= first) segments.push_back({first, last, b, t, seg.FCorrectFrek});
    first = std::max(first, last + 1);
    t += (1000.0 / seg.FCorrectFrek) * static_cast<double>(int64_t{seg.FFrekMintaDb} - 1 - b);
    b = int64_t{seg.FFrekMintaDb} - 1;
  }
  if (first < int64_t(n))
    segments.push_back({first, int64_t(n) - 1, first, t, std::numeric_limits<double>::infinity()});
  FTimeBase = std::make_shared<TTimeBase>(std::move(segments), n);
  return FTimeBase;
}

void TCfgAdat::AllocateSamples(TRawSamples::TKind kind) {
  // Asked before taking it: the system may grant more than it can give, and end the program
  // when the pages are touched.
  if (SampleBytesNeeded(kind) > AvailableMemoryBytes()) throw std::bad_alloc();
  const size_t n = static_cast<size_t>(FMintaDb);
  for (auto& a : FAnalogok) a->Samples().Allocate(kind, n);
  for (auto& d : FDigits) d->Clear();
  // The data file's time stamps give the times only where the header gives no rate; otherwise
  // they are not kept (8 bytes a sample).
  FRelIdok.resize(FFrekvenciak.empty() ? n : 0);
  FTimeBase.reset();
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

// Splits one line into exactly `count` trimmed fields (the last one keeps the rest). Fields
// are short, so a plain scan beats a library search per field.
inline void SplitRow(const char* b, const char* e, Field* fields, size_t count) {
  const Field line = TrimField(b, e);
  const char* start = line.b;
  size_t k = 0;
  if (count > 1) {
    for (const char* q = line.b; q < line.e; ++q) {
      if (*q != ',') continue;
      fields[k++] = TrimField(start, q);
      start = q + 1;
      if (k + 1 == count) break;
    }
  }
  fields[k++] = TrimField(start, line.e);
  while (k < count) fields[k++] = {line.e, line.e};
}

// Decimal integers as data files write them; anything unusual goes to the general parser.
inline bool ParseInt64(Field f, int64_t& v) {
  const char* p = f.b;
  bool neg = false;
  if (p < f.e && (*p == '-' || *p == '+')) {
    neg = *p == '-';
    ++p;
  }
  if (p < f.e && f.e - p <= 18) {
    int64_t acc = 0;
    const char* q = p;
    while (q < f.e && static_cast<unsigned>(*q - '0') < 10) acc = acc * 10 + (*q++ - '0');
    if (q == f.e) {
      v = neg ? -acc : acc;
      return true;
    }
  }
  return TryStrToInt64(std::string_view(f.b, static_cast<size_t>(f.e - f.b)), v);
}

inline bool IsPadding(char c) {
  return c == ' ' || c == '\t';
}

// The common row: the `count` fields the record needs, plain integers separated by commas,
// perhaps padded with blanks as fixed-width writers do (the first field, the sample number, is
// not looked at), perhaps followed by a comma and more, which the general path ignores as
// well. Fills out[1..count-1]; false for anything else, which then takes the general path.
inline bool ParsePlainRow(const char* p, const char* e, int64_t* out, size_t count) {
  while (p < e && *p != ',') ++p;
  for (size_t k = 1; k < count; ++k) {
    if (p >= e) return false;
    ++p;  // the comma
    while (p < e && IsPadding(*p)) ++p;
    bool neg = false;
    if (p < e && *p == '-') {
      neg = true;
      ++p;
    }
    const char* digits = p;
    int64_t acc = 0;
    // 18 digits always fit; a longer field goes to the general path unread.
    while (p < e && static_cast<unsigned>(*p - '0') < 10 && p - digits < 18)
      acc = acc * 10 + (*p++ - '0');
    const ptrdiff_t n = p - digits;
    if (n == 0 || (p < e && static_cast<unsigned>(*p - '0') < 10)) return false;
    while (p < e && IsPadding(*p)) ++p;
    if (p < e && *p != ',') return false;
    out[k] = neg ? -acc : acc;
  }
  return true;
}

enum class TNumber { Fail, Int, Real };

// Most recorders write whole numbers; take those without the general parser.
inline TNumber ParseValue(Field f, int64_t& iv, double& dv) {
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
      iv = neg ? -acc : acc;
      return TNumber::Int;
    }
  }
  return TryPontStrToFloat(std::string_view(f.b, static_cast<size_t>(f.e - f.b)), dv)
             ? TNumber::Real
             : TNumber::Fail;
}

// Stores a parsed text value, widening the channel's array when the value needs it.
inline void StoreAscii(TRawSamples& s, size_t r, TNumber kind, int64_t iv, double dv) {
  if (kind == TNumber::Int) {
    if (s.Kind() == TRawSamples::TKind::Int16 && iv > TRawSamples::kMissing16 && iv <= 32767) {
      s.Data16()[r] = static_cast<int16_t>(iv);
      return;
    }
    if (s.Kind() == TRawSamples::TKind::Int32 && iv > TRawSamples::kMissing32 && iv <= 2147483647) {
      s.Data32()[r] = static_cast<int32_t>(iv);
      return;
    }
    dv = static_cast<double>(iv);
  }
  s.Store(r, dv, r);
}

// Some recorders write an empty line between rows; such lines hold no row.
inline bool IsBlankLine(const char* b, const char* e) {
  for (; b < e; ++b)
    if (!IsTrimChar(*b)) return false;
  return true;
}

// Whether a line of a combined file's data section is the marker of a section after it. Rows
// start with a digit, a sign or a blank, so only a line starting like a marker is looked at.
bool IsSectionMarker(std::string_view line) {
  const std::string_view t = TrimView(line);
  if (t.empty() || (t.front() != '-' && t.front() != 'f' && t.front() != 'F')) return false;
  TCffMarker marker;
  return ParseCffMarker(t, marker);
}

}  // namespace

uint64_t TCfgAdat::RecordBytes() const {
  const uint64_t width = FBin32 ? 4 : 2;
  const uint64_t words = (static_cast<uint64_t>(std::max(FDigitDb, 0)) + 15) / 16;
  return 8 + static_cast<uint64_t>(std::max(FAnDb, 0)) * width + words * 2;
}

uint64_t TCfgAdat::LeastRowBytes() const {
  // A comma before the stamp and before every channel's value, and a digit for each digital
  // channel (an analog value may be left empty).
  return 1 + static_cast<uint64_t>(std::max(FCsatDb, 0)) +
         static_cast<uint64_t>(std::max(FDigitDb, 0));
}

void TCfgAdat::CloseData() {
  FDataFile.Close();
  FRecordFile.Close();
  FDataFd = -1;
}

std::string TCfgAdat::OpenData() {
  FDataFd = -1;
  // What fails here is no line of the header.
  FHelySor = -1;
  FHelyMezo = -1;
  if (FCFFFile && (FCffLayout.Dat.Found || !FBinaris)) {
    if (!FCffLayout.Dat.Found) {
      FHely = FormatMessageText(Tr("%s: no data section"), {FFileName});
      return HibaSzoveg(kErrRowCount);
    }
    FDatPath = FFileName;
    FDataFd = FRecordFile.Fd();
    FDataBegin = std::min(FCffLayout.Dat.Begin, FRecordFile.Size());
    FDataEnd = std::min(FCffLayout.Dat.End, FRecordFile.Size());
  } else {
    // A combined file without a data section may keep its binary data beside it.
    const std::string path =
        FindNameIgnoringCase(ChangeFileExt(FFileName, FBinaris ? ".dat" : ".DAT"));
    FDatPath = path.empty() ? ChangeFileExt(FFileName, ".dat") : path;
    if (path.empty() || !FDataFile.Open(path)) {
      if (FDataFile.NotRegular()) return FDataFile.Refusal();
      FHely = FDatPath;
      return HibaSzoveg(FDataFile.Kind() == TFileKind::Unreadable ? kErrDatRead : kErrDatMissing);
    }
    FDataFd = FDataFile.Fd();
    FDataBegin = 0;
    FDataEnd = FDataFile.Size();
  }
  // The header's counts against what the data can hold, before a channel is built: a header
  // may claim a million channels over a file of a few bytes.
  if (FMintaDb > 0 && FDataEnd - FDataBegin < (FBinaris ? RecordBytes() : LeastRowBytes())) {
    FHely =
        FormatMessageText(Tr("%s: %s of %s samples"), {FDatPath, "0", std::to_string(FMintaDb)});
    return HibaSzoveg(kErrRowCount);
  }
  return "";
}

void TCfgAdat::NoteSamplesMissing(int64_t declared) {
  FWarnings.push_back(
      FormatMessageText(Tr("The data file holds %s of %s samples; the rest is missing."),
                        {std::to_string(FMintaDb), std::to_string(declared)}));
  // The rates tell of the samples that are there, so that a save writes what it holds.
  int64_t start = 0;
  size_t kept = 0;
  for (TFrek& seg : FFrekvenciak) {
    if (start >= FMintaDb) break;
    seg.FFrekMintaDb = std::min(seg.FFrekMintaDb, FMintaDb);
    start = std::max<int64_t>(start, seg.FFrekMintaDb);
    ++kept;
  }
  FFrekvenciak.erase(FFrekvenciak.begin() + static_cast<ptrdiff_t>(kept), FFrekvenciak.end());
  for (auto& a : FAnalogok) a->FMintaDb = FMintaDb;
}

std::string TCfgAdat::DatBeolvas() {
  if (FDataFd < 0) {
    const std::string message = OpenData();
    if (!message.empty()) return message;
  }
  TLineSource lines(FDataFd, FDataBegin, FDataEnd);
  // A row holds a few characters per channel: a line far longer is no row, and is not held.
  lines.SetMaxLine(static_cast<size_t>(
      std::max<uint64_t>(uint64_t{1} << 16, (static_cast<uint64_t>(FCsatDb) + 3) * 128)));
  std::string result = ReadAsciiRows(lines);
  CloseData();
  return result;
}

std::string TCfgAdat::ReadAsciiRows(TLineSource& lines) {
  // Count the rows before allocating anything: a header may claim any sample count. Blank
  // lines hold no row (some recorders write one between rows, and at the end).
  const int64_t declared = FMintaDb;
  int64_t rows = 0;
  std::string lastRow;
  std::string_view line;
  {
    // The count takes the first quarter of the progress bar; its steps are lines.
    ProgressThrottle progress(FProgress, std::max<int64_t>(declared, 1), 0.0, 0.25);
    while (lines.Next(line)) {
      if (IsBlankLine(line.data(), line.data() + line.size())) continue;
      // The data section of a combined file ends where another section begins.
      if (FCFFFile && IsSectionMarker(line)) break;
      ++rows;
      if (FFrekvenciak.empty())
        lastRow.assign(line);
      else if (rows > declared)
        break;
      if (!progress.Step(std::min<int64_t>(rows, declared))) return HibaSzoveg(kErrCancelled);
    }
  }
  if (lines.ReadError()) {
    FHely = FDatPath;
    return HibaSzoveg(kErrDatRead);
  }
  if (!lines.FoundEol() && lines.Eol() == '\n' && rows > 0) {
    // No line feed anywhere: the file's lines end in CR alone.
    lines.SetEol('\r');
    lines.Rewind();
    return ReadAsciiRows(lines);
  }
  auto noRows = [&] {
    FHely =
        FormatMessageText(Tr("%s: %s of %s samples"), {FDatPath, "0", std::to_string(declared)});
    return HibaSzoveg(kErrRowCount);
  };
  if (rows == 0) return noRows();
  // A file cut short (a recorder that stopped writing) opens with the rows that are there.
  if (rows < declared) FMintaDb = static_cast<int32_t>(rows);
  const size_t count = static_cast<size_t>(FCsatDb) + 3;
  std::vector<Field> fields(count);
  if (FFrekvenciak.empty() && rows > declared) {
    // The last row of the file must carry a time stamp (the rows read check their own).
    SplitRow(lastRow.data(), lastRow.data() + lastRow.size(), fields.data(), count);
    int64_t stamp;
    if (!ParseInt64(fields[1], stamp)) {
      FHely = FormatMessageText(Tr("%s: row %s, field %s"), {FDatPath, std::to_string(rows), "2"});
      return kConvertError;
    }
  }
  std::string().swap(lastRow);
  lines.Rewind();

  // Text values start in the narrowest array and widen when a value needs it.
  AllocateSamples(TRawSamples::TKind::Int16);
  const bool stampsOptional = !FFrekvenciak.empty();
  const size_t nAn = FAnalogok.size(), nDig = FDigits.size();
  std::vector<TRawSamples*> an(nAn);
  std::vector<TDigit*> dig(nDig);
  std::vector<uint8_t> miss(nAn);
  for (size_t j = 0; j < nAn; ++j) {
    an[j] = &FAnalogok[j]->Samples();
    miss[j] = FAnalogok[j]->F99999Missing;
  }
  for (size_t k = 0; k < nDig; ++k) dig[k] = FDigits[k].get();
  constexpr int64_t kMissingText = 99999;

  // A row the file ends in the middle of: without its line end, or with fewer fields than
  // the channels need, and not readable as it is. Nothing of it is stored.
  auto cutInTheMiddle = [&](std::string_view row, bool ended) {
    if (lines.Overlong()) return !ended;
    if (ended && static_cast<size_t>(std::count(row.begin(), row.end(), ',')) + 1 >= count - 1)
      return false;
    SplitRow(row.data(), row.data() + row.size(), fields.data(), count);
    int64_t v = 0;
    double d = 0;
    if (!ParseInt64(fields[1], v) && !(stampsOptional && fields[1].empty())) return true;
    for (size_t j = 0; j < nAn; ++j)
      if (!fields[2 + j].empty() && ParseValue(fields[2 + j], v, d) == TNumber::Fail) return true;
    for (size_t k = 0; k < nDig; ++k)
      if (!ParseInt64(fields[2 + nAn + k], v) || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        return true;
    return false;
  };
  // Drops the rows from r on: nothing of row r is stored yet.
  auto keepRows = [&](int64_t r) {
    FMintaDb = static_cast<int32_t>(r);
    for (TRawSamples* a : an) a->Truncate(static_cast<size_t>(r));
    FRelIdok.resize(std::min(FRelIdok.size(), static_cast<size_t>(r)));
  };

  // The place of a value that cannot be read: the line of the file, the row and the field.
  int64_t fileLine = 0;
  auto convertError = [&](int64_t r, size_t field) {
    FHely = FormatMessageText(
        Tr("%s: line %s (row %s), field %s"),
        {FDatPath, std::to_string(fileLine), std::to_string(r + 1), std::to_string(field + 1)});
    return std::string(kConvertError);
  };
  std::vector<int64_t> plain(count);
  const bool stamps = !FRelIdok.empty();
  ProgressThrottle progress(FProgress, FMintaDb, 0.25, 0.7);
  for (int64_t r = 0; r < FMintaDb; ++r) {
    do {
      ++fileLine;
      if (!lines.Next(line)) {
        // The file changed meanwhile.
        FHely = FormatMessageText(Tr("%s: %s of %s samples"),
                                  {FDatPath, std::to_string(r), std::to_string(declared)});
        return HibaSzoveg(kErrRowCount);
      }
    } while (IsBlankLine(line.data(), line.data() + line.size()));
    // The last row of a file that ends before the header's count may be cut in the middle.
    if (rows <= declared && r + 1 == FMintaDb && cutInTheMiddle(line, lines.Ended())) {
      keepRows(r);
      break;
    }
    if (lines.Overlong()) {
      FHely =
          FormatMessageText(Tr("%s: line %s is longer than %s bytes"),
                            {FDatPath, std::to_string(fileLine), std::to_string(lines.MaxLine())});
      return HibaSzoveg(kErrDatRead);
    }
    const size_t row = static_cast<size_t>(r);
    const Field trimmed = TrimField(line.data(), line.data() + line.size());
    if (ParsePlainRow(trimmed.b, trimmed.e, plain.data(), count - 1)) {
      if (stamps) FRelIdok[row] = plain[1];
      for (size_t j = 0; j < nAn; ++j) {
        if (plain[2 + j] == kMissingText && miss[j])
          an[j]->SetNotValid(row);
        else
          StoreAscii(*an[j], row, TNumber::Int, plain[2 + j], 0);
      }
      for (size_t k = 0; k < nDig; ++k) {
        const int64_t v = plain[2 + nAn + k];
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          return convertError(r, 2 + nAn + k);
        dig[k]->DigitErtekAdd(static_cast<uint8_t>(v & 0xFF));
      }
      if (!progress.Step(r)) return HibaSzoveg(kErrCancelled);
      continue;
    }
    SplitRow(line.data(), line.data() + line.size(), fields.data(), count);
    int64_t stamp = 0;
    if (!ParseInt64(fields[1], stamp) && !(stampsOptional && fields[1].empty()))
      return convertError(r, 1);
    if (stamps) FRelIdok[row] = stamp;
    for (size_t j = 0; j < nAn; ++j) {
      const Field& f = fields[2 + j];
      if (f.empty()) {
        an[j]->SetNotValid(row);
        continue;
      }
      int64_t iv = 0;
      double dv = 0;
      const TNumber kind = ParseValue(f, iv, dv);
      if (kind == TNumber::Fail) return convertError(r, 2 + j);
      if (miss[j] && (kind == TNumber::Int ? iv == kMissingText : dv == kMissingText)) {
        an[j]->SetNotValid(row);
        continue;
      }
      StoreAscii(*an[j], row, kind, iv, dv);
    }
    for (size_t k = 0; k < nDig; ++k) {
      int64_t v;
      const Field& f = fields[2 + nAn + k];
      if (!ParseInt64(f, v) || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        return convertError(r, 2 + nAn + k);
      dig[k]->DigitErtekAdd(static_cast<uint8_t>(v & 0xFF));
    }
    if (!progress.Step(r)) return HibaSzoveg(kErrCancelled);
  }
  if (FMintaDb == 0) return noRows();
  if (FMintaDb < declared) NoteSamplesMissing(declared);
  return progress.Done() ? "" : HibaSzoveg(kErrCancelled);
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

}  // namespace

// Hands out blocks of whole records of a byte range of an open file (a data file, or the data
// section of a combined file), read into one reused buffer, so that a large file is never held
// whole.
class TRecordSource {
 public:
  TRecordSource(int fd, uint64_t begin, uint64_t end, uint64_t recSize)
      : fd_(fd), begin_(begin), size_(end > begin ? end - begin : 0), recSize_(recSize) {}
  TRecordSource(const TRecordSource&) = delete;
  TRecordSource& operator=(const TRecordSource&) = delete;

  uint64_t Size() const { return size_; }
  // About a megabyte of records at a time.
  uint64_t BlockRecords() const { return std::max<uint64_t>(1, (1u << 20) / recSize_); }

  // The bytes of records [first, first + count); nullptr when the file ends before them.
  const unsigned char* Block(uint64_t first, uint64_t count) {
    const uint64_t offset = first * recSize_, bytes = count * recSize_;
    if (offset + bytes > size_) return nullptr;
    buffer_.resize(bytes);
    uint64_t done = 0;
    while (done < bytes) {
      const ssize_t n = ::pread(fd_, buffer_.data() + done, bytes - done,
                                static_cast<off_t>(begin_ + offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return nullptr;
      done += static_cast<uint64_t>(n);
    }
    return buffer_.data();
  }

 private:
  int fd_;
  uint64_t begin_, size_;
  uint64_t recSize_;
  TRawVector<unsigned char> buffer_;
};

std::string TCfgAdat::DatBeolvasBinaris() {
  if (FDataFd < 0) {
    const std::string message = OpenData();
    if (!message.empty()) return message;
  }
  const uint64_t recSize = RecordBytes();
  std::string result;
  {
    TRecordSource source(FDataFd, FDataBegin, FDataEnd, recSize);
    result = DecodeBinary(source, recSize, FDatPath);
  }
  CloseData();
  return result;
}

std::string TCfgAdat::DecodeBinary(TRecordSource& source, uint64_t recSize,
                                   const std::string& path) {
  const uint64_t size = source.Size();
  const int64_t declared = FMintaDb;
  // Only whole records count: a record cut in the middle is dropped with what follows.
  const uint64_t samples = std::min(static_cast<uint64_t>(declared), size / recSize);
  const std::string holds = FormatMessageText(
      Tr("%s: %s of %s samples"), {path, std::to_string(samples), std::to_string(declared)});
  if (declared > 0 && samples == 0) {
    FHely = holds;
    return HibaSzoveg(kErrRowCount);
  }
  if (FFrekvenciak.empty() && samples == 0) {
    // Without rates the times come from the stamps, and there is none.
    FHely = holds;
    return HibaSzoveg(kErrFrequency);
  }
  FMintaDb = static_cast<int32_t>(samples);

  AllocateSamples(FFloat32 ? TRawSamples::TKind::Float32
                  : FBin32 ? TRawSamples::TKind::Int32
                           : TRawSamples::TKind::Int16);
  const size_t nAn = FAnalogok.size(), nDig = FDigits.size();
  // The arrays keep the file's values as they are: its missing-data markers are theirs too.
  std::vector<void*> an(nAn);
  for (size_t j = 0; j < nAn; ++j) {
    TRawSamples& s = FAnalogok[j]->Samples();
    an[j] = FFloat32 ? static_cast<void*>(s.DataF32())
            : FBin32 ? static_cast<void*>(s.Data32())
                     : static_cast<void*>(s.Data16());
  }
  std::vector<TDigit*> dig(nDig);
  for (size_t k = 0; k < nDig; ++k) dig[k] = FDigits[k].get();
  std::vector<uint16_t> words((nDig + 15) / 16);
  const uint64_t width = FBin32 ? 4 : 2;
  const bool stamps = !FRelIdok.empty();
  ProgressThrottle progress(FProgress, FMintaDb, 0.0, 0.95);
  const uint64_t blockRecords = source.BlockRecords();
  for (uint64_t first = 0; first < samples; first += blockRecords) {
    const uint64_t count = std::min(blockRecords, samples - first);
    const unsigned char* p = source.Block(first, count);
    if (!p) {
      FHely = FormatMessageText(Tr("%s: byte %s (record %s)"),
                                {path, std::to_string(first * recSize), std::to_string(first + 1)});
      return HibaSzoveg(kErrDatRead);
    }
    // Column by column over the block: the block stays in cache while each channel's array is
    // written in order.
    if (stamps)
      for (uint64_t r = 0; r < count; ++r)
        FRelIdok[first + r] = static_cast<int64_t>(Le32(p + r * recSize + 4));
    for (size_t j = 0; j < nAn; ++j) {
      const unsigned char* q = p + 8 + j * width;
      if (FFloat32) {
        float* dst = static_cast<float*>(an[j]) + first;
        for (uint64_t r = 0; r < count; ++r, q += recSize) {
          const uint32_t bits = Le32(q);
          std::memcpy(dst + r, &bits, 4);
        }
      } else if (FBin32) {
        int32_t* dst = static_cast<int32_t*>(an[j]) + first;
        for (uint64_t r = 0; r < count; ++r, q += recSize) dst[r] = static_cast<int32_t>(Le32(q));
      } else {
        int16_t* dst = static_cast<int16_t*>(an[j]) + first;
        for (uint64_t r = 0; r < count; ++r, q += recSize) dst[r] = static_cast<int16_t>(Le16(q));
      }
    }
    // Status words rarely change: only a word unlike the row before is looked into.
    const unsigned char* status = p + 8 + nAn * width;
    for (uint64_t r = first; r < first + count; ++r, status += recSize) {
      for (size_t g = 0; g < words.size(); ++g) {
        const uint16_t w = Le16(status + g * 2);
        if (r > 0 && w == words[g]) continue;
        const uint16_t changed = r == 0 ? 0xFFFF : static_cast<uint16_t>(w ^ words[g]);
        words[g] = w;
        for (size_t k = g * 16; k < std::min(nDig, g * 16 + 16); ++k)
          if (changed & (1u << (k % 16)))
            dig[k]->Valtozas(r, static_cast<uint8_t>((w >> (k % 16)) & 1));
      }
    }
    if (!progress.Step(static_cast<int64_t>(first + count), true)) return HibaSzoveg(kErrCancelled);
  }
  for (TDigit* d : dig) d->SetCount(static_cast<size_t>(samples));
  if (FMintaDb < declared) NoteSamplesMissing(declared);
  return progress.Done() ? "" : HibaSzoveg(kErrCancelled);
}

}  // namespace tavlon
