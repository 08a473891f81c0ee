#include "python/Record.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "curves/MeasureValue.h"
#include "records/CfgAdat.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/Vektor.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "shell/RecordOpening.h"
#include "support/Calendar.h"
#include "support/FileNames.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

namespace tavlon::python {

namespace {

// A stamp as microseconds since 1970, when it is a real date and time (a recorder with an
// unset clock writes zeros, which are none).
std::optional<int64_t> Micros(int year, int month, int day, int hour, int minute, int second,
                              int micro) {
  if (year >= 0 && year < 100) year = EvszazadIgazit(year);
  if (year < 1 || year > 9999 || micro < 0 || micro > 999999) return std::nullopt;
  const int64_t micros = DateTimeToMicros(year, month, day, hour, minute, second, micro);
  // The arithmetic carries a 31st of April into May: only a stamp that comes back as written
  // is one.
  int64_t y;
  int mo, d, h, mi, s, us;
  MicrosToDateTime(micros, y, mo, d, h, mi, s, us);
  if (y != year || mo != month || d != day || h != hour || mi != minute || s != second)
    return std::nullopt;
  return micros;
}

// What the loaded value does not carry: the header's stamps to the microsecond (the loaded
// one keeps the stamp of the time origin to the millisecond). The record was read a moment ago, so
// a failure here means its files changed since; the stamps then stay empty.
void ReadStamps(const std::string& fileName, RecordData& out) {
  TCfgAdat header(fileName);
  if (!header.Beolvasas().empty()) return;
  out.Trigger = Micros(header.FREv, header.FRHo, header.FRNap, header.FROra, header.FRPerc,
                       header.FRMp, header.FRMicroSec);
  out.Start = Micros(header.FKEv, header.FKHo, header.FKNap, header.FKOra, header.FKPerc,
                     header.FKMp, header.FKMicroSec);
}

// Bytes taken for UTF-8, with U+FFFD for each byte that is not part of a character.
std::string ValidUtf8(std::string_view bytes) {
  std::string text;
  size_t pos = 0;
  uint32_t cp;
  while (pos < bytes.size()) {
    const size_t from = pos;
    if (NextUtf8CodePoint(bytes, pos, cp)) {
      text.append(bytes.substr(from, pos - from));
    } else {
      text += "\xEF\xBF\xBD";
      ++pos;
    }
  }
  return text;
}

// The header's texts as the given code page reads the header's bytes: the detection guessed
// another one, whose decoding gives the bytes back (but for those it has no character for).
void Recode(TLoadedRecord& loaded, TCodePage page) {
  TCodePage detected;
  if (!CodePageFromName(loaded.Encoding, detected) || page == detected ||
      detected == TCodePage::Utf16LE || detected == TCodePage::Utf16BE)
    return;
  auto again = [&](const std::string& text) {
    const std::string bytes = EncodeTo(text, detected);
    return page == TCodePage::Utf8 ? ValidUtf8(bytes) : DecodeFrom(bytes, page);
  };
  loaded.AllomasNev = again(loaded.AllomasNev);
  loaded.DevID = again(loaded.DevID);
  for (int i = 0; i < loaded.Curves->Count(); ++i) {
    TZirCurve& c = loaded.Curves->Items(i);
    c.SetName(again(c.Name()));
    c.SetUnits(again(c.Units()));
    c.SetPhase(again(c.Phase()));
    c.SetCircuit(again(c.Circuit()));
  }
  loaded.Encoding = CodePageName(page);
}

std::shared_ptr<const TTimeBase> GridOf(const RecordData& record) {
  if (!record.Analog.empty()) return record.Analog.front()->Times();
  TRawVector<double> times;
  for (const TZirCurve* c : record.Digital)
    for (int i = 0; i < c->PointCount(); ++i) times.push_back(c->X(i));
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return std::make_shared<TTimeBase>(std::move(times));
}

// A record window over the same samples (its curves are copies that share the columns), for
// what only a window does so far: saving, and the phasor diagram's choice of curves.
std::unique_ptr<TMDIChild> WindowOf(const RecordData& record) {
  const TLoadedRecord& from = record.Loaded;
  TLoadedRecord copy;
  copy.FileName = from.FileName;
  copy.AllomasNev = from.AllomasNev;
  copy.DevID = from.DevID;
  copy.MintaIdo = from.MintaIdo;
  copy.TimeInfo = from.TimeInfo;
  copy.TimeQuality = from.TimeQuality;
  copy.TimeMultiplier = from.TimeMultiplier;
  copy.LineFrek = from.LineFrek;
  copy.FileTipSzerk = from.FileTipSzerk;
  copy.Revision = from.Revision;
  copy.DataType = from.DataType;
  copy.Encoding = from.Encoding;
  copy.Roles = from.Roles;
  copy.LineJson = from.LineJson;
  copy.ReverseCurrent = from.ReverseCurrent;
  copy.MeasuredFrequency = from.MeasuredFrequency;
  copy.EredetiJelDb = from.EredetiJelDb;
  copy.JelIDMax = from.JelIDMax;
  copy.Warnings = from.Warnings;
  copy.CmtdInf = from.CmtdInf;
  copy.Curves->Assign(*from.Curves);
  copy.Formatted = from.Formatted;
  copy.ZoomIx = from.ZoomIx;
  copy.ViewStart = from.ViewStart;
  copy.BalIdo = from.BalIdo;
  copy.JobbIdo = from.JobbIdo;
  copy.Osszefuzott = from.Osszefuzott;
  copy.Notices = from.Notices;
  auto window = std::make_unique<TMDIChild>(TRecordWindowSettings());
  // The strips are laid out in some area; nothing asked of this window depends on its size.
  window->SetCurveAreaSize(1200, 700);
  window->Adopt(std::move(copy));
  return window;
}

}  // namespace

std::string LoadRecord(const std::string& name, std::optional<TCodePage> encoding, bool join,
                       const TProgressFn& progress, RecordData& out) {
  const std::string message =
      LoadRecordDocument(name, TRecordWindowSettings(), join, progress, out.Loaded);
  if (!message.empty()) return message;
  const TZirCurves& curves = *out.Loaded.Curves;
  for (int i = 0; i < curves.Count(); ++i) {
    const TZirCurve& c = curves.Items(i);
    (c.JelTip() == JelTip_valos ? out.Analog : out.Digital).push_back(&c);
  }
  out.Grid = GridOf(out);
  const TRecordToOpen what = RecordToOpen(name);
  if (what.Kind == TRecordKind::Comtrade) {
    ReadStamps(what.FileName, out);
    if (encoding) Recode(out.Loaded, *encoding);
  } else {
    // A legacy record keeps its trigger to the millisecond and no stamp of its first sample.
    const TRogzIdo& t = out.Loaded.MintaIdo;
    out.Trigger = Micros(t.Ev, t.Ho, t.Nap, t.Ora, t.Perc, t.Mp, t.Mp1000 * 1000);
    if (out.Trigger && out.Grid->Count() > 0)
      out.Start = *out.Trigger + std::llround(out.Grid->Time(0) * 1000.0);
  }
  return "";
}

double UsedFrequency(const RecordData& record) {
  std::call_once(record.FrequencyOnce,
                 [&record] { record.FrequencyHz = MeasuringFrequency(record.Loaded); });
  return record.FrequencyHz;
}

namespace {

double PeriodMs(const RecordData& record) {
  const double hz = UsedFrequency(record);
  return hz > 0 && std::isfinite(hz) ? 1000.0 / hz : record.Loaded.LineFrek.EgyPeriodus();
}

}  // namespace

std::optional<double> Measure(const RecordData& record, TMerTip type, const TZirCurve& curve,
                              const TZirCurve* second, double left, std::optional<double> right) {
  TMeresKornyezet k;
  k.EgyPeriodus = PeriodMs(record);
  k.BMPozicio = left;
  k.JMPozicio = right.value_or(kNincsMarker);
  return MeresErtek(type, curve, second, k);
}

PhasorSet Phasors(const RecordData& record, double left, double right,
                  const std::vector<std::string>& phases) {
  const std::unique_ptr<TMDIChild> window = WindowOf(record);
  TMeresKornyezet k;
  k.EgyPeriodus = PeriodMs(record);
  k.BMPozicio = left;
  k.JMPozicio = right;
  TVektorForm diagram;
  diagram.Build(*window, k);
  PhasorSet set;
  for (const TVektor& v : diagram.Vektors())
    set.Phasors.push_back({v.Curve->Name(), v.Re, v.Im, v.AbsErtek(), v.Fok});
  std::vector<size_t> pick;
  for (const std::string& p : phases) {
    const auto found = std::find_if(set.Phasors.begin(), set.Phasors.end(), [&](const Phasor& f) {
      return SameTextNoCase(f.Name, Trim(p));
    });
    if (found == set.Phasors.end()) throw std::invalid_argument("no analog channel named " + p);
    pick.push_back(static_cast<size_t>(found - set.Phasors.begin()));
  }
  if (phases.empty())
    for (size_t i = 0; i < set.Phasors.size() && i < 3; ++i) pick.push_back(i);
  if (pick.size() == 3) {
    auto z = [&](size_t i) {
      const Phasor& f = set.Phasors[pick[i]];
      return std::complex<double>(f.Re, f.Im);
    };
    const TSzimmetrikus s = SzimmetrikusOsszetevok(z(0), z(1), z(2));
    set.Components = Sequence{s.Zero, s.Pozitiv, s.Negativ};
  }
  return set;
}

TSaveReport SaveRecord(const RecordData& record, const std::string& name, bool revision1999,
                       TCmtdDataType type, const TProgressFn& progress) {
  const std::unique_ptr<TMDIChild> window = WindowOf(record);
  TSaveOptions options;
  options.Revision1999 = revision1999;
  options.DataType = type;
  options.Combined = SameTextAscii(ExtractFileExt(name), ".CFF");
  options.Progress = progress;
  return window->SaveAs(name, options);
}

}  // namespace tavlon::python
