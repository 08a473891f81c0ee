// Format templates: the display format of a record window written to a file of its own, and
// applied to another record of the same channel layout.
#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "curves/KepzettGorbe.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "recordwindow/DerivedCurves.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/StepCounts.h"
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

// The curves of a list by identifier: a look-up gives the first curve of that identifier in
// the list's order that was not taken out, as TMDIChild::GetZirCurveByID gives it in the
// collection, at a cost that does not grow with the list.
class TCurvesById {
 public:
  TCurvesById() = default;
  explicit TCurvesById(const std::vector<TZirCurve*>& order) {
    for (TZirCurve* c : order) Append(c);
  }
  // At the end of the order.
  void Append(TZirCurve* c) { lists_[c->JelID()].Curves.push_back(c); }
  void TakeOut(const TZirCurve* c) { out_.insert(c); }
  bool IsOut(const TZirCurve* c) const { return out_.count(c) > 0; }
  TZirCurve* First(int id) {
    const auto it = lists_.find(id);
    CountSteps(TStep::ListSlot);
    if (it == lists_.end()) return nullptr;
    TList& l = it->second;
    // A curve taken out is passed over once, never again.
    while (l.Head < l.Curves.size() && IsOut(l.Curves[l.Head])) {
      CountSteps(TStep::ListSlot);
      ++l.Head;
    }
    return l.Head < l.Curves.size() ? l.Curves[l.Head] : nullptr;
  }

 private:
  struct TList {
    std::vector<TZirCurve*> Curves;
    size_t Head = 0;  // the ones before it are taken out
  };
  std::unordered_map<int, TList> lists_;
  std::unordered_set<const TZirCurve*> out_;
};

// The numbers below count of the curve sections a template holds, in order. A section that
// is not there places nothing, so the sections are found from the file, and a count far
// beyond them costs nothing.
std::vector<int32_t> CurveSectionNumbers(TKxInfFileW& inf, int32_t count) {
  std::vector<std::string> sections;
  inf.ReadSections(sections);
  std::vector<int32_t> numbers;
  for (const std::string& s : sections) {
    int32_t n = 0;
    if (InfSectionNumber(s, kInfChannel, n) && n >= 0 && n < count) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// The order in which the calculated curves of a template are computed: each after the
// calculated curves it is made from. The curves are gone through in turns from the front: one
// whose sources are measured curves or calculated curves already ordered joins the order, one
// that must wait goes to the back of the line; the turns end when every curve has joined, or
// when a whole round (and one more step) found none that could, and those that never could
// then follow as the line holds them. Worked out from the curves that become ready, not by
// going round the line, so that a long chain listed last-first costs no more than one listed
// first-last.
//
// A source in `never` (a derived curve that could not be computed before the calculated
// curves) counts as one that is missing.
std::vector<TZirCurve*> CalculationOrder(const std::vector<TZirCurve*>& calcs, TCurvesById& ids,
                                         const std::unordered_set<const TZirCurve*>& unready) {
  const size_t m = calcs.size();
  std::unordered_map<const TZirCurve*, size_t> at;
  at.reserve(m);
  for (size_t j = 0; j < m; ++j) at.emplace(calcs[j], j);
  // Per curve: the calculated sources it still waits for, or never (a source missing, or a
  // calculated source that is not to be computed); per source the curves that wait for it.
  std::vector<size_t> waitsFor(m, 0);
  std::vector<uint8_t> never(m, 0);
  std::vector<std::vector<size_t>> waiting(m);
  for (size_t j = 0; j < m; ++j) {
    const TKepzesLeiro& d = calcs[j]->KepzesLeiro();
    const bool two = TwoSources(d);
    const TZirCurve* s1 = ids.First(d.ForrasID1);
    const TZirCurve* s2 = two ? ids.First(d.ForrasID2) : nullptr;
    if (!s1 || (two && !s2)) {
      never[j] = 1;
      continue;
    }
    // The same source named twice is waited for once.
    const TZirCurve* sources[2] = {s1, s2 != s1 ? s2 : nullptr};
    for (const TZirCurve* s : sources) {
      if (s && unready.count(s) > 0) {
        never[j] = 1;
        break;
      }
      if (!s || s->KepzesLeiro().KepzesTipus == ktNincs) continue;
      const auto source = at.find(s);
      if (source == at.end()) {
        never[j] = 1;
        break;
      }
      waiting[source->second].push_back(j);
      ++waitsFor[j];
    }
  }
  // The line keeps its cyclic order: sending the front to the back only moves the place where
  // the turns are, so the line is the list in its order, less the curves that joined.
  std::set<size_t> line, ready;
  for (size_t j = 0; j < m; ++j) {
    line.insert(line.end(), j);
    if (!never[j] && waitsFor[j] == 0) ready.insert(j);
  }
  std::vector<TZirCurve*> order;
  order.reserve(m);
  size_t front = 0;
  while (!line.empty() && !ready.empty()) {
    // The first ready curve at or after the front of the line, going round.
    auto next = ready.lower_bound(front);
    if (next == ready.end()) next = ready.begin();
    const size_t j = *next;
    CountSteps(TStep::ListSlot, 1 + waiting[j].size());
    ready.erase(next);
    line.erase(j);
    order.push_back(calcs[j]);
    for (size_t w : waiting[j])
      if (--waitsFor[w] == 0 && !never[w]) ready.insert(w);
    if (line.empty()) break;
    const auto after = line.upper_bound(j);
    front = after != line.end() ? *after : *line.begin();
  }
  if (!line.empty()) {
    // A round and one more step found none: the line as it then stands starts one after its
    // front.
    CountSteps(TStep::ListSlot, line.size());
    auto from = line.upper_bound(front);
    if (from == line.end()) from = line.begin();
    for (auto it = from; it != line.end(); ++it) order.push_back(calcs[*it]);
    for (auto it = line.begin(); it != from; ++it) order.push_back(calcs[*it]);
  }
  return order;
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
  // The first curve of each identifier, as GetZirCurveByID finds it.
  std::unordered_map<int32_t, const TZirCurve*> byId;
  byId.reserve(static_cast<size_t>(FZirCurves.Count()));
  for (int i = 0; i < FZirCurves.Count(); ++i)
    byId.emplace(FZirCurves.Items(i).JelID(), &FZirCurves.Items(i));
  CountSteps(TStep::ListSlot, static_cast<uint64_t>(FZirCurves.Count()));
  std::set<int32_t> seen;
  for (int32_t n = 0; n < count; ++n) {
    const std::string section = InfSection(kInfChannel, n);
    const int32_t id = inf.ReadInteger(section, "ChID", -1);
    // One curve per identifier: a second section of the same one would take the curve twice.
    if (id > idMax || id < 1 || !seen.insert(id).second) return Tr(kNotCompatible);
    const TKepzesLeiro calc = TCfgAdat2::KepzLeiroKepz(inf.ReadString(section, "Calc", ""), idMax);
    const int32_t typ = inf.ReadInteger(section, "Typ", -1);
    const bool derived = typ == 1 && !inf.ReadString(section, kInfDerived, "").empty();
    const auto found = byId.find(id);
    if (found != byId.end()) {
      const TZirCurve* c = found->second;
      if (calc.KepzesTipus != ktNincs || derived) return Tr(kNotCompatible);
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
    // And a template that names the line, the line and the current direction.
    const std::string line = inf.ReadString(kInfLine, kInfLineKey, "");
    if (!line.empty()) {
      FLineJson = line;
      FReverseCurrent = inf.ReadInteger(kInfLine, kInfReverseKey, 0) != 0;
    }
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
  FTemplateNotes.clear();
  std::vector<TZirCurve*> kepzettek, derived;
  FJelIDMax = std::clamp(inf.ReadInteger(kInfSample, "IDMax", 0), 0, 65535);
  const int32_t count = inf.ReadInteger(kInfSample, "ChCount", 0);

  // Section by section the template takes a curve to the next place of the collection's
  // front, the curves it placed before staying ahead of it. The new order is kept aside and
  // given to the collection at the end in one step: `placed` is the front, `waiting` the
  // curves behind it in their order; a curve is looked up by identifier as GetZirCurveByID
  // finds it, among the placed curves first. A curve found among the placed ones again (only
  // identifiers that occur twice lead there) leaves the front, and the first waiting curve
  // moves up into it in its place, as moving it within the collection would have done.
  std::vector<TZirCurve*> waiting;
  waiting.reserve(static_cast<size_t>(FZirCurves.Count()));
  for (int i = 0; i < FZirCurves.Count(); ++i) waiting.push_back(&FZirCurves.Items(i));
  TCurvesById waitingIds(waiting);
  std::vector<TZirCurve*> placed;
  TCurvesById placedIds;
  std::unordered_set<const TZirCurve*> isPlaced;
  size_t nextWaiting = 0;
  auto find = [&](int32_t id) {
    TZirCurve* c = placedIds.First(id);
    return c ? c : waitingIds.First(id);
  };
  auto place = [&](TZirCurve* c) {
    waitingIds.TakeOut(c);
    placed.push_back(c);
    placedIds.Append(c);
    isPlaced.insert(c);
  };
  auto leaveFront = [&](TZirCurve* c) {
    placed.erase(std::find(placed.begin(), placed.end(), c));
    isPlaced.erase(c);
    placedIds = TCurvesById(placed);
    while (nextWaiting < waiting.size() && waitingIds.IsOut(waiting[nextWaiting])) ++nextWaiting;
    // Without a waiting curve there is no place to move to.
    if (nextWaiting == waiting.size()) throw std::out_of_range("List index out of bounds");
    place(waiting[nextWaiting]);
  };

  auto formatBefore = [&](const std::string& section, TZirCurve& c, int32_t typ) {
    c.SetPen(
        {inf.ReadInteger(section, "Color", FSettings.ChannelDefaults.AnalogColor), c.Pen().Width});
    const int32_t zoom = inf.ReadInteger(section, "VertSizeIx", 0);
    c.SetJelNagyitas(typ == 1 ? (zoom >= 1 ? zoom : FSettings.DefAnalogHigh) : 100);
    c.SetNemLathato(inf.ReadBool(section, "NotVisible", false));
  };
  auto formatAfter = [&](const std::string& section, TZirCurve& c, const TKepzesLeiro& calc) {
    c.SetElozoGorben(inf.ReadBool(section, "OnCurve", false));
    c.SetMinValue(inf.ReadFloat(section, "Min", -1));
    c.SetMaxValue(inf.ReadFloat(section, "Max", 1));
    c.SetKepzesLeiro(calc);
  };

  FZirCurves.BeginUpdate();
  for (const int32_t n : CurveSectionNumbers(inf, count)) {
    const std::string section = InfSection(kInfChannel, n);
    const int32_t id = inf.ReadInteger(section, "ChID", -1);
    const TKepzesLeiro calc =
        TCfgAdat2::KepzLeiroKepz(inf.ReadString(section, "Calc", ""), FJelIDMax);
    const int32_t typ = inf.ReadInteger(section, "Typ", -1);
    // A derived curve is made anew, as a calculated one is; a section that is both is taken as
    // the calculated curve older programs know.
    const std::string derivedText =
        typ == 1 && calc.KepzesTipus == ktNincs ? inf.ReadString(section, kInfDerived, "") : "";
    TZirCurve* c = find(id);
    if (calc.KepzesTipus != ktNincs || !derivedText.empty()) {
      // The curve of that identifier goes (freed with the others at the end).
      if (c && isPlaced.count(c) > 0)
        leaveFront(c);
      else if (c)
        waitingIds.TakeOut(c);
      TZirCurve& made = FZirCurves.Add();
      made.SetJelID(static_cast<uint16_t>(std::clamp(id, 0, 65535)));
      FJelIDMax = std::max(FJelIDMax, id);
      made.SetJelTip(typ == 1 ? JelTip_valos : JelTip_digit);
      formatBefore(section, made, typ);
      place(&made);
      formatAfter(section, made, calc);
      const std::string nev = inf.ReadString(section, "NAME", "");
      const std::string dim = inf.ReadString(section, "UNIT", "");
      if (!nev.empty()) made.SetName(nev);
      if (!dim.empty()) made.SetUnits(dim);
      made.SetDerived(derivedText);
      (derivedText.empty() ? kepzettek : derived).push_back(&made);
    } else if (c) {
      formatBefore(section, *c, typ);
      if (isPlaced.count(c) > 0) leaveFront(c);
      place(c);
      formatAfter(section, *c, calc);
    }
  }
  // What the template does not list goes.
  FZirCurves.Arrange(placed);
  kepzettek.erase(std::remove_if(kepzettek.begin(), kepzettek.end(),
                                 [&](const TZirCurve* c) { return isPlaced.count(c) == 0; }),
                  kepzettek.end());
  derived.erase(std::remove_if(derived.begin(), derived.end(),
                               [&](const TZirCurve* c) { return isPlaced.count(c) == 0; }),
                derived.end());

  // Each calculated curve after the calculated curves it is made from, then computed in that
  // order; a curve whose source is missing goes, and so does one whose source is a calculated
  // curve not computed before it (gone, or waiting on itself).
  TCurvesById ids(placed);
  const std::unordered_set<const TZirCurve*> calculated(kepzettek.begin(), kepzettek.end());
  const std::unordered_set<const TZirCurve*> derivedSet(derived.begin(), derived.end());
  std::unordered_set<const TZirCurve*> kesz, dropped;
  auto computed = [&](uint16_t id) {
    const TZirCurve* s = ids.First(id);
    return s && ((calculated.count(s) == 0 && derivedSet.count(s) == 0) || kesz.count(s) > 0);
  };
  // The derived curves are computed on this record at the frequency it is measured at, with
  // its line data: first those whose sources are there already (measured curves, or derived
  // curves listed before them), then the calculated curves, then the derived curves that wait
  // for calculated ones. One that cannot be made goes, and a note says why.
  const double frequency = UsedFrequency();
  const analysis::DerivedOptions options = DerivedOptionsOf(FLineJson, FReverseCurrent);
  std::vector<TZirCurve*> later;
  auto derive = [&](TZirCurve* c, bool last) {
    std::string error;
    const analysis::DerivedRequest request = analysis::ParseDerived(c->Derived(), error);
    std::vector<const TZirCurve*> sources;
    for (int id : error.empty() ? analysis::DerivedChannels(request) : std::vector<int>{}) {
      if (!computed(static_cast<uint16_t>(std::clamp(id, 0, 65535)))) {
        if (!last) return false;
        const TZirCurve* s = ids.First(id);
        error = s ? FormatMessageText(Tr("its source %s could not be made"), {s->Name()})
                  : FormatMessageText(Tr("the record has no channel %s"), {std::to_string(id)});
        break;
      }
      const TZirCurve* s = ids.First(id);
      if (s->JelTip() != JelTip_valos) {
        error =
            FormatMessageText(Tr("channel %s (%s) is digital"), {std::to_string(id), s->Name()});
        break;
      }
      sources.push_back(s);
    }
    if (error.empty() && RecomputeDerivedCurve(*c, request, sources, frequency, options, error)) {
      kesz.insert(c);
      return true;
    }
    ids.TakeOut(c);
    dropped.insert(c);
    FTemplateNotes.push_back(
        FormatMessageText(Tr("The derived curve %s was left out: %s"), {c->Name(), error}));
    return true;
  };
  for (TZirCurve* c : derived)
    if (!derive(c, false)) later.push_back(c);
  const std::unordered_set<const TZirCurve*> unready(later.begin(), later.end());
  for (TZirCurve* c : CalculationOrder(kepzettek, ids, unready)) {
    const TKepzesLeiro& d = c->KepzesLeiro();
    const bool sources = computed(d.ForrasID1) && (!TwoSources(d) || computed(d.ForrasID2));
    // Computed apart from the collection, from the sources as the identifiers find them.
    TZirCurve made;
    const TZirCurve* s1 = sources ? ids.First(d.ForrasID1) : nullptr;
    const TZirCurve* s2 = sources && KetForras(d.KepzesTipus) ? ids.First(d.ForrasID2) : nullptr;
    if (d.KepzesTipus != ktNincs && s1 && (!KetForras(d.KepzesTipus) || s2) &&
        KepzettMintak(d, *s1, s2, made)) {
      kesz.insert(c);
      c->AssignValues(&made);
      c->SetRogzIdo(made.RogzIdo());
    } else {
      ids.TakeOut(c);
      dropped.insert(c);
    }
  }
  for (TZirCurve* c : later) derive(c, true);
  if (!dropped.empty()) {
    std::vector<TZirCurve*> kept;
    kept.reserve(placed.size());
    for (TZirCurve* c : placed)
      if (dropped.count(c) == 0) kept.push_back(c);
    FZirCurves.Arrange(kept);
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
