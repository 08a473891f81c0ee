// Quantities over time as curves: one value per sample of a record's channels over a sliding
// window of one cycle (RMS, harmonics, THD, symmetrical components, power, frequency, loop
// impedances), each described by a short text "KIND:CHANNELS[:PARAM]" that a command line, a
// dialog or a stored window format can hold.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlon::analysis {

enum class DerivedKind {
  Rms,              // rms: one-cycle RMS of the samples
  Magnitude,        // mag: RMS of the fundamental
  Angle,            // angle:CH:REF: the fundamental's angle against REF's, degrees, unwrapped
  Harmonic,         // h:CH:N: RMS of harmonic N (0 … 50; 0 is the one-cycle mean)
  HarmonicPercent,  // hpct:CH:N: harmonic N in % of the fundamental
  Thd,              // thd: harmonics 2 … 50 (below half the sampling rate), % of the fundamental
  Zero,             // seq0:A,B,C: zero-sequence magnitude
  Positive,         // seq1:A,B,C
  Negative,         // seq2:A,B,C
  ZeroAngle,        // seq0angle:A,B,C: the zero sequence's angle against the positive one
  NegativeAngle,    // seq2angle:A,B,C
  Unbalance,        // unb:A,B,C: negative over positive sequence, %
  Active,           // p:V,I: Re(V conj I) of the fundamentals
  Reactive,         // q:V,I: Im(V conj I), positive for a lagging (inductive) current
  Apparent,         // s:V,I: |V| |I|
  PowerFactor,      // pf:V,I: P / S
  Active3,          // p3:VA,VB,VC,IA,IB,IC: the sum over the three phases
  Reactive3,        // q3
  Apparent3,        // s3: |P3 + j Q3|
  PowerFactor3,     // pf3: P3 / S3
  Frequency,        // freq: from the zero crossings of the fundamental, Hz
  Rocof,            // rocof: the frequency's rate of change, Hz/s
  // r:VA,VB,VC,IA,IB,IC[,IN]:LOOP: the resistance of a measuring loop (AG, BG, CG, AB, BC,
  // CA), ohm; the residual current is IN when given, else IA + IB + IC.
  Resistance,
  Reactance,  // x: the loop's reactance, positive for an inductive loop
  Impedance,  // z: the size of the loop's impedance
};

// The measuring loops of r, x and z in the order their parameter counts them (0 … 5).
inline constexpr const char* kDerivedLoops[6] = {"AG", "BG", "CG", "AB", "BC", "CA"};
// Whether a loop (0 … 5) is an earth loop, which needs the line's residual factor kL.
inline bool IsEarthLoop(int loop) {
  return loop >= 0 && loop < 3;
}

struct DerivedRequest {
  DerivedKind kind = DerivedKind::Rms;
  std::vector<int> channels;  // channel numbers from 1, in the order the kind names them
  // The harmonic order (h, hpct), the reference channel (angle) or the loop (r, x, z: an index
  // into kDerivedLoops).
  int param = 0;
};

// Reads "KIND:CHANNELS[:PARAM]" (CHANNELS comma-separated, e.g. "h:4:2" for the 2nd harmonic
// of channel 4, "p3:1,2,3,4,5,6", "z:1,2,3,4,5,6,7:AG"). On a fault, error holds a message for the
// user and the request is not to be used.
DerivedRequest ParseDerived(std::string_view text, std::string& error);

// The text ParseDerived reads back to the same request.
std::string DerivedText(const DerivedRequest& request);

// The channels ComputeDerived takes, in its order: the request's channels, then angle's reference.
std::vector<int> DerivedChannels(const DerivedRequest& request);

// The kinds by their texts, for usage and error texts.
inline constexpr const char* kDerivedKindNames =
    "rms, mag, angle, h, hpct, thd, seq0, seq1, seq2, seq0angle, seq2angle, unb, p, q, s, pf, "
    "p3, q3, s3, pf3, freq, rocof, r, x, z";

// One channel's samples as the computation reads them (nothing is copied in).
struct DerivedSource {
  std::string name;
  std::string unit;                 // "V", "kV", "A", …: voltages and currents are told by it
  std::span<const double> timesMs;  // strictly increasing
  std::span<const double> values;
  std::span<const uint8_t> valid;  // empty: every sample is valid
};

struct DerivedCurve {
  // "RMS(UA)", "H2%(IA)", "V2/V1(UA,UB,UC)", "P(UA,IA)", "df/dt(UA)", "Z(AG)", …
  std::string name;
  // The source's, or W, var, VA (with k, M or G by magnitude), Hz, Hz/s, %, °, Ω (ohms as the
  // channels' units give them: primary or secondary as the record holds them).
  std::string unit;
  // One value per sample of the first source, at its times; NaN where not valid: within the
  // first cycle, where the window holds a sample that is not valid, or where the quantity is
  // not defined (an angle or a ratio against a fundamental of nothing).
  std::vector<double> values;
  std::vector<uint8_t> valid;
};

// What a computation takes besides its sources.
struct DerivedOptions {
  // kL = (Z0 - Z1) / (3 Z1) of the line: the earth loops of r, x and z need it.
  std::optional<std::complex<double>> residualFactor;
  // The currents count positive from the bus into the line; set for recorders whose current
  // transformers point the other way. Turns the currents of the power and loop kinds round.
  bool reverseCurrent = false;
  // Called now and then with the share done (0 … 1); false stops the computation, which then
  // fails with the error "cancelled".
  std::function<bool(double)> progress;
};

// Computes the curve of a request from the sources DerivedChannels names, at the frequency in
// use (the record's line frequency or the measured one). Each window spans one cycle of it:
// at a sampling rate with a whole number of samples a cycle the record's own samples, else
// the sources interpolated onto an even grid with a whole number a cycle (and the results
// back onto the first source's times). Sources with other times than the first one are
// interpolated onto its times. On a fault (a source count or a length that does not fit, a
// harmonic above half the sampling rate, too few samples a cycle, an earth loop without kL, a
// current where a loop takes a voltage) error holds the message and the curve holds no values.
DerivedCurve ComputeDerived(const DerivedRequest& request,
                            const std::vector<DerivedSource>& sources, double frequency,
                            std::string& error, const DerivedOptions& options = {});

// The curve's name as ComputeDerived gives it, from the sources' names and units.
std::string DerivedName(const DerivedRequest& request, const std::vector<DerivedSource>& sources);

}  // namespace tavlon::analysis
