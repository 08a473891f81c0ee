// Quantities over time as curves: one value per sample of a record's channels over a sliding
// window of one cycle (RMS, harmonics, THD, symmetrical components, power, frequency), each
// described by a short text "KIND:CHANNELS[:PARAM]" that a command line, a dialog or a stored
// window format can hold.
#pragma once

#include <cstdint>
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
};

struct DerivedRequest {
  DerivedKind kind = DerivedKind::Rms;
  std::vector<int> channels;  // channel numbers from 1, in the order the kind names them
  int param = 0;              // the harmonic order (h, hpct) or the reference channel (angle)
};

// Reads "KIND:CHANNELS[:PARAM]" (CHANNELS comma-separated, e.g. "h:4:2" for the 2nd harmonic
// of channel 4, "p3:1,2,3,4,5,6"). On a fault, error holds a message for the user and the
// request is not to be used.
DerivedRequest ParseDerived(std::string_view text, std::string& error);

// The text ParseDerived reads back to the same request.
std::string DerivedText(const DerivedRequest& request);

// The channels ComputeDerived takes, in its order: the request's channels, then angle's reference.
std::vector<int> DerivedChannels(const DerivedRequest& request);

// The kinds by their texts, for usage and error texts.
inline constexpr const char* kDerivedKindNames =
    "rms, mag, angle, h, hpct, thd, seq0, seq1, seq2, seq0angle, seq2angle, unb, p, q, s, pf, "
    "p3, q3, s3, pf3, freq, rocof";

// One channel's samples as the computation reads them (nothing is copied in).
struct DerivedSource {
  std::string name;
  std::string unit;                 // "V", "kV", "A", …: voltages and currents are told by it
  std::span<const double> timesMs;  // strictly increasing
  std::span<const double> values;
  std::span<const uint8_t> valid;  // empty: every sample is valid
};

struct DerivedCurve {
  std::string name;  // "RMS(UA)", "H2%(IA)", "V2/V1(UA,UB,UC)", "P(UA,IA)", "df/dt(UA)", …
  std::string unit;  // the source's, or W, var, VA (with k, M or G by magnitude), Hz, Hz/s, %, °
  // One value per sample of the first source, at its times; NaN where not valid: within the
  // first cycle, where the window holds a sample that is not valid, or where the quantity is
  // not defined (an angle or a ratio against a fundamental of nothing).
  std::vector<double> values;
  std::vector<uint8_t> valid;
};

// Computes the curve of a request from the sources DerivedChannels names, at the frequency in
// use (the record's line frequency or the measured one). Each window spans one cycle of it:
// at a sampling rate with a whole number of samples a cycle the record's own samples, else
// the sources interpolated onto an even grid with a whole number a cycle (and the results
// back onto the first source's times). Sources with other times than the first one are
// interpolated onto its times. On a fault (a source count or a length that does not fit, a
// harmonic above half the sampling rate, too few samples a cycle) error holds the message
// and the curve holds no values.
DerivedCurve ComputeDerived(const DerivedRequest& request,
                            const std::vector<DerivedSource>& sources, double frequency,
                            std::string& error);

// The curve's name as ComputeDerived gives it, from the sources' names and units.
std::string DerivedName(const DerivedRequest& request, const std::vector<DerivedSource>& sources);

}  // namespace tavlon::analysis
