#include "recordwindow/InfFormat.h"

#include <set>
#include <unordered_set>

#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// The rate segments as the side file holds them: the count, the last segment under
// "FrekvSamp" (what older readers take), and every segment under a number of its own.
void WriteRates(TKxInfFileW& inf, const std::vector<TFrek>& rates) {
  inf.WriteInteger(kInfCmtd, "FrekvCount", static_cast<int32_t>(rates.size()));
  auto text = [](const TFrek& f) { return f.FFrekStr + "," + std::to_string(f.FFrekMintaDb); };
  if (!rates.empty())
    inf.WriteString(kInfCmtd, "FrekvSamp", text(rates.back()));
  else
    inf.DeleteKey(kInfCmtd, "FrekvSamp");
  for (size_t i = 0; i < rates.size(); ++i)
    inf.WriteString(kInfCmtd, "FrekvSamp" + std::to_string(i), text(rates[i]));
  // Segments of an earlier write beyond today's count would be taken for a longer list.
  for (size_t i = rates.size();; ++i) {
    const std::string key = "FrekvSamp" + std::to_string(i);
    if (inf.ReadString(kInfCmtd, key, "").empty()) break;
    inf.DeleteKey(kInfCmtd, key);
  }
}

// The numbered segments when all are there, else the one "FrekvSamp" of older files; nothing
// when the count asks for more than the file holds.
std::vector<TFrek> ReadRates(TKxInfFileW& inf) {
  std::vector<TFrek> rates;
  const int32_t count = inf.ReadInteger(kInfCmtd, "FrekvCount", 0);
  if (count <= 0 || count > 1000000) return rates;
  auto segment = [](const std::string& text) {
    const std::vector<std::string> f = SorFelbont(text, ',', 2);
    return TFrek(f[0], StrToInt(f[1]));
  };
  const std::string first = inf.ReadString(kInfCmtd, "FrekvSamp0", "");
  if (!first.empty()) {
    for (int32_t i = 0; i < count; ++i) {
      const std::string text = inf.ReadString(kInfCmtd, "FrekvSamp" + std::to_string(i), "");
      if (text.empty()) return {};
      rates.push_back(segment(text));
    }
    return rates;
  }
  if (count != 1) return rates;
  rates.push_back(segment(inf.ReadString(kInfCmtd, "FrekvSamp", "")));
  return rates;
}

// The trigger as the side file holds it; empty for a time stamp that is no date (a legacy
// record may hold one), so that the file never matches a record.
std::string TriggerText(const TRogzIdo& t) {
  try {
    return RogzIdoCmtdSzoveg(t, 0);
  } catch (const std::exception&) {
    return "";
  }
}

// Erases the sections of a family (name containing `family`) that were there before and were
// not written now. The names written are looked up by their folded form, so the cost grows
// with the number of sections, not with its square.
void EraseLeftOver(TKxInfFileW& inf, const std::vector<std::string>& before,
                   const std::set<std::string>& written, const std::string& family) {
  std::unordered_set<std::string> kept;
  kept.reserve(written.size());
  for (const std::string& w : written) kept.insert(FoldTextCase(w));
  for (const std::string& name : before) {
    if (!ContainsTextAscii(name, family)) continue;
    if (kept.count(FoldTextCase(name)) == 0) inf.EraseSection(name);
  }
}

// The side file is written over only when that loses nothing: not a file that exists but
// could not be read (its contents are not in the store), and never the combined record file
// the format information of a .CFF was read from.
}  // namespace

void CheckInfWritable(const TCfgAdat2& rec) {
  const TKxInfFileW& inf = rec.InfFile();
  const char* reason = nullptr;
  if (rec.InfUnreadable() && SameFile(rec.InfUnreadableName(), inf.FileName()))
    reason = "It could not be read, so it is left as it is.";
  else if (SameTextAscii(ExtractFileExt(inf.FileName()), ".CFF"))
    reason = "A combined record file is not written over.";
  if (reason) throw ExceptionW("Cannot create file \"%s\". %s", {inf.FileName(), Tr(reason)});
}

std::vector<const TZirCurve*> CurvesInDisplayOrder(const TMDIChild& window) {
  std::vector<const TZirCurve*> curves;
  for (const auto& g : window.ZirGraphs())
    for (int i = 0; i < g->CurveCount(); ++i) curves.push_back(g->ZirCurve(i));
  return curves;
}

std::unordered_map<const TZirCurve*, const TZirGraph*> StripOfEachCurve(const TMDIChild& window) {
  std::unordered_map<const TZirCurve*, const TZirGraph*> strips;
  for (const auto& g : window.ZirGraphs())
    for (int i = 0; i < g->CurveCount(); ++i) strips.emplace(g->ZirCurve(i), g.get());
  return strips;
}

std::vector<const TZirCurve*> CurvesInChannelOrder(const TMDIChild& window) {
  std::vector<const TZirCurve*> curves = CurvesInDisplayOrder(window);
  std::stable_partition(curves.begin(), curves.end(),
                        [](const TZirCurve* c) { return c->JelTip() == JelTip_valos; });
  return curves;
}

void CmtdDataToInfData(const TCfgAdat2& rec, TZirCurves& curves, TCmtdInfAdat& adat) {
  adat.InfFrekvenciak.clear();
  for (const TFrek& f : rec.Frekvenciak())
    adat.InfFrekvenciak.emplace_back(f.FFrekStr, f.FFrekMintaDb);
  for (int32_t k = 0; k < rec.AnDb() && k < curves.Count(); ++k) {
    const TAnalog2* a = rec.Analog2(k);
    TZirCurve& c = curves.Items(k);
    if (!a || c.JelID() != a->FJelID || c.Name() != a->FAnalogNev) continue;
    c.SetInfSzorzo(a->FSzorzo);
    c.SetInfTag(a->FTag);
    c.SetInfPrimer(a->FPrimer);
    c.SetInfPrimRatio(a->FPrimRatio);
    c.SetInfSecRatio(a->FSecRatio);
    c.SetInfSkew(a->FSkew);
  }
  adat.VanCmtdAdat = true;
  auto belowMilli = [](int32_t micro) { return ((micro % 1000) + 1000) % 1000; };
  adat.HasStamps = true;
  adat.Trigger = rec.RogzIdo();
  adat.TriggerMicros = belowMilli(rec.FRMicroSec);
  adat.OriginMicros = belowMilli(rec.TriggerUnusable() ? rec.FKMicroSec : rec.FRMicroSec);
}

bool LoadCmtdInf(TCfgAdat2& rec, TCmtdInfAdat& adat, std::string& devID, double& timeMultiplier,
                 TZirCurves& curves) {
  TKxInfFileW& inf = rec.InfFile();
  try {
    adat.InfFrekvenciak = ReadRates(inf);
    devID = inf.ReadString(kInfCmtd, "DevID", "");
    timeMultiplier = inf.ReadFloat(kInfCmtd, "TimeMul", 1.0);
    for (int i = 0; i < curves.Count(); ++i) {
      curves.Items(i).SetInfSzorzo(0);
      curves.Items(i).SetInfTag(0);
    }
    for (int32_t k = 0; k < rec.InfAnDb(); ++k) {
      const std::string section = InfSection(kInfCmtdAnalog, k);
      if (k >= curves.Count()) {
        rec.IncorrectInf();
        return false;
      }
      TZirCurve& c = curves.Items(k);
      if (c.JelTip() != JelTip_valos || c.JelID() != inf.ReadInteger(section, "ChID", -1)) continue;
      c.SetInfSzorzoAndTag(inf.ReadFloat(section, "Mul", 0), inf.ReadFloat(section, "Tag", 0));
      c.SetInfSkew(inf.ReadFloat(section, "Skew", 0));
      c.SetInfPrimer(inf.ReadString(section, "Primer", "P"));
      c.SetInfPrimRatio(inf.ReadString(section, "PrimRatio", "1"));
      c.SetInfSecRatio(inf.ReadString(section, "SecRatio", "1"));
      // Side files of older versions keep no phase or circuit: the curve's own stay then.
      c.SetPhase(inf.ReadString(section, "Phase", c.Phase()));
      c.SetCircuit(inf.ReadString(section, "Circuit", c.Circuit()));
    }
    return true;
  } catch (const std::exception&) {
    rec.IncorrectInf();
    return false;
  }
}

bool LoadCmtdInf(TCfgAdat2& rec, TMDIChild& window) {
  std::string devID = window.DevID();
  double timeMultiplier = window.TimeMultiplier();
  const bool ok = LoadCmtdInf(rec, window.CmtdInf(), devID, timeMultiplier, window.ZirCurves());
  window.SetDevID(devID);
  window.SetTimeMultiplier(timeMultiplier);
  return ok;
}

void WriteZavInf(TCfgAdat2& rec, const TMDIChild& window) {
  CheckInfWritable(rec);
  PutZavInf(rec.InfFile(), window);
  rec.InfFile().UpdateFile();
}

void WriteCmtdInf(TCfgAdat2& rec, const TMDIChild& window) {
  CheckInfWritable(rec);
  PutCmtdInf(rec.InfFile(), window);
  rec.InfFile().UpdateFile();
}

namespace {

void PutFormat(TKxInfFileW& inf, const TMDIChild& window,
               const std::vector<const TZirCurve*>& curves) {
  std::vector<std::string> before;
  inf.ReadSections(before);
  const TMarker* bal = window.BalMarker();
  const TMarker* jobb = window.JobbMarker();
  inf.WriteString(kInfSample, "Station", TCfgAdat2::FieldsToStr(window.AllomasNev()));
  inf.WriteInteger(kInfSample, "FmtFileByte", 12);
  inf.WriteInteger(kInfSample, "FileTip", window.FileTipSzerk());
  inf.WriteInteger(kInfSample, "HorzSizeIx", window.TimeScale().StoredZoomIx());
  inf.WriteFloat(kInfSample, "ShowPos", window.PozToIdo(0));
  inf.WriteFloat(kInfSample, "LMarker", bal ? bal->PozicioIdo() : kNincsIdo);
  inf.WriteFloat(kInfSample, "RMarker", jobb ? jobb->PozicioIdo() : kNincsIdo);
  inf.WriteInteger(kInfSample, "ChCount", static_cast<int32_t>(curves.size()));
  inf.WriteString(kInfSample, "TriggerTime", TriggerText(window.MintaIdo()));
  inf.WriteInteger(kInfSample, "OrigChCount", window.EredetiJelDb());
  inf.WriteInteger(kInfSample, "IDMax", window.JelIDMax());
  inf.WriteString(kInfCmtd, "DevID", TCfgAdat2::FieldsToStr(window.DevID()));

  std::set<std::string> written;
  const auto strips = StripOfEachCurve(window);
  const TZirGraph* strip = nullptr;
  for (size_t n = 0; n < curves.size(); ++n) {
    const TZirCurve& c = *curves[n];
    const std::string section = InfSection(kInfChannel, static_cast<int32_t>(n));
    written.insert(section);
    const bool analog = c.JelTip() == JelTip_valos;
    const auto found = strips.find(&c);
    const TZirGraph* g = found != strips.end() ? found->second : nullptr;
    const bool onCurve = g != nullptr && g == strip;
    strip = g;
    inf.WriteString(section, "NAME", TCfgAdat2::FieldsToStr(c.Name()));
    inf.WriteString(section, "UNIT", TCfgAdat2::FieldsToStr(c.Units()));
    inf.WriteInteger(section, "Typ", analog ? 1 : 0);
    inf.WriteInteger(section, "ChID", c.JelID());
    inf.WriteInteger(section, "Color", c.Pen().Color);
    inf.WriteInteger(section, "NotVisible", c.NemLathato() ? 1 : 0);
    if (analog) {
      inf.WriteFloat(section, "Min", c.MinValue());
      inf.WriteFloat(section, "Max", c.MaxValue());
      inf.WriteInteger(section, "VertSizeIx", c.JelNagyitas());
      inf.WriteInteger(section, "OnCurve", onCurve ? 1 : 0);
      inf.WriteString(section, "Calc", TCfgAdat2::KepzLeiroSzoveg(c.KepzesLeiro()));
      // A derived curve keeps its text under a key of its own: to a reader that does not know
      // the key, the curve is a measured one ("Calc" says none) with the values it was saved
      // with.
      if (!c.Derived().empty())
        inf.WriteString(section, kInfDerived, c.Derived());
      else
        inf.DeleteKey(section, kInfDerived);
    } else {
      for (const char* key : {"Min", "Max", "VertSizeIx", "OnCurve", "Calc", kInfDerived})
        inf.DeleteKey(section, key);
    }
  }
  EraseLeftOver(inf, before, written, kInfChannel);
}

}  // namespace

namespace {

// The analysis section goes with the display format: written when there are roles, removed
// when the user cleared them.
void PutRoles(TKxInfFileW& inf, const TMDIChild& window) {
  if (window.Roles().empty())
    inf.EraseSection(kInfRoles);
  else
    inf.WriteString(kInfRoles, "Roles", window.Roles());
  // The line likewise: the section goes when the record has neither line data nor a reversed
  // current direction.
  if (window.LineJson().empty() && !window.ReverseCurrent()) {
    inf.EraseSection(kInfLine);
    return;
  }
  if (window.LineJson().empty())
    inf.DeleteKey(kInfLine, kInfLineKey);
  else
    inf.WriteString(kInfLine, kInfLineKey, window.LineJson());
  inf.WriteInteger(kInfLine, kInfReverseKey, window.ReverseCurrent() ? 1 : 0);
}

}  // namespace

void GetDerivedTexts(TKxInfFileW& inf, int originalChannels, TZirCurves& curves) {
  std::vector<std::string> sections;
  inf.ReadSections(sections);
  std::unordered_map<int32_t, TZirCurve*> byId;
  for (int i = 0; i < curves.Count(); ++i) byId.emplace(curves.Items(i).JelID(), &curves.Items(i));
  for (const std::string& section : sections) {
    int32_t n = 0;
    if (!InfSectionNumber(section, kInfChannel, n)) continue;
    const std::string text = inf.ReadString(section, kInfDerived, "");
    if (text.empty() || inf.ReadInteger(section, "Typ", -1) != 1) continue;
    const int32_t id = inf.ReadInteger(section, "ChID", -1);
    // A channel of the record as it was recorded is never made a derived curve, whatever the
    // file says: its measured values stay.
    if (id <= originalChannels) continue;
    const auto found = byId.find(id);
    if (found == byId.end()) continue;
    TZirCurve& c = *found->second;
    // The name as the side file and the record's header write it (commas as blanks).
    if (c.JelTip() != JelTip_valos ||
        Trim(TCfgAdat2::FieldsToStr(c.Name())) !=
            Trim(TCfgAdat2::FieldsToStr(inf.ReadString(section, "NAME", ""))))
      continue;
    c.SetDerived(text);
  }
}

void PutZavInf(TKxInfFileW& inf, const TMDIChild& window) {
  PutFormat(inf, window, CurvesInChannelOrder(window));
  PutRoles(inf, window);
}

void PutTemplateInf(TKxInfFileW& inf, const TMDIChild& window) {
  PutFormat(inf, window, CurvesInDisplayOrder(window));
  PutRoles(inf, window);
}

void PutCmtdInf(TKxInfFileW& inf, const TMDIChild& window) {
  std::vector<std::string> before;
  inf.ReadSections(before);
  const std::vector<const TZirCurve*> curves = CurvesInChannelOrder(window);
  inf.WriteInteger(kInfCmtd, "CmtdDataExists", window.CmtdInf().VanCmtdAdat ? 1 : 0);
  inf.WriteString(kInfCmtd, "CmtdStation", TCfgAdat2::FieldsToStr(window.AllomasNev()));
  inf.WriteInteger(kInfCmtd, "ChCount", static_cast<int32_t>(curves.size()));
  inf.WriteInteger(kInfCmtd, "A_ChCount", window.AnalogDb());
  inf.WriteString(kInfCmtd, "CmtdTriggerTime", TriggerText(window.MintaIdo()));
  WriteRates(inf, window.CmtdInf().InfFrekvenciak);
  inf.WriteString(kInfCmtd, "DevID", TCfgAdat2::FieldsToStr(window.DevID()));
  inf.WriteFloat(kInfCmtd, "TimeMul", window.TimeMultiplier());
  std::set<std::string> written;
  int32_t k = 0;
  for (const TZirCurve* c : curves) {
    if (c->JelTip() != JelTip_valos) continue;
    const std::string section = InfSection(kInfCmtdAnalog, k++);
    written.insert(section);
    inf.WriteString(section, "NAME", TCfgAdat2::FieldsToStr(c->Name()));
    inf.WriteInteger(section, "ChID", c->JelID());
    inf.WriteFloat(section, "Mul", c->InfSzorzo());
    inf.WriteFloat(section, "Tag", c->InfTag());
    inf.WriteFloat(section, "Skew", c->InfSkew());
    inf.WriteString(section, "Primer", c->InfPrimer());
    inf.WriteString(section, "PrimRatio", c->InfPrimRatio());
    inf.WriteString(section, "SecRatio", c->InfSecRatio());
    inf.WriteString(section, "Phase", TCfgAdat2::FieldsToStr(c->Phase()));
    inf.WriteString(section, "Circuit", TCfgAdat2::FieldsToStr(c->Circuit()));
  }
  EraseLeftOver(inf, before, written, kInfCmtdAnalog);
}

}  // namespace tavlon
