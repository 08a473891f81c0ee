// The section names of the format information in INF side files and templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlon {

inline constexpr const char* kInfSample = "KX Sample";     // display format, record level
inline constexpr const char* kInfChannel = "KX ZCh";       // + n: one per curve
inline constexpr const char* kInfCmtd = "KX CmtdSample";   // COMTRADE data
inline constexpr const char* kInfCmtdAnalog = "KX CAnCh";  // + k: one per analog curve
// The fault analysis: the channel roles the user gave (older readers skip the section).
inline constexpr const char* kInfRoles = "KX Analysis";
// The protected line the faults are located on: its data as JSON ("Line") and whether the
// record's currents are reversed ("ReverseCurrent"); a section of its own, which older readers
// skip as they skip the roles.
inline constexpr const char* kInfLine = "KX Line";
inline constexpr const char* kInfLineKey = "Line";
inline constexpr const char* kInfReverseKey = "ReverseCurrent";
// In a curve section: the text of a derived curve (a quantity over time) to compute it again
// from, "KIND:CHANNELS[:PARAM]" with the sources' identifiers (older readers skip the key).
inline constexpr const char* kInfDerived = "Derived";

inline std::string InfSection(const char* prefix, int32_t n) {
  return std::string(prefix) + std::to_string(n);
}

// The number n of a section named prefix + n (decimal, no leading zeros), without regard to
// the case of the prefix.
bool InfSectionNumber(std::string_view name, std::string_view prefix, int32_t& n);

}  // namespace tavlon
