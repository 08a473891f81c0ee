// The "Over time" page of the "New Curve" dialog, its model: the quantity over time, the curves
// it is computed from (a set of the record's channel roles in one pick, or curves chosen one by
// one), the harmonic order, the reference curve of an angle and the loop of an impedance; the
// requests it makes and the names the curves will have. The Qt dialog binds it.
#pragma once

#include <string>
#include <vector>

#include "analysis/Derived.h"
#include "analysis/Roles.h"

namespace tavlon {

class TMDIChild;
class TZirCurve;

class TOverTimeForm {
 public:
  // The sets of role channels a kind may be computed from in one pick.
  enum class TSetKind {
    Voltages,             // the phase voltages, each its own curve or the three together
    Currents,             // the phase currents
    ResidualVoltage,      // VN
    ResidualCurrent,      // IN
    Phase,                // one phase's voltage and current (Phase: 0, 1, 2)
    EachPhase,            // the three phases' voltage and current, a curve each
    VoltagesCurrents,     // the three phase voltages, then the three phase currents
    VoltagesCurrentsRes,  // the same and the residual current
  };
  struct TSourceSet {
    TSetKind Kind;
    int Phase = -1;          // of TSetKind::Phase
    std::vector<int> Shown;  // the curves it holds, for its caption (indices into Curves())
    // The sources of each curve it makes, in the kind's order (indices into Curves()).
    std::vector<std::vector<int>> Results;
  };
  // The loops of r, x and z: one (0 … 5, as analysis::kDerivedLoops), or a group of them.
  enum TLoopChoice { kEarthLoops = 6, kPhaseLoops = 7, kAllLoops = 8, kLoopChoices = 9 };

  // Fills the lists from the window: its analog curves, their roles (as the user gave them,
  // else as found from names, phases and units), its line data and the selected strip's curve.
  // False when the page has nothing to offer: no window, or no analog curve in it.
  bool Open(const TMDIChild* window);

  // The analog curves of the window in collection order (what the curve lists show).
  const std::vector<const TZirCurve*>& Curves() const { return FCurves; }
  // The kinds offered, in the order the page lists them; r, x and z only with line data.
  const std::vector<analysis::DerivedKind>& Kinds() const { return FKinds; }
  analysis::DerivedKind Kind() const { return FKind; }
  void SetKind(analysis::DerivedKind kind);
  bool HasLine() const { return FHasLine; }

  // The role sets the kind can be computed from; Set() == Sets().size() stands for the curves
  // chosen one by one.
  const std::vector<TSourceSet>& Sets() const { return FSets; }
  int Set() const { return FSet; }
  void SetSet(int ix);
  bool ChosenCurves() const { return FSet >= static_cast<int>(FSets.size()); }

  // The curves chosen one by one: as many pickers as the kind takes (seven for a loop, the
  // last one, the residual current, may be -1: none). -1 where nothing is chosen.
  int PickerCount() const;
  int Picker(int k) const;
  void SetPicker(int k, int curve);
  // Whether a picker may stay empty.
  bool PickerOptional(int k) const;

  int Order() const { return FOrder; }  // harmonic order 0 … 50 of h and hpct
  void SetOrder(int order);
  int Reference() const { return FReference; }  // the angle's reference curve
  void SetReference(int curve);
  int Loop() const { return FLoop; }  // a TLoopChoice or 0 … 5
  void SetLoop(int loop);

  // The requests of the page's choice, the channels by the curves' identifiers; empty when the
  // choice is not complete.
  std::vector<analysis::DerivedRequest> Requests() const;
  // The names the curves will have, as the engine names them.
  std::vector<std::string> Names() const;
  bool OkEnabled() const { return !Requests().empty(); }

  // What a kind takes: its sources (channel count) and its parameter.
  static int SourceCount(analysis::DerivedKind kind);
  static bool TakesOrder(analysis::DerivedKind kind);
  static bool TakesReference(analysis::DerivedKind kind);
  static bool TakesLoop(analysis::DerivedKind kind);

 private:
  void MakeSets();
  int RoleCurve(analysis::Role role) const;
  const TZirCurve* Curve(int ix) const;
  std::vector<std::vector<int>> Choice() const;

  const TMDIChild* FWindow = nullptr;
  std::vector<const TZirCurve*> FCurves;
  analysis::Roles FRoles;
  bool FHasLine = false;
  int FSelected = 0;  // the selected strip's curve
  std::vector<analysis::DerivedKind> FKinds;
  analysis::DerivedKind FKind = analysis::DerivedKind::Rms;
  std::vector<TSourceSet> FSets;
  int FSet = 0;
  std::vector<int> FPickers;
  int FOrder = 2;
  int FReference = 0;
  int FLoop = kEarthLoops;
};

}  // namespace tavlon
