// Format templates: the display format of a record window written to a file of its own, and
// applied to another record of the same channel layout.
#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "curves/KepzettGorbe.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextFileCodec.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

constexpr double kNincs = -1e10;

const char* const kNotCompatible = "This template file is not compatible!";

// The same file, or a name that differs only in case.
bool SameName(const std::string& a, const std::string& b) {
  return !a.empty() && (SameTextNoCase(a, b) || SameFile(a, b));
}

// The sources of a descriptor that must exist: both for the two-source operations, the first
// for the others.
bool TwoSources(const TKepzesLeiro& d) {
  return d.KepzesTipus >= 1 && d.KepzesTipus <= 4;
}

}  // namespace

std::string TMDIChild::SaveTemplate(const std::string& name) const {
  // Neither the record nor its side file may be replaced by a template.
  if (SameName(name, FFileName) || SameName(name, ChangeFileExt(FFileName, ".inf")) ||
      SameName(name, ChangeFileExt(FFileName, ".INF")))
    return Tr("The record file cannot be overwritten with the template!");
  try {
    // A fresh store: nothing of an older file of that name (a record's side file with its
    // COMTRADE data, say) may survive into the template.
    TKxInfFileW inf{std::string()};
    inf.Rename(name, false);
    PutTemplateInf(inf, *this);
    inf.UpdateFile();
  } catch (const ExceptionW& e) {
    return e.what();
  }
  return std::string();
}

std::string TMDIChild::InfFileCheck(const std::string& name) const {
  std::unique_ptr<TKxInfFileW> file;
  try {
    file = std::make_unique<TKxInfFileW>(name);
  } catch (const ExceptionW& e) {
    return e.what();
  }
  TKxInfFileW& inf = *file;
  if (inf.ReadInteger(kInfSample, "FmtFileByte", 0) < 12 ||
      inf.ReadInteger(kInfSample, "FileTip", 1) == 1)
    return Tr(kNotCompatible);
  if (inf.ReadBool(kInfCmtd, "CmtdDataExists", false)) return Tr(kNotCompatible);
  if (inf.ReadInteger(kInfSample, "OrigChCount", 0) != FEredetiJelDb)
    return Tr("This template can not be applied because the number of channels is different!");
  const int32_t count = inf.ReadInteger(kInfSample, "ChCount", 0);
  if (count < 1) return std::string();
  const int32_t idMax = inf.ReadInteger(kInfSample, "IDMax", 0);
  std::set<int32_t> seen;
  for (int32_t n = 0; n < count; ++n) {
    const std::string section = InfSection(kInfChannel, n);
    const int32_t id = inf.ReadInteger(section, "ChID", -1);
    // One curve per identifier: a second section of the same one would take the curve twice.
    if (id > idMax || id < 1 || !seen.insert(id).second) return Tr(kNotCompatible);
    const TKepzesLeiro calc = TCfgAdat2::KepzLeiroKepz(inf.ReadString(section, "Calc", ""), idMax);
    const int32_t typ = inf.ReadInteger(section, "Typ", -1);
    int ix;
    if (const TZirCurve* c = GetZirCurveByID(id, ix)) {
      if (calc.KepzesTipus != ktNincs) return Tr(kNotCompatible);
      if (static_cast<int32_t>(c->JelTip()) != typ)
        return Tr("This template can not be applied because the type of channels is different!");
    }
  }
  return std::string();
}

bool TMDIChild::ZasBeolvFromIni(const std::string& name) {
  // Applied to the window itself, but with everything it changes kept aside: an error puts the
  // window back as it was.
  const TEditAllapot before = Allapot();
  const int zoomIx = XFelbIx();
  const double viewStart = PozToIdo(0);
  const TMarker* bal = BalMarker();
  const TMarker* jobb = JobbMarker();
  const double balIdo = bal ? bal->PozicioIdo() : kNincs;
  const double jobbIdo = jobb ? jobb->PozicioIdo() : kNincs;
  try {
    TKxInfFileW inf(name);
    ZasAlkalmaz(inf);
    // A template that names the channel roles gives them to this record too.
    const std::string roles = inf.ReadString(kInfRoles, "Roles", "");
    if (!roles.empty()) FRoles = roles;
    EditDone();
    return true;
  } catch (const std::exception&) {
  }
  FMarkers.Clear();
  Visszaallit(before);
  if (zoomIx != XFelbIx() && FTimeScale.Fits(zoomIx)) {
    FTimeScale.SetZoom(zoomIx);
    SetXFelb(TTimeScale::ZoomAt(zoomIx));
  }
  SetAblakPozicio(IdoToPoz(viewStart, 0));
  if (MarkerVan(jobbIdo)) MarkerIdoBeallit(false, jobbIdo);
  if (MarkerVan(balIdo)) MarkerIdoBeallit(true, balIdo);
  MarkersUpdate();
  return false;
}

void TMDIChild::ZasAlkalmaz(TKxInfFileW& inf) {
  FMarkers.Clear();
  MPozCtrlsRefresh();
  std::vector<TZirCurve*> kepzettek;
  int k = 0;
  FJelIDMax = std::clamp(inf.ReadInteger(kInfSample, "IDMax", 0), 0, 65535);
  const int32_t count = inf.ReadInteger(kInfSample, "ChCount", 0);

  auto formatBeolvas = [&](const std::string& section, TZirCurve& c, int32_t typ,
                           const TKepzesLeiro& calc) {
    c.SetPen(
        {inf.ReadInteger(section, "Color", FSettings.ChannelDefaults.AnalogColor), c.Pen().Width});
    const int32_t zoom = inf.ReadInteger(section, "VertSizeIx", 0);
    c.SetJelNagyitas(typ == 1 ? (zoom >= 1 ? zoom : FSettings.DefAnalogHigh) : 100);
    c.SetNemLathato(inf.ReadBool(section, "NotVisible", false));
    FZirCurves.Move(FZirCurves.IndexOf(&c), k);
    ++k;
    c.SetElozoGorben(inf.ReadBool(section, "OnCurve", false));
    c.SetMinValue(inf.ReadFloat(section, "Min", -1));
    c.SetMaxValue(inf.ReadFloat(section, "Max", 1));
    c.SetKepzesLeiro(calc);
  };

  FZirCurves.BeginUpdate();
  for (int32_t n = 0; n < count; ++n) {
    const std::string section = InfSection(kInfChannel, n);
    const int32_t id = inf.ReadInteger(section, "ChID", -1);
    const TKepzesLeiro calc =
        TCfgAdat2::KepzLeiroKepz(inf.ReadString(section, "Calc", ""), FJelIDMax);
    const int32_t typ = inf.ReadInteger(section, "Typ", -1);
    int ix;
    TZirCurve* c = GetZirCurveByID(id, ix);
    if (calc.KepzesTipus != ktNincs) {
      if (c) FZirCurves.Delete(ix);
      TZirCurve& made = FZirCurves.Add();
      made.SetJelID(static_cast<uint16_t>(std::clamp(id, 0, 65535)));
      FJelIDMax = std::max(FJelIDMax, id);
      made.SetJelTip(typ == 1 ? JelTip_valos : JelTip_digit);
      formatBeolvas(section, made, typ, calc);
      const std::string nev = inf.ReadString(section, "NAME", "");
      const std::string dim = inf.ReadString(section, "UNIT", "");
      if (!nev.empty()) made.SetName(nev);
      if (!dim.empty()) made.SetUnits(dim);
      kepzettek.push_back(&made);
    } else if (c) {
      formatBeolvas(section, *c, typ, calc);
    }
  }
  // What the template does not list goes.
  while (FZirCurves.Count() > k) FZirCurves.Delete(FZirCurves.Count() - 1);

  // Each calculated curve after the calculated curves it is made from.
  auto exists = [&](uint16_t id) {
    int ix;
    return GetZirCurveByID(id, ix) != nullptr;
  };
  auto before = [&](uint16_t id, size_t pos) {
    int ix;
    const TZirCurve* s = GetZirCurveByID(id, ix);
    if (!s || s->KepzesLeiro().KepzesTipus == ktNincs) return true;
    const auto at = std::find(kepzettek.begin(), kepzettek.end(), s);
    return at != kepzettek.end() && static_cast<size_t>(at - kepzettek.begin()) < pos;
  };
  size_t i = 0;
  int r = static_cast<int>(kepzettek.size());
  while (i < kepzettek.size() && r >= 0) {
    const TKepzesLeiro& d = kepzettek[i]->KepzesLeiro();
    const bool ready = exists(d.ForrasID1) && before(d.ForrasID1, i) &&
                       (!TwoSources(d) || (exists(d.ForrasID2) && before(d.ForrasID2, i)));
    if (ready) {
      ++i;
      r = static_cast<int>(kepzettek.size() - i);
    } else {
      TZirCurve* c = kepzettek[i];
      kepzettek.erase(kepzettek.begin() + static_cast<std::ptrdiff_t>(i));
      kepzettek.push_back(c);
      --r;
    }
  }

  // Computed in that order; a curve whose source is missing goes, and so does one whose
  // source is a calculated curve not computed before it (gone, or waiting on itself).
  std::set<const TZirCurve*> kesz;
  auto computed = [&](uint16_t id) {
    int ix;
    const TZirCurve* s = GetZirCurveByID(id, ix);
    return s && (std::find(kepzettek.begin(), kepzettek.end(), s) == kepzettek.end() ||
                 kesz.count(s) > 0);
  };
  for (TZirCurve* c : kepzettek) {
    const TKepzesLeiro& d = c->KepzesLeiro();
    const bool sources = computed(d.ForrasID1) && (!TwoSources(d) || computed(d.ForrasID2));
    TZirCurve* made = sources ? KepzettGorbeKeszit(d) : nullptr;
    if (made) {
      kesz.insert(c);
      c->AssignValues(made);
      c->SetRogzIdo(made->RogzIdo());
      FZirCurves.Delete(FZirCurves.IndexOf(made));
    } else {
      FZirCurves.Delete(FZirCurves.IndexOf(c));
    }
  }
  FZirCurves.EndUpdate();

  FTimeScale.SetAblakPozicio(0);
  FLayout.SetVertPos(0);
  SetCurves(true);
  if (FLayout.RowCount() > 0) FSelection.Reset(FLayout.LathatoGraphIx(0));
  FSelection.SetKiv2Ix(-1);

  const int32_t zoom = inf.ReadInteger(kInfSample, "HorzSizeIx", FSettings.DefXFelbIx);
  if (zoom != XFelbIx() && FTimeScale.Fits(zoom)) {
    FTimeScale.SetZoom(zoom);
    SetXFelb(TTimeScale::ZoomAt(zoom));
  } else {
    SetXFelb(XFelb());
  }
  if (inf.ReadInteger(kInfSample, "FmtFileByte", 0) == 12) {
    const double showPos = inf.ReadFloat(kInfSample, "ShowPos", kNincs);
    const double balIdo = inf.ReadFloat(kInfSample, "LMarker", kNincs);
    const double jobbIdo = inf.ReadFloat(kInfSample, "RMarker", kNincs);
    if (showPos != kNincs) SetAblakPozicio(IdoToPoz(showPos, 0));
    if (MarkerVan(jobbIdo)) MarkerIdoBeallit(false, jobbIdo);
    if (MarkerVan(balIdo)) MarkerIdoBeallit(true, balIdo);
    MPozCtrlsRefresh();
  }
  Changed();
}

}  // namespace tavlon
