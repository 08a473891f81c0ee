/*
 * Reads ZAV records into curves, joins their numbered continuation files, and writes a window back
 * as a ZAV file with its INF side file. A file is a fixed header (EncodeZavFej and DecodeZavFej
 * share its layout), then for each channel a descriptor followed by its samples, each a time and a
 * value as six-byte Real48. Loading reads the header, makes one curve per channel, then takes the
 * COMTRADE and derived-curve data from the side file when they belong to this record. Joining
 * reads and checks every channel of a continuation file before it appends anything. Saving fits
 * names into the fixed legacy-encoded fields, keeps them apart, and writes both files in one
 * transaction that only Commit makes final.
 */
#include "recordwindow/ZavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <vector>

#include "curves/ZirCurves.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "records/ProgressThrottle.h"
#include "records/RecordErrors.h"
#include "records/StoredDescriptors.h"
#include "recordwindow/InfFormat.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/FileTransaction.h"
#include "support/TextDecoding.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The same 16 bits read as signed: 0xFF, 0xFF gives -1, so the signed time fields that
// EncodeZavFej stores as raw bit patterns come back unchanged.
int16_t I16(const uint8_t* p) {
  return static_cast<int16_t>(U16(p));
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

double R48(const uint8_t* p) {
  Real48 r;
  std::memcpy(r.data(), p, r.size());
  return Real48ToDouble(r);
}
void PutR48(uint8_t* p, double v) {
  const Real48 r = DoubleToReal48(v);
  std::memcpy(p, r.data(), r.size());
}

// The file being read: the bytes left are known before anything is taken from it.
class TZavInput {
 public:
  // A size below zero counts as 0 bytes, so every later Read of one or more bytes fails.
  explicit TZavInput(const std::string& path) : in_(path, std::ios::binary) {
    const int64_t size = FileSize(path);
    left_ = size < 0 ? 0 : size;
  }
  bool Ok() const { return static_cast<bool>(in_); }
  int64_t Left() const { return left_; }
  // A read longer than the bytes left is refused before the stream is touched, so a count taken
  // from the file can never send reading past its end. left_ shrinks only after a complete read.
  bool Read(void* to, size_t n) {
    if (static_cast<int64_t>(n) > left_) return false;
    in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
    if (in_.gcount() != static_cast<std::streamsize>(n)) return false;
    left_ -= static_cast<int64_t>(n);
    return true;
  }

 private:
  std::ifstream in_;
  int64_t left_ = 0;
};

// One channel as read: its descriptor and samples, not yet given to a curve.
struct TZavCsatorna {
  TJelLeiro Leiro;
  std::vector<double> Idok, Ertekek;
};

// Reads a descriptor and its samples. "" or why not.
std::string CsatornaOlvas(TZavInput& in, TZavCsatorna& cs, ProgressThrottle& progress,
                          int64_t& done) {
  std::array<uint8_t, kJelLeiroSize> d{};
  if (!in.Read(d.data(), d.size())) return Tr("The file ends inside a channel description.");
  cs.Leiro = DecodeJelLeiro(std::span<const uint8_t, kJelLeiroSize>(d));
  // Only the digital and analog kinds are accepted; any other kind stops the load here.
  if (cs.Leiro.JelTip != JelTip_digit && cs.Leiro.JelTip != JelTip_valos)
    return Tr("A channel is neither analog nor digital.");
  const int64_t n = cs.Leiro.Darab;
  // The count must fit the bytes that are left before anything is taken for it.
  if (n < 0 || n > in.Left() / static_cast<int64_t>(kZavMintaSize))
    return Tr("A channel has more samples than the file holds.");
  cs.Idok.resize(static_cast<size_t>(n));
  cs.Ertekek.resize(static_cast<size_t>(n));
  std::vector<uint8_t> block;
  constexpr int64_t kBlock = 1 << 16;  // samples read at once
  // Blocks of at most 65536 samples keep the buffer bounded, and progress is stepped once per
  // block. For n = 150000 the blocks hold 65536, 65536 and 18928 samples.
  for (int64_t i = 0; i < n; i += kBlock) {
    const int64_t m = std::min(kBlock, n - i);
    block.resize(static_cast<size_t>(m) * kZavMintaSize);
    if (!in.Read(block.data(), block.size()))
      return Tr("The file ends inside a channel's samples.");
    for (int64_t j = 0; j < m; ++j) {
      const uint8_t* p = block.data() + j * kZavMintaSize;
      cs.Idok[static_cast<size_t>(i + j)] = R48(p);
      cs.Ertekek[static_cast<size_t>(i + j)] = R48(p + 6);
    }
    done += m;
    // A progress callback that cancels ends the read with the cancelled error text.
    if (!progress.Step(done, true)) return HibaSzoveg(kErrCancelled);
  }
  return "";
}

// The range rule of a channel read or joined: digital 0 … 1; an analog channel whose stored
// range lies within ±1 gets the symmetric range of its values, any other is widened to hold
// the stored range.
void Tartomany(TZirCurve& c, const TJelLeiro& d) {
  // Called both after a load and after a join, so an analog curve keeps whatever range it already
  // had and only widens it.
  if (d.JelTip == JelTip_digit) {
    c.SetMinValue(0);
    c.SetMaxValue(1);
    return;
  }
  const double lo = Real48ToDouble(d.Min), hi = Real48ToDouble(d.Max);
  const double m = std::max(std::fabs(lo), std::fabs(hi));
  // Example: a stored range of -0.5 … 0.8 with valid values reaching 3.2 gives top = 3.2, passed
  // to SetMinMaxValue. Samples that are not valid or not finite are ignored.
  if (m < 1) {
    double top = m;
    for (int i = 0; i < c.PointCount(); ++i) {
      double v;
      if (c.ValidY(i, v) && std::isfinite(v)) top = std::max(top, std::fabs(v));
    }
    c.SetMinMaxValue(top);
    return;
  }
  // Example: a curve at -50 … 40 with a stored range of -100 … 100 becomes -100 … 100.
  c.SetMinValue(std::min(c.MinValue(), lo));
  c.SetMaxValue(std::max(c.MaxValue(), hi));
}

// Non-decreasing order: equal times count as sorted.
bool Rendezett(const std::vector<double>& t) {
  return std::is_sorted(t.begin(), t.end());
}

// Appends samples to a curve (as valid points), in time order.
void Hozzafuz(TZirCurve& c, const TZavCsatorna& cs) {
  std::vector<double> v, t;
  std::vector<uint8_t> nv;
  const int n = c.PointCount();
  v.reserve(static_cast<size_t>(n) + cs.Ertekek.size());
  t.reserve(v.capacity());
  nv.reserve(v.capacity());
  for (int i = 0; i < n; ++i) {
    double y;
    const bool valid = c.ValidY(i, y);
    v.push_back(valid ? y : 0);
    t.push_back(c.X(i));
    nv.push_back(valid ? 0 : 1);
  }
  v.insert(v.end(), cs.Ertekek.begin(), cs.Ertekek.end());
  t.insert(t.end(), cs.Idok.begin(), cs.Idok.end());
  nv.resize(v.size(), 0);
  c.SetSamples(v, t, nv);
  if (!Rendezett(t)) c.Sorrendez();
}

std::string FejOlvas(TZavInput& in, TZavFej& fej) {
  // The open state is checked first, so a missing file reports that it cannot be opened rather
  // than that it is not a ZAV record.
  if (!in.Ok()) return Tr("The file cannot be opened.");
  std::array<uint8_t, kZavFejSize> b{};
  if (!in.Read(b.data(), b.size()) ||
      !DecodeZavFej(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), fej))
    return Tr("The file is not a ZAV record.");
  return "";
}

}  // namespace

std::array<uint8_t, kZavFejSize> EncodeZavFej(const TZavFej& f) {
  // The zero-filled array leaves every unused byte at 0, including the end of the station field.
  std::array<uint8_t, kZavFejSize> b{};
  b[0] = 'Z';
  b[1] = 'M';
  b[2] = 0;
  b[3] = f.Verzio;
  // The station's field keeps its zero byte: at most 32 bytes of text.
  std::memcpy(&b[4], f.Allomas.data(), std::min(f.Allomas.size(), kZavAllomasSize - 1));
  const int16_t t[] = {f.RogzIdo.Ev,   f.RogzIdo.Ho, f.RogzIdo.Nap,   f.RogzIdo.Ora,
                       f.RogzIdo.Perc, f.RogzIdo.Mp, f.RogzIdo.Mp1000};
  for (int i = 0; i < 7; ++i) PutU16(&b[37 + 2 * i], static_cast<uint16_t>(t[i]));
  PutU16(&b[51], f.CsatDb);
  b[53] = f.XFelbIx;
  b[54] = f.FileTip;
  b[55] = f.FormatByte;
  PutR48(&b[56], f.MegjPoz);
  PutR48(&b[62], f.BalMarker);
  PutR48(&b[68], f.JobbMarker);
  PutU16(&b[74], f.JelIDMax);
  PutU16(&b[76], f.EredetiJelDb);
  return b;
}

bool DecodeZavFej(std::string_view bytes, TZavFej& f) {
  if (bytes.size() < kZavFejSize) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  // Only version 1 is accepted, so Verzio is always 1 after a successful decode.
  if (b[0] != 'Z' || b[1] != 'M' || b[2] != 0 || b[3] != 1) return false;
  f.Verzio = b[3];
  const char* s = bytes.data() + 4;
  // The station ends at its first zero byte, or after kZavAllomasSize bytes if there is none.
  f.Allomas.assign(s, strnlen(s, kZavAllomasSize));
  f.RogzIdo.Ev = I16(&b[37]);
  f.RogzIdo.Ho = I16(&b[39]);
  f.RogzIdo.Nap = I16(&b[41]);
  f.RogzIdo.Ora = I16(&b[43]);
  f.RogzIdo.Perc = I16(&b[45]);
  f.RogzIdo.Mp = I16(&b[47]);
  f.RogzIdo.Mp1000 = I16(&b[49]);
  f.CsatDb = U16(&b[51]);
  f.XFelbIx = b[53];
  f.FileTip = b[54];
  f.FormatByte = b[55];
  f.MegjPoz = R48(&b[56]);
  f.BalMarker = R48(&b[62]);
  f.JobbMarker = R48(&b[68]);
  f.JelIDMax = U16(&b[74]);
  f.EredetiJelDb = U16(&b[76]);
  return true;
}

// Bytes that already form valid UTF-8, plain ASCII among them, are kept as they are; anything else
// is taken as the legacy encoding and converted.
std::string ZavSzoveg(std::string_view stored) {
  if (IsValidUtf8(stored)) return std::string(stored);
  return LegacyToUtf8(stored);
}

// Produces at most room bytes for a fixed field, preferring the legacy encoding.
std::string ZavFieldText(std::string_view utf8, size_t room) {
  // No character takes more than four bytes in either form.
  std::string text =
      CutUtf8(std::string(utf8.substr(0, std::min(utf8.size(), 4 * room + 4))), 4 * room);
  // Shortens the text until its legacy form fits room. The fit is kept only if ZavSzoveg reads it
  // back as the same text. A legacy byte string that happens to be valid UTF-8 would be read back
  // unconverted, so in that case, or when a conversion loses characters, the UTF-8 form is stored
  // instead.
  while (!text.empty()) {
    std::string legacy = Utf8ToLegacy(text);
    if (legacy.size() <= room) {
      if (ZavSzoveg(legacy) == text) return legacy;
      break;
    }
    text = CutUtf8(text, text.size() - 1);
  }
  return CutUtf8(std::string(utf8.substr(0, std::min(utf8.size(), room + 4))), room);
}

std::vector<std::string> ZavChannelNames(const std::vector<std::string>& names,
                                         std::vector<std::string>& cut) {
  // One byte of the field is kept for its terminating zero. The map first lets identical names
  // share one field, while different names that cut to the same field are told apart.
  const size_t room = kJelLeiroNevSize - 1;
  std::vector<std::string> stored(names.size());
  std::map<std::string, std::string> first;  // stored field -> the name that has it
  for (size_t i = 0; i < names.size(); ++i) {
    stored[i] = ZavFieldText(names[i], room);
    const bool whole = ZavSzoveg(stored[i]) == names[i];
    if (!whole) cut.push_back(names[i]);
    auto [it, fresh] = first.emplace(stored[i], names[i]);
    // A field another name has already: a number makes it this name's own.
    if (!fresh && it->second != names[i]) {
      for (int n = 2;; ++n) {
        const std::string suffix = "~" + std::to_string(n);
        std::string candidate =
            ZavFieldText(ZavSzoveg(ZavFieldText(names[i], room - suffix.size())) + suffix, room);
        if (!first.count(candidate)) {
          stored[i] = candidate;
          first.emplace(candidate, names[i]);
          // A name stored whole but given a number is also reported as shortened.
          if (whole) cut.push_back(names[i]);
          break;
        }
      }
    }
  }
  return stored;
}

std::string ZavRecordLoad(const std::string& path, const TRecordWindowSettings& settings,
                          const TProgressFn& progress, TLoadedRecord& out) {
  TZavInput in(path);
  TZavFej fej;
  if (std::string why = FejOlvas(in, fej); !why.empty()) return why;
  out.FileName = path;
  out.AllomasNev = ZavSzoveg(fej.Allomas);
  out.MintaIdo = fej.RogzIdo;
  out.FileTipSzerk = fej.FileTip;
  // With format byte 0, the original channel count and the largest ID both come from the channel
  // count, and the IDs are numbered 1 … n below. For a formatted file they come from the header.
  if (fej.FormatByte == 0) {
    out.EredetiJelDb = out.JelIDMax = fej.CsatDb;
  } else if (fej.FormatByte == kZavFormazott) {
    out.EredetiJelDb = fej.EredetiJelDb;
    out.JelIDMax = fej.JelIDMax;
  }
  // The progress total is an estimate: the bytes after the header divided by the size of a sample.
  // It is at least 1, so an empty file still has a total.
  ProgressThrottle throttle(progress, std::max<int64_t>(1, in.Left() / kZavMintaSize));
  int64_t done = 0;
  const TChannelDefaults& defaults = settings.ChannelDefaults;
  for (int k = 0; k < fej.CsatDb; ++k) {
    TZavCsatorna cs;
    if (std::string why = CsatornaOlvas(in, cs, throttle, done); !why.empty()) return why;
    const TJelLeiro& d = cs.Leiro;
    const bool analog = d.JelTip == JelTip_valos;
    TZirCurve& c = out.Curves->Add();
    c.SetJelTip(d.JelTip);
    c.SetName(ZavSzoveg(d.Nev));
    c.SetUnits(ZavSzoveg(d.Dimenzio));
    c.SetRogzIdo(d.RogzIdo);
    c.SetNemLathato(d.NemLathato != 0);
    c.SetElozoGorben(d.ElozoGorben != 0);
    // A stored colour of -1 takes the default colour for the channel's kind.
    c.SetPen({d.Szin == -1 ? (analog ? defaults.AnalogColor : defaults.DigitalColor) : d.Szin, 1});
    // An analog gain below 1 is replaced by the settings' default; digital channels always get
    // 100.
    c.SetJelNagyitas(analog ? (d.FuggFelb >= 1 ? d.FuggFelb : settings.DefAnalogHigh) : 100);
    c.SetKepzesLeiro(d.KepzesLeiro);
    c.SetSamples(cs.Ertekek, cs.Idok);
    if (!Rendezett(cs.Idok)) c.Sorrendez();
    // Tartomany runs after the samples are set, because an analog range within ±1 is taken from
    // the values themselves.
    Tartomany(c, d);
    c.SetJelID(fej.FormatByte != 0 ? d.JelID : static_cast<uint16_t>(k + 1));
    // JelIDMax can only grow, so it ends at the larger of the header's value and the highest ID
    // read.
    out.JelIDMax = std::max<int>(out.JelIDMax, c.JelID());
  }
  if (!throttle.Done()) return HibaSzoveg(kErrCancelled);
  out.Formatted = fej.FormatByte == kZavFormazott;
  out.ZoomIx = fej.XFelbIx;
  // The view start and both markers are taken from the header as stored, with no check against the
  // curves.
  out.ViewStart = fej.MegjPoz;
  out.BalIdo = fej.BalMarker;
  out.JobbIdo = fej.JobbMarker;

  // The COMTRADE data a save kept in the side file, when they belong to this record.
  TCfgAdat2 cmtd(ChangeFileExt(path, ".CFG"), std::string(), defaults);
  // The COMTRADE and analysis data are loaded only when IsCmtdInfData matches the station, the
  // trigger time and the channel counts. The side file's warnings are passed on either way.
  if (cmtd.IsCmtdInfData(out.AllomasNev, out.MintaIdo, fej.CsatDb, out.Curves->Count())) {
    out.CmtdInf.VanCmtdAdat =
        LoadCmtdInf(cmtd, out.CmtdInf, out.DevID, out.TimeMultiplier, *out.Curves);
    // The analysis' sections a save wrote beside the COMTRADE data.
    ReadAnalysisInf(cmtd.InfFile(), out);
  }
  for (const std::string& w : cmtd.Warnings()) out.Warnings.push_back(w);
  // The derived curves' texts of the side file written with this record (its station and
  // trigger), unless the record was edited.
  TKxInfFileW& inf = cmtd.InfFile();
  std::string trigger;
  // A trigger time that cannot be formatted leaves the text empty, which skips the derived texts
  // below.
  try {
    trigger = RogzIdoCmtdSzoveg(out.MintaIdo, 0);
  } catch (const std::exception&) {
  }
  // All four conditions must hold: the header's file type, the INF's format byte, the station
  // compared trimmed and case-insensitively, and the trigger text matching exactly.
  if (fej.FileTip != 1 && !trigger.empty() && inf.ReadInteger(kInfSample, "FmtFileByte", 0) >= 12 &&
      SameTextNoCase(Trim(inf.ReadString(kInfSample, "Station", "")),
                     Trim(TCfgAdat2::FieldsToStr(out.AllomasNev))) &&
      inf.ReadString(kInfSample, "TriggerTime", "") == trigger)
    GetDerivedTexts(inf, out.EredetiJelDb, *out.Curves);
  return "";
}

TFolytEredmeny ZavFolytatas(const std::string& path, const std::string& station, int eredetiJelDb,
                            const TRecordWindowSettings&, TZirCurves& curves,
                            const TProgressFn& progress, std::string& detail) {
  TZavInput in(path);
  TZavFej fej;
  detail = FejOlvas(in, fej);
  if (!detail.empty()) return TFolytEredmeny::ReadError;
  // A continuation must have the same station, ignoring case, and exactly the original channel
  // count, and there must be at least that many curves to receive it.
  if (!SameTextNoCase(ZavSzoveg(fej.Allomas), station) || fej.CsatDb != eredetiJelDb ||
      fej.FileTip != 0 || fej.CsatDb > curves.Count()) {
    detail = Tr("The files cannot be joined.");
    return TFolytEredmeny::CannotJoin;
  }
  // Everything is read and checked first: a file that fails half-way adds nothing.
  std::vector<TZavCsatorna> read(fej.CsatDb);
  ProgressThrottle throttle(progress, std::max<int64_t>(1, in.Left() / kZavMintaSize));
  int64_t done = 0;
  for (int k = 0; k < fej.CsatDb; ++k) {
    TZavCsatorna& cs = read[static_cast<size_t>(k)];
    detail = CsatornaOlvas(in, cs, throttle, done);
    if (!detail.empty()) return TFolytEredmeny::ReadError;
    const TZirCurve& c = curves.Items(k);
    // Each channel must match its curve by name and units (ignoring case) and by kind, and must
    // pass the RogzIdoKesobb test against the curve's recording time.
    if (!SameTextNoCase(ZavSzoveg(cs.Leiro.Nev), c.Name()) ||
        !SameTextNoCase(ZavSzoveg(cs.Leiro.Dimenzio), c.Units()) || cs.Leiro.JelTip != c.JelTip() ||
        RogzIdoKesobb(c.RogzIdo(), cs.Leiro.RogzIdo)) {
      detail = Tr("The files cannot be joined.");
      return TFolytEredmeny::CannotJoin;
    }
  }
  // Reached only when every channel has been read and matched. Curves past the first CsatDb are
  // left untouched.
  for (int k = 0; k < fej.CsatDb; ++k) {
    TZirCurve& c = curves.Items(k);
    const TZavCsatorna& cs = read[static_cast<size_t>(k)];
    Hozzafuz(c, cs);
    Tartomany(c, cs.Leiro);
    c.SetJelID(fej.FormatByte != 0 ? cs.Leiro.JelID : static_cast<uint16_t>(k + 1));
  }
  return TFolytEredmeny::Ok;
}

bool IsZavFileName(const std::string& path) {
  const std::string ext = ExtractFileExt(path);
  if (SameTextAscii(ext, ".ZAV")) return true;
  // Besides ".ZAV" in any case, ".Z01" … ".Z99" match with either case of Z; ".Z00" and ".ZA1" do
  // not.
  return ext.size() == 4 && (ext[1] == 'Z' || ext[1] == 'z') && ext[2] >= '0' && ext[2] <= '9' &&
         ext[3] >= '0' && ext[3] <= '9' && ext != ".Z00" && ext != ".z00";
}

// n = 3 looks for ".Z03"; even n = 100 gives ".Z100", which still fits the buffer.
std::string ZavFolytFajl(const std::string& path, int n) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".Z%02d", n);
  return FindFileIgnoringCase(ChangeFileExt(path, ext));
}

void FolytFajlokTorol(const std::string& path) {
  // Deletion stops at the first number with no file or whose removal fails, so files numbered
  // after a gap remain.
  for (int i = 1; i <= 99; ++i) {
    const std::string c = ZavFolytFajl(path, i);
    if (c.empty() || std::remove(c.c_str()) != 0) return;
  }
}

TSaveReport ZavMent(TMDIChild& window, const std::string& path, int defAnalogHigh,
                    const TProgressFn& progress) {
  using K = TSaveReport::TKind;
  TSaveReport report;
  const std::string writeError = Tr("Write error");
  const std::vector<const TZirCurve*> curves = CurvesInDisplayOrder(window);
  // CsatDb is a 16-bit field, which sets the 65535 limit.
  if (curves.size() > 65535) {
    report.Kind = K::Error;
    report.Text = writeError + "\n" + Tr("A ZAV file holds at most 65535 channels.");
    return report;
  }
  std::vector<std::string> cutNames;
  try {
    // The side file goes along, from the record's original one.
    TCfgAdat2 rec(ChangeFileExt(path, ".CFG"), window.FajlNevOrig());
    const std::string infName = CompanionFile(path, ".INF");
    rec.InfFile().Rename(infName, false);
    CheckInfWritable(rec);

    // Both output files belong to one transaction. Any return before Commit, including a cancel,
    // leaves the existing files as they were.
    TFileTransaction files;
    std::string error;
    TOutFile* zav = files.Add(path, error);
    TOutFile* inf = zav ? files.Add(infName, error) : nullptr;
    if (!zav || !inf) {
      report.Kind = K::Error;
      report.Text = writeError + "\n" + (zav ? infName : path) + ": " + error;
      return report;
    }
    // The file's stamp holds whole milliseconds: times count from it, not from a time 0 that
    // lies microseconds after it.
    const double shift = window.CmtdInf().HasStamps ? window.CmtdInf().OriginMicros / 1000.0 : 0.0;
    auto shifted = [shift](double t) { return t == kNincsIdo ? t : t + shift; };
    TZavFej fej;
    fej.Allomas = ZavFieldText(window.AllomasNev(), kZavAllomasSize - 1);
    fej.RogzIdo = window.MintaIdo();
    fej.CsatDb = static_cast<uint16_t>(curves.size());
    // A view coarser than the table is stored as index 0.
    fej.XFelbIx = static_cast<uint8_t>(window.TimeScale().StoredZoomIx());
    fej.FileTip = window.FileTipSzerk();
    fej.FormatByte = kZavFormazott;
    fej.MegjPoz = shifted(window.PozToIdo(0));
    fej.BalMarker = window.BalMarker() ? shifted(window.BalMarker()->PozicioIdo()) : kNincsIdo;
    fej.JobbMarker = window.JobbMarker() ? shifted(window.JobbMarker()->PozicioIdo()) : kNincsIdo;
    fej.JelIDMax = static_cast<uint16_t>(std::clamp(window.JelIDMax(), 0, 65535));
    fej.EredetiJelDb = static_cast<uint16_t>(std::clamp(window.EredetiJelDb(), 0, 65535));
    const auto head = EncodeZavFej(fej);
    zav->Write(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));

    std::vector<std::string> names;
    for (const TZirCurve* c : curves) names.push_back(c->Name());
    const std::vector<std::string> storedNames = ZavChannelNames(names, cutNames);
    size_t written = 0;
    int64_t total = 0;
    for (const TZirCurve* c : curves) total += c->PointCount();
    ProgressThrottle throttle(progress, std::max<int64_t>(1, total));
    int64_t done = 0;
    const auto strips = StripOfEachCurve(window);
    const TZirGraph* strip = nullptr;
    std::string block;
    for (const TZirCurve* c : curves) {
      // A sample that is not valid has no value to store: it is left out rather than
      // written as a value that was never measured.
      int32_t darab = 0;
      for (int i = 0; i < c->PointCount(); ++i) darab += c->NotValid(i) ? 0 : 1;
      TJelLeiro d = c->JelLeiro(defAnalogHigh);
      d.Nev = storedNames[written++];
      // Units are refitted only when the descriptor carries them.
      if (!d.Dimenzio.empty()) d.Dimenzio = ZavFieldText(c->Units(), kJelLeiroDimenzioSize - 1);
      const auto found = strips.find(c);
      const TZirGraph* g = found != strips.end() ? found->second : nullptr;
      // The flag is set when this curve shares its strip with the curve written just before it; a
      // curve with no strip never gets it. Example: A and B in one strip and C in another give 0,
      // 1, 0.
      d.ElozoGorben = g != nullptr && g == strip ? 1 : 0;
      strip = g;
      d.Darab = darab;
      const auto desc = EncodeJelLeiro(d);
      zav->Write(std::string_view(reinterpret_cast<const char*>(desc.data()), desc.size()));
      block.clear();
      for (int i = 0; i < c->PointCount(); ++i) {
        double v;
        if (c->ValidY(i, v)) {
          uint8_t s[kZavMintaSize];
          // Only the time is shifted; the value is written as the curve holds it.
          PutR48(s, c->X(i) + shift);
          PutR48(s + 6, v);
          block.append(reinterpret_cast<const char*>(s), sizeof s);
        }
        // The buffer is written out each time it reaches kFlushSize bytes, which bounds memory for
        // long channels.
        if (block.size() >= TOutFile::kFlushSize) {
          zav->Write(block);
          block.clear();
        }
      }
      zav->Write(block);
      done += c->PointCount();
      // After a failed write no further channels are written, but the INF and Commit still follow.
      if (zav->Failed()) break;
      if (!throttle.Step(done, true)) {
        report.Text = Tr("Saving was cancelled. Nothing was saved.");
        return report;
      }
    }
    // The INF sections are filled only after every channel is written, then the whole INF is
    // handed to its output file.
    PutCmtdInf(rec.InfFile(), window);
    PutZavInf(rec.InfFile(), window);
    inf->Write(rec.InfFile().FileBytes());
    error = files.Commit();
    if (!error.empty()) {
      report.Kind = K::Error;
      report.Text = writeError + "\n" + error + "\n" +
                    Tr("Nothing was saved: the files that were there are unchanged.");
      return report;
    }
  } catch (const ExceptionW& e) {
    // An ExceptionW's text is shown alone; any other exception's text follows the write error
    // line.
    report.Kind = K::Error;
    report.Text = e.what();
    return report;
  } catch (const std::exception& e) {
    report.Kind = K::Error;
    report.Text = writeError + "\n" + e.what();
    return report;
  }
  report.Saved = true;
  report.Kind = K::Information;
  report.Text = FormatMessageText(Tr("%s file saved successfully."), {path});
  // Shortened names turn the success into a warning listing them, separated by commas.
  if (!cutNames.empty()) {
    std::string list;
    for (const std::string& n : cutNames) list += (list.empty() ? "" : ", ") + n;
    report.Kind = K::Warning;
    report.Text += "\n" + FormatMessageText(Tr("Names shortened to the %s bytes a ZAV file holds "
                                               "(a number keeps them apart): %s"),
                                            {std::to_string(kJelLeiroNevSize - 1), list});
  }
  return report;
}

}  // namespace tavlon
