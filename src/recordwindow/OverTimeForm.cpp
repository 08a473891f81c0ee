/*
 * Builds derived-quantity requests from a record window's analog curves. Open collects the
 * JelTip_valos curves, resolves their channel roles, offers the loop kinds only when the line data
 * has a residual factor, locates the selected strip's curve and then calls SetKind. SetKind
 * rebuilds the role-based source sets and refills the one-by-one pickers and the reference from
 * the roles, the selected curve and the curve order. Every curve index is a position in FCurves.
 * Requests turns the current choice, either a set's Results or the pickers, into DerivedRequest
 * values carrying JelIDs, and Names asks the engine what each one will be called.
 */
#include "recordwindow/OverTimeForm.h"

#include <algorithm>

#include "recordwindow/DerivedCurves.h"
#include "recordwindow/MDIChild.h"

namespace tavlon {

namespace {

using analysis::DerivedKind;
using analysis::Role;

// This order is the order Kinds() lists; Open drops the loop kinds from it when there is no line
// data.
constexpr DerivedKind kAllKinds[] = {
    DerivedKind::Rms,         DerivedKind::Magnitude,       DerivedKind::Angle,
    DerivedKind::Harmonic,    DerivedKind::HarmonicPercent, DerivedKind::Thd,
    DerivedKind::Zero,        DerivedKind::Positive,        DerivedKind::Negative,
    DerivedKind::ZeroAngle,   DerivedKind::NegativeAngle,   DerivedKind::Unbalance,
    DerivedKind::Active,      DerivedKind::Reactive,        DerivedKind::Apparent,
    DerivedKind::PowerFactor, DerivedKind::Active3,         DerivedKind::Reactive3,
    DerivedKind::Apparent3,   DerivedKind::PowerFactor3,    DerivedKind::Frequency,
    DerivedKind::Rocof,       DerivedKind::Resistance,      DerivedKind::Reactance,
    DerivedKind::Impedance,
};

// The channel roles of the window's curves as the fault analysis reads them: the roles the
// user gave when they fit, else those the names, phases and units tell.
analysis::Roles RolesOf(const TMDIChild& window) {
  analysis::RecordInput in;
  in.statedFrequency = window.LineFrek().LineFrek();
  const TZirCurves& all = window.ZirCurves();
  for (int i = 0; i < all.Count(); ++i) {
    const TZirCurve& c = all.Items(i);
    if (c.JelTip() == JelTip_valos) {
      analysis::AnalogInput a;
      a.name = c.Name();
      a.unit = c.Units();
      a.phase = c.Phase();
      a.circuit = c.Circuit();
      // Indices are 1-based and counted separately for analog and digital inputs, so an index is a
      // curve's position among its own type, not in the collection.
      a.index = static_cast<int>(in.analog.size()) + 1;
      in.analog.push_back(std::move(a));
    } else {
      analysis::DigitalInput d;
      d.name = c.Name();
      d.index = static_cast<int>(in.digital.size()) + 1;
      in.digital.push_back(std::move(d));
    }
  }
  // Stored roles win only if ParseRoles and CheckRoles both return an empty message; any problem
  // falls back to detection.
  if (!window.Roles().empty()) {
    analysis::Roles given;
    if (analysis::ParseRoles(window.Roles(), given).empty() &&
        analysis::CheckRoles(given, in).empty())
      return given;
  }
  return analysis::DetectRoles(in);
}

// Group choices expand: 6 gives loops 0 to 2, 7 gives 3 to 5, 8 gives all six. A single loop from
// 0 to 5 passes through as itself.
std::vector<int> LoopsOf(int choice) {
  switch (choice) {
    case TOverTimeForm::kEarthLoops:
      return {0, 1, 2};
    case TOverTimeForm::kPhaseLoops:
      return {3, 4, 5};
    case TOverTimeForm::kAllLoops:
      return {0, 1, 2, 3, 4, 5};
    default:
      return {choice};
  }
}

}  // namespace

// The channel count a kind consumes. The 7 of r, x and z is three voltages, three currents and the
// residual current, in the order SetKind fills the pickers.
int TOverTimeForm::SourceCount(DerivedKind kind) {
  switch (kind) {
    case DerivedKind::Zero:
    case DerivedKind::Positive:
    case DerivedKind::Negative:
    case DerivedKind::ZeroAngle:
    case DerivedKind::NegativeAngle:
    case DerivedKind::Unbalance:
      return 3;
    case DerivedKind::Active:
    case DerivedKind::Reactive:
    case DerivedKind::Apparent:
    case DerivedKind::PowerFactor:
      return 2;
    case DerivedKind::Active3:
    case DerivedKind::Reactive3:
    case DerivedKind::Apparent3:
    case DerivedKind::PowerFactor3:
      return 6;
    case DerivedKind::Resistance:
    case DerivedKind::Reactance:
    case DerivedKind::Impedance:
      return 7;
    default:
      return 1;
  }
}

bool TOverTimeForm::TakesOrder(DerivedKind kind) {
  return kind == DerivedKind::Harmonic || kind == DerivedKind::HarmonicPercent;
}

bool TOverTimeForm::TakesReference(DerivedKind kind) {
  return kind == DerivedKind::Angle;
}

bool TOverTimeForm::TakesLoop(DerivedKind kind) {
  return kind == DerivedKind::Resistance || kind == DerivedKind::Reactance ||
         kind == DerivedKind::Impedance;
}

// The lists are cleared before any check, so a false result leaves Curves() and Kinds() empty.
bool TOverTimeForm::Open(const TMDIChild* window) {
  FWindow = window;
  FCurves.clear();
  FKinds.clear();
  if (!window) return false;
  const TZirCurves& all = window->ZirCurves();
  for (int i = 0; i < all.Count(); ++i)
    if (all.Items(i).JelTip() == JelTip_valos) FCurves.push_back(&all.Items(i));
  // From here on FKinds always holds every non-loop kind, so FKinds.front() below is never taken
  // from an empty list.
  if (FCurves.empty()) return false;
  FRoles = RolesOf(*window);
  FHasLine = DerivedOptionsOf(window->LineJson(), false).residualFactor.has_value();
  for (DerivedKind k : kAllKinds)
    if (!TakesLoop(k) || FHasLine) FKinds.push_back(k);
  // The curve of the selected strip is the one a single curve's quantity is made of first.
  FSelected = 0;
  const auto& graphs = window->ZirGraphs();
  const int row = window->AktSelected();
  // Curves are matched by pointer. If the strip's first curve is not analog, or the row is out of
  // range, FSelected stays 0.
  if (row >= 0 && row < static_cast<int>(graphs.size()) &&
      graphs[static_cast<size_t>(row)]->CurveCount() > 0) {
    const TZirCurve* c = graphs[static_cast<size_t>(row)]->ZirCurve(0);
    for (size_t i = 0; i < FCurves.size(); ++i)
      if (FCurves[i] == c) FSelected = static_cast<int>(i);
  }
  // A kind chosen in an earlier opening is kept if it is still offered.
  if (std::find(FKinds.begin(), FKinds.end(), FKind) == FKinds.end()) FKind = FKinds.front();
  SetKind(FKind);
  return true;
}

const TZirCurve* TOverTimeForm::Curve(int ix) const {
  return ix >= 0 && ix < static_cast<int>(FCurves.size()) ? FCurves[static_cast<size_t>(ix)]
                                                          : nullptr;
}

// Returns -1 when the role has no curve or its index falls outside FCurves.
int TOverTimeForm::RoleCurve(Role role) const {
  const auto& c = FRoles[role];
  return c && Curve(*c) ? *c : -1;
}

// A set is offered only when every role it needs resolves. A one-source voltage set has three
// Results of one curve each, so one pick makes three curves; a three-source set has a single
// Result of three curves.
void TOverTimeForm::MakeSets() {
  FSets.clear();
  const int va = RoleCurve(Role::VA), vb = RoleCurve(Role::VB), vc = RoleCurve(Role::VC);
  const int ia = RoleCurve(Role::IA), ib = RoleCurve(Role::IB), ic = RoleCurve(Role::IC);
  const int vn = RoleCurve(Role::VN), in = RoleCurve(Role::IN);
  const bool voltages = va >= 0 && vb >= 0 && vc >= 0;
  const bool currents = ia >= 0 && ib >= 0 && ic >= 0;
  const int v[3] = {va, vb, vc}, i[3] = {ia, ib, ic};
  switch (SourceCount(FKind)) {
    case 1:
      if (voltages) FSets.push_back({TSetKind::Voltages, -1, {va, vb, vc}, {{va}, {vb}, {vc}}});
      if (currents) FSets.push_back({TSetKind::Currents, -1, {ia, ib, ic}, {{ia}, {ib}, {ic}}});
      if (vn >= 0) FSets.push_back({TSetKind::ResidualVoltage, -1, {vn}, {{vn}}});
      if (in >= 0) FSets.push_back({TSetKind::ResidualCurrent, -1, {in}, {{in}}});
      break;
    case 3:
      if (voltages) FSets.push_back({TSetKind::Voltages, -1, {va, vb, vc}, {{va, vb, vc}}});
      if (currents) FSets.push_back({TSetKind::Currents, -1, {ia, ib, ic}, {{ia, ib, ic}}});
      break;
    case 2:
      if (voltages && currents)
        FSets.push_back(
            {TSetKind::EachPhase, -1, {va, vb, vc, ia, ib, ic}, {{va, ia}, {vb, ib}, {vc, ic}}});
      for (int p = 0; p < 3; ++p)
        if (v[p] >= 0 && i[p] >= 0)
          FSets.push_back({TSetKind::Phase, p, {v[p], i[p]}, {{v[p], i[p]}}});
      break;
    case 6:
      if (voltages && currents)
        FSets.push_back(
            {TSetKind::VoltagesCurrents, -1, {va, vb, vc, ia, ib, ic}, {{va, vb, vc, ia, ib, ic}}});
      break;
    case 7:
      // When IN resolves, the set with the residual current is listed before the one without it.
      if (voltages && currents && in >= 0)
        FSets.push_back({TSetKind::VoltagesCurrentsRes,
                         -1,
                         {va, vb, vc, ia, ib, ic, in},
                         {{va, vb, vc, ia, ib, ic, in}}});
      if (voltages && currents)
        FSets.push_back(
            {TSetKind::VoltagesCurrents, -1, {va, vb, vc, ia, ib, ic}, {{va, vb, vc, ia, ib, ic}}});
      break;
  }
}

void TOverTimeForm::SetKind(DerivedKind kind) {
  if (std::find(FKinds.begin(), FKinds.end(), kind) == FKinds.end()) return;
  FKind = kind;
  MakeSets();
  const int count = SourceCount(kind);
  const int last = static_cast<int>(FCurves.size()) - 1;
  // A quantity of one curve is made of the selected strip's curve; the others of the role set
  // that curve belongs to (else the first), or of the curves the roles (else the order of the
  // curves) suggest.
  FSet = count == 1 || FSets.empty() ? static_cast<int>(FSets.size()) : 0;
  for (size_t k = 0; count > 1 && k < FSets.size(); ++k) {
    const std::vector<int>& shown = FSets[k].Shown;
    if (std::find(shown.begin(), shown.end(), FSelected) == shown.end()) continue;
    FSet = static_cast<int>(k);  // the set the selected strip's curve belongs to
    break;
  }
  // Every kind change discards earlier picks and starts each picker at -1.
  FPickers.assign(static_cast<size_t>(count), -1);
  const Role voltage[3] = {Role::VA, Role::VB, Role::VC},
             current[3] = {Role::IA, Role::IB, Role::IC};
  auto selectedIs = [&](const Role(&roles)[3]) {
    for (Role r : roles)
      if (RoleCurve(r) == FSelected) return true;
    return false;
  };
  auto byRole = [&](int k, Role r, int otherwise) {
    const int c = RoleCurve(r);
    // The fallback is clamped to the last curve. For example, with FSelected 2 and four curves, a
    // three-source kind without roles gets pickers 2, 3 and 3.
    FPickers[static_cast<size_t>(k)] = c >= 0 ? c : std::min(otherwise, last);
  };
  switch (count) {
    case 1:
      FPickers[0] = FSelected;
      break;
    case 2:
      byRole(0, Role::VA, FSelected);
      byRole(1, Role::IA, FSelected + 1);
      break;
    case 3: {
      // Current roles are used when the selected curve is one of IA, IB or IC; otherwise voltage
      // roles are used.
      const Role* roles = selectedIs(current) ? current : voltage;
      for (int k = 0; k < 3; ++k) byRole(k, roles[k], FSelected + k);
      break;
    }
    default:
      for (int k = 0; k < 3; ++k) byRole(k, voltage[k], k);
      for (int k = 0; k < 3; ++k) byRole(3 + k, current[k], 3 + k);
      // The residual picker gets no positional fallback, so it stays -1 when IN has no curve;
      // PickerOptional allows that.
      if (count == 7) FPickers[6] = RoleCurve(Role::IN);
  }
  // The reference is kept unless it is out of range or equal to the selected curve. It is then
  // replaced by VA's curve if that is not the selected one, else by 1 when the selected curve is
  // 0, else by 0. For example, with no VA role, FSelected 0 and five curves, it becomes 1.
  if (FReference < 0 || FReference > last || FReference == FSelected) {
    const int va = RoleCurve(Role::VA);
    FReference = va >= 0 && va != FSelected ? va : (FSelected == 0 ? std::min(1, last) : 0);
  }
}

void TOverTimeForm::SetSet(int ix) {
  // The upper bound is Sets().size() inclusive, so one-by-one mode can be selected.
  FSet = std::clamp(ix, 0, static_cast<int>(FSets.size()));
}

int TOverTimeForm::PickerCount() const {
  return static_cast<int>(FPickers.size());
}

int TOverTimeForm::Picker(int k) const {
  return k >= 0 && k < PickerCount() ? FPickers[static_cast<size_t>(k)] : -1;
}

bool TOverTimeForm::PickerOptional(int k) const {
  return TakesLoop(FKind) && k == 6;
}

void TOverTimeForm::SetPicker(int k, int curve) {
  if (k < 0 || k >= PickerCount()) return;
  FPickers[static_cast<size_t>(k)] = Curve(curve) ? curve : -1;
}

void TOverTimeForm::SetOrder(int order) {
  FOrder = std::clamp(order, 0, 50);
}

void TOverTimeForm::SetReference(int curve) {
  FReference = Curve(curve) ? curve : -1;
}

void TOverTimeForm::SetLoop(int loop) {
  FLoop = std::clamp(loop, 0, kLoopChoices - 1);
}

// In set mode the set's Results are returned as they are. In picker mode one source list is built;
// any empty required picker returns nothing, which empties Requests() and disables OK. An empty
// optional picker is dropped, so a loop request may carry six channels.
std::vector<std::vector<int>> TOverTimeForm::Choice() const {
  if (!ChosenCurves()) return FSets[static_cast<size_t>(FSet)].Results;
  std::vector<int> sources;
  for (int k = 0; k < PickerCount(); ++k) {
    const int c = Picker(k);
    if (c < 0 && PickerOptional(k)) continue;
    if (c < 0) return {};
    sources.push_back(c);
  }
  return {sources};
}

std::vector<analysis::DerivedRequest> TOverTimeForm::Requests() const {
  std::vector<analysis::DerivedRequest> requests;
  // An angle without a valid reference curve yields no request.
  if (!FWindow || (TakesReference(FKind) && !Curve(FReference))) return requests;
  for (const std::vector<int>& sources : Choice()) {
    analysis::DerivedRequest r;
    r.kind = FKind;
    for (int c : sources) r.channels.push_back(Curve(c)->JelID());
    if (TakesOrder(FKind)) r.param = FOrder;
    // The reference goes into the request as its JelID, not as its index.
    if (TakesReference(FKind)) r.param = Curve(FReference)->JelID();
    if (!TakesLoop(FKind)) {
      requests.push_back(r);
      continue;
    }
    // One request is made per loop. For example, kEarthLoops with one source list gives three
    // requests, with param 0, 1 and 2.
    for (int loop : LoopsOf(FLoop)) {
      r.param = loop;
      requests.push_back(r);
    }
  }
  return requests;
}

std::vector<std::string> TOverTimeForm::Names() const {
  std::vector<std::string> names;
  for (const analysis::DerivedRequest& r : Requests()) {
    std::vector<analysis::DerivedSource> sources;
    // Each channel is looked up among the analog curves by JelID; an unmatched ID is named "?" and
    // gets no units.
    for (int id : analysis::DerivedChannels(r)) {
      const TZirCurve* c = nullptr;
      for (const TZirCurve* k : FCurves)
        if (!c && k->JelID() == id) c = k;
      sources.push_back(
          {c ? c->Name() : std::string("?"), c ? c->Units() : std::string(), {}, {}, {}});
    }
    names.push_back(analysis::DerivedName(r, sources));
  }
  return names;
}

}  // namespace tavlon
