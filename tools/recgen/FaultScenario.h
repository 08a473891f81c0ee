// Signals of a 50 Hz three-phase system that suffers a phase-to-ground fault, and the
// protection's binary signals, for synthetic records.
#pragma once

#include "recgen/RecordGenerator.h"

namespace tavlon::gen {

struct FaultParams {
  double frequency = 50.0;
  double voltagePeak = 110000.0 / 1.7320508075688772 * 1.4142135623730951;  // 110 kV system
  double loadCurrentPeak = 400.0 * 1.4142135623730951;
  double faultCurrentPeak = 6000.0 * 1.4142135623730951;
  double faultStartMs = 0.0;    // the trigger
  double breakerOpenMs = 80.0;  // the faulted current ends
  double voltageDip = 0.3;      // faulted phase voltage during the fault, per unit
  double dcTimeConstantMs = 40.0;
};

// Adds UA, UB, UC, IA, IB, IC, IN (fault on phase A) and eight binary signals.
void AddPhaseToGroundFault(RecordPlan& plan, const FaultParams& p = FaultParams());

// The demo record: 2 kHz, 100 ms before and 400 ms after the trigger, ASCII, revision 1999.
RecordPlan DemoRecordPlan();

}  // namespace tavlon::gen
