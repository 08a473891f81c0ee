// The role channels' samples on a clean time base, and the same signals on a uniform grid for
// the sliding phasors and the frequency measurement.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisInput.h"
#include "analysis/Roles.h"

namespace tavlon::analysis {

using Trace = std::shared_ptr<const std::vector<double>>;

// The record's own samples of the analog roles; a role without a usable channel has no trace.
struct Samples {
  std::vector<double> timesMs;  // strictly increasing
  std::array<Trace, kAnalogRoleCount> values;

  bool Has(Role role) const { return values[static_cast<int>(role)] != nullptr; }
  const std::vector<double>& operator[](Role role) const { return *values[static_cast<int>(role)]; }
  size_t size() const { return timesMs.size(); }
  // Whether the times are evenly spaced (within a small part of a step) and that step.
  bool uniform = false;
  double stepMs = 0;
};

// The analog roles at startMs + n * stepMs.
struct Waveforms {
  double startMs = 0;
  double stepMs = 1;
  size_t count = 0;
  std::array<Trace, kAnalogRoleCount> values;

  bool Has(Role role) const { return values[static_cast<int>(role)] != nullptr; }
  const std::vector<double>& operator[](Role role) const { return *values[static_cast<int>(role)]; }
  double TimeOf(double n) const { return startMs + n * stepMs; }
};

// Reads the channels of the analog roles. Invalid and non-finite samples are bridged by
// straight lines between their valid neighbours; a channel without any valid sample, or whose
// reader fails, is left out. Times that are not finite or not increasing are replaced by even
// spacing at the usual step from the earliest time. Each repair leaves a note.
Samples ReadSamples(const RecordInput& record, const Roles& roles, std::vector<std::string>& notes);

// The median of the positive differences of the times; 0 when there is none.
double TypicalStep(const std::vector<double>& timesMs);

// The samples at uniform times, by cubic interpolation through the four nearest samples (so
// that a sine keeps its amplitude to well under 0.1 % at 16 samples a cycle). When the
// samples already lie on that grid their traces are shared, not copied.
Waveforms Resample(const Samples& samples, double startMs, double stepMs, size_t count);

// One signal's value at a time between its samples, by the same interpolation; hint is the
// index to start the search from and is updated, so that increasing times cost little.
double ValueAt(const std::vector<double>& timesMs, const std::vector<double>& values, double tMs,
               size_t& hint);

}  // namespace tavlon::analysis
