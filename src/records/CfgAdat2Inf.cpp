// The format information of a record's INF side file as the extended record reads it: the
// matching test, the display format applied to the channels and window-state fields, the
// COMTRADE data's matching test and the Calc text of calculated curves. Writing, and what needs
// the record window, is the window's side (recordwindow/InfFormat.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/RecordErrors.h"
#include "support/ExceptionW.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

std::string TCfgAdat2::FieldsToStr(std::string text) {
  std::replace(text.begin(), text.end(), ',', ' ');
  return text;
}

void TCfgAdat2::IncorrectInf() {
  FInfIncorrect = true;
  const std::string text = Tr(HibaSzoveg(kErrInfFile));
  if (std::find(FWarnings.begin(), FWarnings.end(), text) == FWarnings.end())
    FWarnings.push_back(text);
}

bool TCfgAdat2::ThisData(const TRogzIdo& t, const std::string& station,
                         const std::string& triggerText, TRogzIdo& parsed) const {
  try {
    // A "," of the station was written as a blank: compared the same way on both sides.
    if (!SameTextNoCase(Trim(FieldsToStr(station)), Trim(FieldsToStr(FAllomasNev)))) return false;
    const std::vector<std::string> f = SorFelbont(triggerText, ',', 3);
    // The side file's date is day first with four digits, as RogzIdoCmtdSzoveg writes it.
    const std::vector<std::string> d = SorFelbont(f[0], '/', 3);
    int32_t day, month, year;
    if (!TryStrToInt(d[0], day) || !TryStrToInt(d[1], month) || !TryStrToInt(d[2], year))
      return false;
    if (month > 12 && month < 32 && day <= 12) std::swap(month, day);
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    int16_t hour, minute, second;
    int32_t micro;
    if (!IdoKonv(f[1], hour, minute, second, micro)) return false;
    parsed = TRogzIdo{static_cast<int16_t>(year),
                      static_cast<int16_t>(month),
                      static_cast<int16_t>(day),
                      hour,
                      minute,
                      second,
                      static_cast<int16_t>(micro / 1000)};
    // Older side files stored a four-digit year through the two-digit window (1970 as 2070).
    const bool yearOk = year == t.Ev || year == EvszazadIgazit(t.Ev);
    return yearOk && month == t.Ho && day == t.Nap && hour == t.Ora && minute == t.Perc &&
           second == t.Mp && parsed.Mp1000 == t.Mp1000;
  } catch (const std::exception&) {
    return false;
  }
}

bool TCfgAdat2::IsZavInfData() {
  TKxInfFileW& inf = *FInfFile;
  FFormazottFileByte = static_cast<uint8_t>(inf.ReadInteger(kInfSample, "FmtFileByte", 0));
  if (FFormazottFileByte <= 11) return false;
  TRogzIdo parsed;
  if (!ThisData(IdoOrigo(), inf.ReadString(kInfSample, "Station", ""),
                inf.ReadString(kInfSample, "TriggerTime", ""), parsed))
    return false;
  // Every section must stand at a channel of its kind, for a channel that exists, with an
  // identifier of its own.
  std::set<int32_t> ids;
  std::vector<std::string> sections;
  inf.ReadSections(sections);
  for (const std::string& name : sections) {
    int32_t n;
    if (!InfSectionNumber(name, kInfChannel, n)) continue;
    const int32_t typ = inf.ReadInteger(name, "Typ", -1);
    if (typ != 0 && typ != 1) continue;
    if (n < 0 || n >= FCsatDb || (typ == 1) != (n < FAnDb) ||
        !ids.insert(inf.ReadInteger(name, "ChID", -1)).second) {
      IncorrectInf();
      return false;
    }
  }
  FFileTip = static_cast<uint8_t>(inf.ReadInteger(kInfSample, "FileTip", 1));
  return true;
}

void TCfgAdat2::LoadZavInf() {
  TKxInfFileW& inf = *FInfFile;
  FEredetiJelDB = inf.ReadInteger(kInfSample, "OrigChCount", FCsatDb);
  FJelIDMax = inf.ReadInteger(kInfSample, "IDMax", FCsatDb);
  if (FJelIDMax < FCsatDb || FJelIDMax < FEredetiJelDB) {
    FEredetiJelDB = FJelIDMax = FCsatDb;
    return;
  }
  if (!IsZavInfData()) {
    FFormazottFileByte = 0;
    // An incorrect file gives nothing at all: the channels keep their own identifiers.
    if (FInfIncorrect) FEredetiJelDB = FJelIDMax = FCsatDb;
    return;
  }
  FVizFelbMut = inf.ReadInteger(kInfSample, "HorzSizeIx", FVizFelbMut);
  FMegjPozIdo = inf.ReadFloat(kInfSample, "ShowPos", kNincsIdo);
  FBalMarkerIdo = inf.ReadFloat(kInfSample, "LMarker", kNincsIdo);
  FJobbMarkerIdo = inf.ReadFloat(kInfSample, "RMarker", kNincsIdo);
  for (int32_t n = 0; n < FCsatDb; ++n) {
    const std::string section = InfSection(kInfChannel, n);
    const int32_t typ = inf.ReadInteger(section, "Typ", -1);
    if (typ == 1) {
      TAnalog2* a = A2(n);
      if (!a) continue;
      a->FJelID = inf.ReadInteger(section, "ChID", -1);
      a->FMin = inf.ReadFloat(section, "Min", -1.0);
      a->FMax = inf.ReadFloat(section, "Max", 1.0);
      a->FFuggFelb = inf.ReadInteger(section, "VertSizeIx", 0);
      a->FSzin = inf.ReadInteger(section, "Color", FDefaults.AnalogColor);
      a->FNemLathato = inf.ReadBool(section, "NotVisible", false);
      a->FElozoGorben = inf.ReadBool(section, "OnCurve", false);
      // An edited record keeps no calculated curves: its sources may be gone.
      a->FKepzLeiro = FFileTip == 1 ? TKepzesLeiro()
                                    : KepzLeiroKepz(inf.ReadString(section, "Calc", ""), FJelIDMax);
    } else if (typ == 0) {
      TDigit2* d = D2(n);
      if (!d) continue;
      d->FJelID = inf.ReadInteger(section, "ChID", -1);
      d->FSzin = inf.ReadInteger(section, "Color", FDefaults.DigitalColor);
      d->FNemLathato = inf.ReadBool(section, "NotVisible", false);
    }
  }
}

bool TCfgAdat2::IsCmtdInfData(const std::string& station, const TRogzIdo& trigger, int32_t count,
                              int32_t curves) {
  TKxInfFileW& inf = *FInfFile;
  if (!inf.ReadBool(kInfCmtd, "CmtdDataExists", false)) return false;
  FAllomasNev = station;
  FCsatDb = count;
  TRogzIdo parsed;
  if (!ThisData(trigger, inf.ReadString(kInfCmtd, "CmtdStation", ""),
                inf.ReadString(kInfCmtd, "CmtdTriggerTime", ""), parsed))
    return false;
  FInfCsatDb = inf.ReadInteger(kInfCmtd, "ChCount", -1);
  FInfAnDb = inf.ReadInteger(kInfCmtd, "A_ChCount", -1);
  if (curves < count || FInfAnDb < 0 || FInfAnDb > curves) {
    IncorrectInf();
    return false;
  }
  FAnDb = FInfAnDb;
  return true;
}

std::string TCfgAdat2::KepzLeiroSzoveg(const TKepzesLeiro& k) {
  return std::to_string(k.KepzesTipus) + "," + std::to_string(k.ForrasID1) + "," +
         std::to_string(k.ForrasID2) + "," + PontFloatToStr(Real48ToDouble(k.KonstA)) + "," +
         PontFloatToStr(Real48ToDouble(k.KonstB)) + "," + PontFloatToStr(Real48ToDouble(k.KonstC));
}

TKepzesLeiro TCfgAdat2::KepzLeiroKepz(const std::string& text, int32_t maxId) {
  TKepzesLeiro k{};
  try {
    const std::vector<std::string> f = SorFelbont(text, ',', 6);
    const int32_t typ = StrToInt(f[0]) & 0xFF;
    if (typ == 0) return k;
    auto id = [&](const std::string& s) {
      const int32_t v = StrToInt(s);
      if (v < 0 || v > maxId || v > 0xFFFF) throw EConvertError("source");
      return static_cast<uint16_t>(v);
    };
    if (typ >= 1 && typ <= 4) {
      k.ForrasID1 = id(f[1]);
      k.ForrasID2 = id(f[2]);
      k.KonstA = DoubleToReal48(PontStrToFloat(f[3]));
      k.KonstB = DoubleToReal48(PontStrToFloat(f[4]));
      k.KonstC = DoubleToReal48(PontStrToFloat(f[5]));
    } else if (typ == 5 || typ == 6) {
      k.ForrasID1 = id(f[1]);
      k.KonstA = DoubleToReal48(PontStrToFloat(f[3]));
    } else {
      return TKepzesLeiro{};
    }
    k.KepzesTipus = static_cast<uint8_t>(typ);
    return k;
  } catch (const std::exception&) {
    return TKepzesLeiro{};
  }
}

}  // namespace tavlon
