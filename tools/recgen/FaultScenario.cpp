/*
 * Builds a synthetic phase-to-ground fault on phase A as signal functions stored in a RecordPlan:
 * three phase voltages, three phase currents, a neutral current summed from them, and eight
 * protection binary signals timed from the fault start and the breaker opening.
 * AddPhaseToGroundFault only appends channels; DemoRecordPlan sets the header, one rate segment
 * and the trigger time, then calls it with the breaker opening at 78 ms. The lambdas capture the
 * parameters by value, so the plan's channels stay usable after the FaultParams argument is gone.
 */
#include "recgen/FaultScenario.h"

#include <cmath>

namespace tavlon::gen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void AddPhaseToGroundFault(RecordPlan& plan, const FaultParams& p) {
  // Example: 50 Hz gives 2π·50/1000 ≈ 0.314 rad/ms, one cycle every 20 ms.
  const double w = 2 * kPi * p.frequency / 1000.0;  // rad per ms
  const double shift[3] = {0, -2 * kPi / 3, 2 * kPi / 3};
  const char* names[3] = {"A", "B", "C"};
  // The fault window is half-open, so it never overlaps afterTrip; at exactly breakerOpenMs the
  // currents are already zero.
  auto inFault = [p](double t) { return t >= p.faultStartMs && t < p.breakerOpenMs; };
  auto afterTrip = [p](double t) { return t >= p.breakerOpenMs; };

  for (int k = 0; k < 3; ++k) {
    const double ph = shift[k];
    AnalogChannel u;
    u.name = std::string("U") + names[k];
    u.phase = names[k];
    u.unit = "kV";
    u.primary = 110000.0;
    u.secondary = 100.0;
    u.signal = [=](double t) {
      double amp = p.voltagePeak;
      if (k == 0 && inFault(t)) amp *= p.voltageDip;
      if (k != 0 && inFault(t)) amp *= 1.08;  // healthy phases swell slightly
      // voltagePeak is in volts, so dividing by 1000 matches the channel unit "kV".
      return amp * std::sin(w * t + ph) / 1000.0;
    };
    plan.analog.push_back(u);
  }
  auto current = [=](int k, double t) {
    const double ph = shift[k] - 0.5;  // load current lags by about 29 degrees
    // All three phase currents drop to zero after the trip, not just the faulted one.
    if (afterTrip(t)) return 0.0;
    if (k == 0 && inFault(t)) {
      const double phi = shift[k] - 1.4;  // fault current lags by 80 degrees
      const double dt = t - p.faultStartMs;
      const double ac = p.faultCurrentPeak * std::sin(w * t + phi);
      // At t = faultStartMs this term equals minus the AC term, so the fault current starts from
      // zero. It then decays by a factor e every dcTimeConstantMs (40 ms by default).
      const double dc = -p.faultCurrentPeak * std::sin(w * p.faultStartMs + phi) *
                        std::exp(-dt / p.dcTimeConstantMs);
      return ac + dc;
    }
    return p.loadCurrentPeak * std::sin(w * t + ph);
  };
  for (int k = 0; k < 3; ++k) {
    AnalogChannel c;
    c.name = std::string("I") + names[k];
    c.phase = names[k];
    c.unit = "A";
    c.primary = 1200.0;
    c.secondary = 1.0;
    c.signal = [=](double t) { return current(k, t); };
    plan.analog.push_back(c);
  }
  AnalogChannel n;
  n.name = "IN";
  n.phase = "N";
  n.unit = "A";
  n.primary = 1200.0;
  n.secondary = 1.0;
  // Balanced load currents cancel to about zero, so IN is near zero before the fault and after the
  // trip. During the fault it carries phase A's fault current plus the B and C load currents.
  n.signal = [=](double t) { return current(0, t) + current(1, t) + current(2, t); };
  plan.analog.push_back(n);

  // With the demo's breaker at 78 ms: pickup at 4, ground fault at 6, zone 1 at 12, trip at 22.
  // Reset comes at 103, trip holds until 123, CB open from 81, CB closed until 76, AR blocked from
  // 253.
  const double pickup = p.faultStartMs + 4.0;
  const double trip = p.faultStartMs + 22.0;
  const double reset = p.breakerOpenMs + 25.0;
  plan.digital.push_back({"Pickup", [=](double t) { return t >= pickup && t < reset; }, 0});
  plan.digital.push_back({"Pickup L1", [=](double t) { return t >= pickup && t < reset; }, 0});
  plan.digital.push_back(
      {"Ground fault", [=](double t) { return t >= pickup + 2 && t < reset; }, 0});
  plan.digital.push_back({"Zone 1", [=](double t) { return t >= pickup + 8 && t < reset; }, 0});
  plan.digital.push_back({"Trip", [=](double t) { return t >= trip && t < reset + 20; }, 0});
  plan.digital.push_back({"CB open", [=](double t) { return t >= p.breakerOpenMs + 3; }, 0});
  // Normal state 1, because the breaker is normally closed before the trip.
  plan.digital.push_back({"CB closed", [=](double t) { return t < p.breakerOpenMs - 2; }, 1});
  plan.digital.push_back({"AR blocked", [=](double t) { return t >= reset + 150; }, 0});
}

RecordPlan DemoRecordPlan() {
  RecordPlan plan;
  plan.station = "Riverside 110kV";
  plan.device = "Line Bay 5 Recorder";
  plan.revision = 1999;
  plan.type = DataType::Ascii;
  plan.firstSampleMs = -100.0;
  // Sampling starts at -100 ms with a 0.5 ms spacing, so the last of the 1000 samples falls at
  // 399.5 ms.
  plan.segments = {{2000.0, 1000}};  // 500 ms at 2 kHz
  plan.year = 2026;
  plan.month = 11;
  plan.day = 4;
  plan.hour = 14;
  plan.minute = 27;
  plan.second = 9;
  plan.microsecond = 512000;
  FaultParams p;
  p.faultStartMs = 0.0;
  p.breakerOpenMs = 78.0;
  AddPhaseToGroundFault(plan, p);
  return plan;
}

}  // namespace tavlon::gen
