/*
 * Builds the program's COMTRADE record on top of the data record. The constructor picks where the
 * INF side file's store comes from: a combined file's information section, the header of a record
 * being saved under a new name, or the record's own .INF. When that read throws, the record still
 * opens, with an empty store and a warning. The channel factories and read overrides give each
 * channel its display defaults and a signal ID. The accessors map one channel number onto the
 * analog list and then the digital list, and return neutral values for a number outside both.
 */
#include "records/CfgAdat2.h"

#include <algorithm>
#include <cmath>

#include "records/CffLayout.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/RegularFile.h"
#include "support/TextDecoding.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

namespace tavlon {

namespace {

// The lines of a combined file's information section: after its marker up to the next one.
// Only that section is read; the rest of the file (data, possibly binary) is no INF text.
std::vector<std::string> CffInfLines(const std::string& path) {
  // An empty result means no section could be read; the record's own reading reports why.
  std::vector<std::string> lines;
  TRegularFile file;
  if (!file.Open(path)) {
    // A path that is not a regular file throws its refusal, which the constructor turns into a
    // warning.
    if (file.NotRegular()) throw ExceptionW(file.Refusal());
    return lines;  // the record's own reading says what is wrong
  }
  TCffLayout layout;
  // The layout scan looks no further than the header byte limit; a file without an information
  // section gives no lines.
  if (!ScanCffLayout(file, TCfgInfo::kMaxHeaderBytes, layout) || !layout.Inf.Found) return lines;
  const uint64_t size = layout.Inf.End - layout.Inf.Begin;
  // The section is refused by the same size limit an INF file has, before its bytes are read.
  if (size > static_cast<uint64_t>(TKxInfFileW::kMaxFileSize))
    throw ExceptionW("Cannot open file \"%s\". %s", {path, "The file is too large."});
  // The section's bytes first, so that their encoding is judged over all of them.
  std::string section;
  if (!file.ReadAt(layout.Inf.Begin, size, section)) return lines;
  const std::string text = DecodeText(section);
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
  return lines;
}

}  // namespace

TCfgAdat2::TCfgAdat2(std::string fileName, std::string originalInf,
                     const TChannelDefaults& defaults)
    : TCfgAdat(std::move(fileName)), FDefaults(defaults) {
  FVizFelbMut = defaults.ZoomIndex;
  // Only the extension decides the combined layout, compared without regard to ASCII case.
  FCFFFile = SameTextAscii(ExtractFileExt(FFileName), ".CFF");
  std::string loading;  // the file the store is read from
  try {
    if (FCFFFile) {
      FInfName = FFileName;
      loading = FFileName;
      // The store starts nameless and is filled from the section's lines. Renaming it to the
      // combined file itself does not reload it.
      FInfFile = std::make_unique<TKxInfFileW>(std::string());
      FInfFile->SetStrings(CffInfLines(FFileName));
      FInfFile->Rename(FInfName, false);
    } else if (!originalInf.empty()) {
      // The store is loaded from originalInf's side, but it takes this record's INF name, so the
      // next write puts its contents beside the new header.
      FInfName = ChangeFileExt(FFileName, ".INF");
      if (SameTextAscii(ExtractFileExt(originalInf), ".CFF")) {
        // A combined record carries its information section inside: that is what a save
        // under a header name takes along.
        loading = originalInf;
        FInfFile = std::make_unique<TKxInfFileW>(std::string());
        FInfFile->SetStrings(CffInfLines(originalInf));
      } else {
        // FindNameIgnoringCase gives an empty result when no spelling exists on disk; the old name
        // is then loaded as written.
        const std::string old = ChangeFileExt(originalInf, ".INF");
        const std::string found = FindNameIgnoringCase(old);
        loading = found.empty() ? old : found;
        FInfFile = std::make_unique<TKxInfFileW>(loading);
      }
      FInfFile->Rename(FInfName, false);
    } else {
      const std::string wanted = ChangeFileExt(FFileName, ".INF");
      const std::string found = FindNameIgnoringCase(wanted);
      // An INF spelled differently on disk is the record's own: keep its spelling.
      FInfName = found.empty() ? wanted : found;
      loading = FInfName;
      FInfFile = std::make_unique<TKxInfFileW>(FInfName);
    }
  } catch (const std::exception& e) {
    // The side file only carries the display format: the record opens without it, and the
    // file is left as it is.
    FInfFile = std::make_unique<TKxInfFileW>(std::string());
    FInfFile->Rename(FInfName, false);
    // The flag and the name of the file that failed let later code leave that file as it is. The
    // exception text becomes an ordinary warning.
    FInfUnreadable = true;
    FInfUnreadableName = loading;
    FWarnings.push_back(e.what());
  }
}

TCfgAdat2::~TCfgAdat2() = default;

std::unique_ptr<TAnalog> TCfgAdat2::NewAnalog() const {
  auto a = std::make_unique<TAnalog2>();
  a->FFuggFelb = FDefaults.AnalogHeight;
  a->FSzin = FDefaults.AnalogColor;
  return a;
}

std::unique_ptr<TDigit> TCfgAdat2::NewDigit() const {
  auto d = std::make_unique<TDigit2>();
  d->FSzin = FDefaults.DigitalColor;
  return d;
}

bool TCfgAdat2::AnalogBeolvas(std::string& message) {
  if (!TCfgAdat::AnalogBeolvas(message)) return false;
  for (size_t i = 0; i < FAnalogok.size(); ++i)
    static_cast<TAnalog2&>(*FAnalogok[i]).FJelID = static_cast<int32_t>(i) + 1;
  return true;
}

bool TCfgAdat2::DigitBeolvas(std::string& message) {
  if (!TCfgAdat::DigitBeolvas(message)) return false;
  for (size_t i = 0; i < FDigits.size(); ++i)
    static_cast<TDigit2&>(*FDigits[i]).FJelID = FAnDb + static_cast<int32_t>(i) + 1;
  return true;
}

TRogzIdo TCfgAdat2::RogzIdo() const {
  TRogzIdo t;
  // Four-digit years stay as written (recorders with an unset clock write 1970); only a
  // two-digit year needs the century window.
  t.Ev = FREv < 100 ? EvszazadIgazit(FREv) : FREv;
  t.Ho = FRHo;
  t.Nap = FRNap;
  t.Ora = FROra;
  t.Perc = FRPerc;
  t.Mp = FRMp;
  // Microseconds are cut to whole milliseconds: 123999 µs gives 123.
  t.Mp1000 = static_cast<int16_t>(FRMicroSec / 1000);
  return t;
}

TRogzIdo TCfgAdat2::IdoOrigo() const {
  // A usable trigger is the origin. Otherwise the first-sample fields are used, with the same year
  // and millisecond handling.
  if (!FTriggerUnusable) return RogzIdo();
  TRogzIdo t;
  t.Ev = FKEv < 100 ? EvszazadIgazit(FKEv) : FKEv;
  t.Ho = FKHo;
  t.Nap = FKNap;
  t.Ora = FKOra;
  t.Perc = FKPerc;
  t.Mp = FKMp;
  t.Mp1000 = static_cast<int16_t>(FKMicroSec / 1000);
  return t;
}

TAnalog2* TCfgAdat2::A2(int32_t csat) const {
  // Any number outside the analog list gives null, so callers fall back to their defaults.
  if (csat < 0 || csat >= static_cast<int32_t>(FAnalogok.size())) return nullptr;
  return static_cast<TAnalog2*>(FAnalogok[static_cast<size_t>(csat)].get());
}

TDigit2* TCfgAdat2::D2(int32_t csat) const {
  // The offset is taken in 64 bits, so subtracting FAnDb cannot overflow. With FAnDb 4, csat 5
  // maps to digital index 1. A csat below FAnDb or past the last digital channel gives null.
  const int64_t k = int64_t{csat} - FAnDb;
  if (csat < FAnDb || k >= static_cast<int64_t>(FDigits.size())) return nullptr;
  return static_cast<TDigit2*>(FDigits[static_cast<size_t>(k)].get());
}

const TAnalog2* TCfgAdat2::Analog2(int32_t csat) const {
  return A2(csat);
}
const TDigit2* TCfgAdat2::Digit2(int32_t csat) const {
  return D2(csat);
}

TJelTip TCfgAdat2::GetJelTip(int32_t csat) const {
  // Only the lower bound is checked: any number at or above FAnDb reports digital, even one past
  // the last channel.
  return csat < FAnDb ? JelTip_valos : JelTip_digit;
}

std::string TCfgAdat2::GetNev(int32_t csat) const {
  if (const TAnalog2* a = A2(csat)) return a->FAnalogNev;
  if (const TDigit2* d = D2(csat)) return d->FDigitNev;
  return "";
}

std::string TCfgAdat2::GetDimenzio(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  return a ? a->FAnalogDim : "";
}

int32_t TCfgAdat2::GetSzin(int32_t csat) const {
  if (const TAnalog2* a = A2(csat)) return a->FSzin;
  if (const TDigit2* d = D2(csat)) return d->FSzin;
  return 0;
}

void TCfgAdat2::SetSzin(int32_t csat, int32_t color) {
  if (TAnalog2* a = A2(csat)) a->FSzin = color;
  if (TDigit2* d = D2(csat)) d->FSzin = color;
}

int32_t TCfgAdat2::GetJelID(int32_t csat) const {
  if (const TAnalog2* a = A2(csat)) return a->FJelID;
  if (const TDigit2* d = D2(csat)) return d->FJelID;
  return 0;
}

void TCfgAdat2::SetJelID(int32_t csat, int32_t id) {
  if (TAnalog2* a = A2(csat)) a->FJelID = id;
  if (TDigit2* d = D2(csat)) d->FJelID = id;
}

bool TCfgAdat2::GetNemLathato(int32_t csat) const {
  if (const TAnalog2* a = A2(csat)) return a->FNemLathato;
  if (const TDigit2* d = D2(csat)) return d->FNemLathato;
  return false;
}

void TCfgAdat2::SetNemLathato(int32_t csat, bool hidden) {
  if (TAnalog2* a = A2(csat)) a->FNemLathato = hidden;
  if (TDigit2* d = D2(csat)) d->FNemLathato = hidden;
}

bool TCfgAdat2::GetElozoGorben(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  return a && a->FElozoGorben;
}

void TCfgAdat2::SetElozoGorben(int32_t csat, bool value) {
  if (TAnalog2* a = A2(csat)) a->FElozoGorben = value;
}

int32_t TCfgAdat2::GetFuggFelb(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  return a ? a->FFuggFelb : 0;
}

void TCfgAdat2::SetFuggFelb(int32_t csat, int32_t value) {
  if (TAnalog2* a = A2(csat)) a->FFuggFelb = value;
}

double TCfgAdat2::GetMin(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  return a ? a->FMin : 0.0;
}

void TCfgAdat2::SetMin(int32_t csat, double value) {
  if (TAnalog2* a = A2(csat)) a->FMin = value;
}

double TCfgAdat2::GetMax(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  // An unknown channel reports 1.0, the same as a new analog channel's FMax.
  return a ? a->FMax : 1.0;
}

void TCfgAdat2::SetMax(int32_t csat, double value) {
  if (TAnalog2* a = A2(csat)) a->FMax = value;
}

TKepzesLeiro TCfgAdat2::GetKepzLeiro(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  return a ? a->FKepzLeiro : TKepzesLeiro();
}

void TCfgAdat2::SetKepzLeiro(int32_t csat, const TKepzesLeiro& leiro) {
  if (TAnalog2* a = A2(csat)) a->FKepzLeiro = leiro;
}

bool TCfgAdat2::GetNormalState(int32_t csat) const {
  const TDigit2* d = D2(csat);
  return d && d->FNormalState;
}

// The channel number is ignored; every channel gets the record-wide value.
int32_t TCfgAdat2::GetJel100Szazal(int32_t) const {
  return FJel100Szazal;
}

void TCfgAdat2::GetSkalazottErtek(int32_t analogIndex, int32_t sampleIndex, bool& notValid,
                                  double& value) const {
  const TAnalog2* a = A2(analogIndex);
  // A channel that is not analog, or a sample index outside its column, reads as not valid with 0.
  if (!a || sampleIndex < 0 || static_cast<size_t>(sampleIndex) >= a->Count()) {
    notValid = true;
    value = 0;
    return;
  }
  notValid = a->NotValid(static_cast<size_t>(sampleIndex));
  // Scaling is raw × a + b: raw 100 with a 0.5 and b 2 gives 52.
  value = notValid ? 0.0 : a->Ertek(static_cast<size_t>(sampleIndex)) * a->FSzorzo + a->FTag;
}

double TCfgAdat2::GetAnalMax(int32_t csat) const {
  const TAnalog2* a = A2(csat);
  // The floor of 1 keeps a channel that is all zero, or one peaking at 0.3, at a maximum of 1. An
  // unknown channel also gives 1.
  return a ? std::max(1.0, a->MaxAbsScaled()) : 1.0;
}

}  // namespace tavlon
