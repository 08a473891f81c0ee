// Which channels of a record carry the phase voltages and currents, the residual quantities,
// the trip output and the breaker position: found from phases, names and units, or given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/AnalysisInput.h"

namespace tavlon::analysis {

// The analog roles come first so that they index arrays of analog quantities directly.
enum class Role { VA, VB, VC, VN, IA, IB, IC, IN, TRIP, CB };
constexpr int kRoleCount = 10;
constexpr int kAnalogRoleCount = 8;

const char* RoleName(Role role);  // "VA", ..., "TRIP", "CB"
bool IsAnalog(Role role);
Role PhaseVoltage(int phase);  // 0, 1, 2 -> VA, VB, VC
Role PhaseCurrent(int phase);  // 0, 1, 2 -> IA, IB, IC

// What a 1 on the breaker channel means; Unknown leaves it to the record (a breaker that
// carries current before the fault is closed).
enum class BreakerPolarity { Unknown, ClosedHigh, OpenHigh };

struct Roles {
  // Positions in RecordInput::analog for the analog roles and in RecordInput::digital for TRIP
  // and CB, counted from 0.
  std::array<std::optional<int>, kRoleCount> channel;
  BreakerPolarity breaker = BreakerPolarity::Unknown;

  std::optional<int>& operator[](Role role) { return channel[static_cast<int>(role)]; }
  const std::optional<int>& operator[](Role role) const { return channel[static_cast<int>(role)]; }
  bool HasCurrents() const;  // IA, IB and IC
  bool operator==(const Roles&) const = default;
};

// What one analog channel measures, as its phase field, name and unit tell.
enum class Quantity { Unknown, Voltage, Current };
struct ChannelKind {
  Quantity quantity = Quantity::Unknown;
  int phase = -1;           // 0, 1, 2 for A, B, C; 3 for residual or neutral; -1 unknown
  bool lineToLine = false;  // a voltage between two phases
  std::string group;        // the name without its phase mark, with the circuit: one bay
};
ChannelKind Classify(const AnalogInput& channel);

// Trip and breaker channels by name; the polarity a breaker channel's name implies.
bool IsTripName(std::string_view name);
bool IsBreakerName(std::string_view name);
BreakerPolarity PolarityFromName(std::string_view name);

// Roles from the record's channel descriptions. Notes say which set was taken when there are
// several and what is missing.
Roles DetectRoles(const RecordInput& record, std::vector<std::string>* notes = nullptr);

// "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1,CB=D2": analog channels by number from 1, digital
// ones as D1, D2, ...; "CB=D2:open" or ":closed" says what a 1 means. Items are separated by
// commas, semicolons or blanks; keys ignore case. Returns an empty string or what is wrong.
std::string ParseRoles(std::string_view text, Roles& roles);
std::string ToText(const Roles& roles);
// Every role points at a channel of the right kind in the record; returns "" or the problem.
std::string CheckRoles(const Roles& roles, const RecordInput& record);

// {"VA": 1, ..., "TRIP": 1, "CB": 2, "CB_HIGH": "open"} with the numbers of ParseRoles.
nlohmann::json ToJson(const Roles& roles);
std::string FromJson(const nlohmann::json& json, Roles& roles);

}  // namespace tavlon::analysis
