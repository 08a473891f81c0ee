// The fault analysis of one record, from its channels to the events: the one entry point the
// window, the report, the command line and Python share, and its JSON form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/AnalysisInput.h"
#include "analysis/Events.h"
#include "analysis/Frequency.h"
#include "analysis/Phasors.h"
#include "analysis/Roles.h"

namespace tavlon::analysis {

struct AnalysisOptions {
  std::string roles;              // a role text (see ParseRoles) used instead of detection
  bool nominalFrequency = false;  // phasors at the stated frequency whatever is measured
  bool halfCycle = false;         // half-cycle instead of one-cycle phasors
};

struct AnalysisResult {
  double statedHz = kNone;
  double measuredHz = kNone;  // NaN when no signal crosses zero often enough
  double usedHz = kNone;      // the phasors' frequency
  std::vector<FrequencyPoint> frequencyTrack;
  Roles roles;
  std::array<std::string, kRoleCount> roleNames;  // the channels' names, empty for no channel
  std::vector<FaultEvent> events;
  std::vector<std::string> notes;
  std::string triggerTime;  // as given, for absolute times
  // The sliding phasors of the role channels, for the phasor diagram and derived curves;
  // null when the record has too few samples for them.
  std::shared_ptr<const PhasorSet> phasors;
};

// Never throws for odd records: what cannot be done is said in the notes.
AnalysisResult Analyze(const RecordInput& record, const AnalysisOptions& options = {});

// The frequency of the record's signals from at most two seconds of them (the last before the
// trigger, else the first), without looking for events: what a window needs when it opens.
// The figure Analyze gives comes from every steady stretch and may differ by a few mHz. NaN
// when nothing crosses zero often enough.
double MeasureFrequency(const RecordInput& record);

// {"frequency": {...}, "roles": {"VA": "<channel name>", ...}, "events": [...], "notes": [...]}
// with times in ms from the record's time 0 and values in the channels' units.
nlohmann::json ToJson(const AnalysisResult& result);

// The ISO time ("2024-01-01T10:00:00.101211") ms after an ISO time; empty when the given time
// cannot be read.
std::string IsoTimeAfter(const std::string& isoTime, double ms);

// "A", "BC", ...: the phases of a fault type.
std::string PhaseLetters(FaultType type);

}  // namespace tavlon::analysis
