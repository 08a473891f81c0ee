// Electrically consistent fault records of a two-source line: the network solved with
// symmetrical components, its waveforms at either line end, and the answers an analysis of the
// record should find, written as JSON beside the record.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "recgen/RecordGenerator.h"

namespace tavlon::gen {

using Phasor = std::complex<double>;
// Phases A, B, C in that order; or sequences 0, 1, 2 where a function says so.
using PhaseSet = std::array<Phasor, 3>;

enum class FaultType { AG, BG, CG, AB, BC, CA, ABG, BCG, CAG, ABC, ABCG };
// "AG", "BC", ... and back; ParseFaultType returns false on an unknown text.
const char* FaultTypeName(FaultType type);
bool ParseFaultType(const std::string& text, FaultType& type);
// Which of A, B, C take part, and whether the fault reaches earth.
std::array<bool, 3> FaultedPhases(FaultType type);
bool IsEarthFault(FaultType type);

// S is the recorder's own end; R the far end, whose recorder is optional.
enum class LineEnd { S, R };

// Fault: a shunt fault; LoadOnly: the prefault state throughout; Switching: the load state with
// a one-cycle ringing transient at the inception time and nothing else (a "no event" record).
enum class EventKind { Fault, LoadOnly, Switching };

// Plain: VA VB VC IA IB IC IN with phases A B C N.  Iec: U_L1 .. I_L3, I_N with phases
// L1 L2 L3 N.  Compact: UL1 .. IL3, IN with empty phase fields.
enum class NameStyle { Plain, Iec, Compact };

// A Thevenin source: a balanced EMF behind sequence impedances (negative = positive sequence).
struct SourceData {
  double voltagePu = 1.0;  // EMF magnitude per unit of the nominal phase voltage
  Phasor z1{0.4, 6.0};     // ohm
  Phasor z0{0.3, 4.0};     // ohm
};

// A transposed line: per-km sequence impedances and the length.
struct LineData {
  Phasor z1PerKm{0.03, 0.3};  // ohm/km
  Phasor z0PerKm{0.1, 1.0};   // ohm/km
  double lengthKm = 100.0;
  Phasor Z1() const { return z1PerKm * lengthKm; }
  Phasor Z0() const { return z0PerKm * lengthKm; }
};

// Every parameter of one record pair. The defaults are a 110 kV, 100 km line between a strong
// source S (X/R 15) and a weaker source R (X/R 8), 12 degrees of load angle, an AG fault at
// mid-line, recorded at 4 kHz.
struct FaultCase {
  // Network.
  double nominalKv = 110.0;  // line-to-line RMS
  LineData line;
  SourceData sourceS;
  SourceData sourceR{0.98, {1.5, 12.0}, {2.0, 14.0}};
  double loadAngleDeg = 12.0;  // E_S leads E_R by this: load flows from S to R

  // Event.
  EventKind kind = EventKind::Fault;
  FaultType type = FaultType::AG;
  double distance = 0.5;  // fraction of the line from S, 0..1
  // Ohm. Earth faults of one phase: from the phase to earth. Phase-to-phase and three-phase
  // faults without earth: Rf between any two faulted phases (Rf/2 from each phase to a common
  // star point). Two- and three-phase-to-earth faults: the phases joined solidly, Rf from the
  // junction to earth.
  double faultResistance = 0.0;
  double inceptionMs = 0.0;        // inception relative to the record's trigger (time 0)
  double inceptionAngleDeg = 0.0;  // phase A voltage at S is sqrt(2)*V*sin(this) at inception
  bool dcOffset = true;

  // Protection and breakers.
  double relayMs = 20.0;        // inception to trip at S
  double remoteRelayMs = 20.0;  // inception to trip at R
  double breakerMs = 40.0;      // trip to contact parting; the arc ends at the next current zero
  bool perPoleBreakerChannels = false;  // CB_A, CB_B, CB_C instead of one CB channel

  // Recording.
  double frequency = 50.0;       // the true frequency of the signals
  double statedFrequency = 0.0;  // the header's line frequency; 0: the true frequency
  double sampleRate = 4000.0;    // Hz, need not give whole samples per cycle
  double prefaultMs = 100.0;     // first sample at -prefaultMs
  double durationMs = 400.0;     // record length
  double noisePercent = 0.0;     // Gaussian, standard deviation in % of the nominal peak
  uint64_t seed = 1;
  double clockOffsetMs = 0.0;       // added to the R-end recorder's date and time
  double nominalCurrentA = 1000.0;  // CT primary rating: the scale of current noise
  DataType dataType = DataType::Ascii;
  int revision = 1999;
  NameStyle names = NameStyle::Plain;
  std::string station = "Synthetic 110kV";
};

// The network state at one line end: bus voltages and the currents from the bus into the line.
struct EndState {
  PhaseSet voltage{};  // V RMS phasors
  PhaseSet current{};  // A RMS phasors
};

// The steady states before and during the fault. Angles are against E_S phase A (angle 0).
struct FaultSolution {
  PhaseSet emfS{}, emfR{};  // V, phase-to-earth
  EndState prefaultS, prefaultR;
  EndState faultS, faultR;       // equal to the prefault states for records without a fault
  PhaseSet faultPointVoltage{};  // during the fault, phase-to-earth at the fault point
  PhaseSet faultCurrent{};       // from the network into the fault, per phase
  Phasor residualFactor;         // kL = (Z0L - Z1L) / (3 Z1L)
  // DC time constants of the fault loop from each end: X/(wR) of the source and line section
  // up to the fault, plus the fault resistance in that loop.
  double timeConstantSMs = 0.0, timeConstantRMs = 0.0;
};

FaultSolution Solve(const FaultCase& c);

// Symmetrical components (0, 1, 2) of phase values, with a = exp(j120 deg), and back.
PhaseSet ToSequence(const PhaseSet& abc);
PhaseSet FromSequence(const PhaseSet& seq);

// A measuring loop: an earth loop of one phase (second = -1) or a loop between two phases.
struct Loop {
  int first = 0;
  int second = -1;
  std::string Name() const;  // "AG", "BC", ...
};
// The loops a fault involves: AG -> AG; BC -> BC; BCG -> BC, BG, CG; ABC -> AB, BC, CA. The
// first is the one an impedance relay would measure the fault with.
std::vector<Loop> FaultLoops(FaultType type);
// V/(I + kL*3I0) for an earth loop, (Vp - Vq)/(Ip - Iq) for a phase loop.
Phasor LoopImpedance(const EndState& end, const Loop& loop, Phasor residualFactor);

// The waveforms one recorder sees, in primary volts and amperes against the trigger time (ms),
// with pole openings at current zeros and the protection's binary signals. Without noise.
class EndWaveforms {
 public:
  EndWaveforms(const FaultCase& c, LineEnd end);

  double Voltage(int phase, double tMs) const;
  double Current(int phase, double tMs) const;
  double ResidualCurrent(double tMs) const;  // IA + IB + IC
  // From the trip until 30 ms after the last pole has opened.
  bool Trip(double tMs) const;
  bool PoleOpen(int phase, double tMs) const;
  bool BreakerOpen(double tMs) const;  // every pole open

  // The instantaneous value of a steady phasor (RMS, angle against E_S) in this record's time.
  double Instant(Phasor rms, double tMs) const;

  const FaultSolution& Solution() const { return solution_; }
  const EndState& Prefault() const { return prefault_; }
  const EndState& Fault() const { return fault_; }
  // Inf when there is no fault: the trip and the poles never come.
  double TripMs() const { return tripMs_; }
  double PoleOpenMs(int phase) const { return poleOpenMs_[phase]; }
  double ClearingMs() const;  // the last pole
  double TimeConstantMs() const { return tauMs_; }
  // Current just after inception minus the steady fault current: the initial DC offset.
  double InitialOffset(int phase) const { return offset_[phase]; }

 private:
  double FaultCurrent(int phase, double tMs) const;  // before any pole opens

  FaultCase case_;
  FaultSolution solution_;
  EndState prefault_, fault_;
  PhaseSet emf_{};
  double omega_ = 0;       // rad per ms
  double phaseShift_ = 0;  // added to every phasor angle to get the sine's phase at t = 0
  double tauMs_ = 0;
  double tripMs_ = 0;
  std::array<double, 3> offset_{};
  std::array<double, 3> poleOpenMs_{};
};

// What an analysis of the record of one end should find.
struct ExpectedAnswers {
  std::string kind;  // "fault", "load", "switching"
  LineEnd end = LineEnd::S;
  std::string type;  // "AG", ... or "none"
  std::array<bool, 3> faultedPhases{};
  bool earthed = false;
  double inceptionMs = 0;  // against the trigger; NaN for a load record
  // Trip, clearing (the last pole of this end), pole openings: NaN without a fault.
  double tripMs = 0;
  double clearingMs = 0;
  std::array<double, 3> poleOpenMs{};
  std::array<double, 3> breakerMs{};  // pole interruption - trip
  // A, B, C, N; steady, before any pole opens; NaN without a fault.
  std::array<double, 4> faultCurrentRms{};
  std::array<double, 4> prefaultCurrentRms{};  // A, B, C, N
  std::array<double, 3> prefaultVoltageRms{};  // V
  std::array<double, 3> minVoltageRms{};       // V, steady during the fault
  double frequency = 0, statedFrequency = 0;
  double distanceKm = 0;        // from this end
  double distanceFraction = 0;  // from this end
  Loop loop;                    // the first of FaultLoops
  Phasor apparentImpedance;     // of that loop at this end, ohm
  std::vector<std::pair<Loop, Phasor>> loopImpedances;
  double faultResistance = 0;
  double timeConstantMs = 0;
  double clockOffsetMs = 0;  // the R record's clock minus true time; 0 for S
  FaultSolution solution;
  FaultCase input;
};

ExpectedAnswers Expected(const FaultCase& c, LineEnd end);
// Angles in degrees against the prefault phase A voltage at S; magnitudes RMS; line and source
// data as R1, X1, R0, X0 (ohm, per km for the line).
nlohmann::json ToJson(const ExpectedAnswers& answers);

// The record of one end: analog VA VB VC IA IB IC IN (kV and A, names by c.names) and binary
// TRIP and CB (1 = open) or CB_A, CB_B, CB_C. Throws std::invalid_argument for a distance
// outside 0..1 or a rate, frequency or duration that is not positive.
RecordPlan FaultRecordPlan(const FaultCase& c, LineEnd end);

// Writes the record and, beside it, NAME.expected.json for cfgPath NAME.cfg. Returns an empty
// string or an error message.
std::string WriteFaultRecord(const FaultCase& c, const std::string& cfgPath, LineEnd end);
std::string ExpectedJsonPath(const std::string& cfgPath);

}  // namespace tavlon::gen
