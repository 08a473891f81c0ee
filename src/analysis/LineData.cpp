/*
 * Reads and writes the data of a line and of a source, as comma-separated text (parsed with
 * from_chars) and as JSON, and checks it. Every parser fills a copy or a local array, runs it
 * through CheckImpedances (and CheckLine for a line), and writes the caller's object only when no
 * problem is found, so a failed parse leaves the target as it was. LineText writes each number in
 * its shortest exact form, so ParseLine reads back the same doubles. Z1 and Z0 turn per-length
 * values into whole-line ohms, which CheckLine and ResidualFactor build on.
 */
#include "analysis/LineData.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace tavlon::analysis {

namespace {

// Only spaces and tabs are removed; a newline or other whitespace stays and makes the item fail as
// a number.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Built up in place: GCC 12 at -O3 takes "\"" + string for an overlapping copy.
std::string Quoted(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted += '"';
  quoted += s;
  quoted += '"';
  return quoted;
}

// Comma-separated numbers read with from_chars (never the locale's decimal separator): "" or
// what is wrong with which of the named items.
std::string ReadNumbers(std::string_view text, const std::vector<const char*>& names,
                        const char* form, std::vector<double>& values) {
  // Blank text would otherwise split into one empty item and be reported as a count mismatch; here
  // the message shows the expected form instead.
  if (Trim(text).empty()) return std::string("no values: give ") + form;
  std::vector<std::string_view> items;
  // Each comma ends an item, so "1,,2" gives three items with an empty middle one and a trailing
  // comma gives an empty last one; empty items fail below as not a number.
  for (size_t from = 0;;) {
    const size_t comma = text.find(',', from);
    items.push_back(
        Trim(text.substr(from, comma == std::string_view::npos ? text.npos : comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (items.size() != names.size())
    return "expected " + std::to_string(names.size()) + " numbers " + form + ", found " +
           std::to_string(items.size()) + " items";
  // On a failure, values may hold the numbers read so far; callers look only at the returned text.
  values.assign(items.size(), 0.0);
  for (size_t k = 0; k < items.size(); ++k) {
    const std::string_view item = items[k];
    const char* first = item.data();
    const char* last = item.data() + item.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    const auto [end, ec] = std::from_chars(first, last, values[k]);
    // end != last rejects trailing text such as "1.5km". A lone "+" leaves an empty range, which
    // from_chars does not accept.
    if (item.empty() || ec != std::errc() || end != last)
      return std::string(names[k]) + " is not a number: " + Quoted(item);
  }
  return "";
}

// The checks a line and a source share: finite values, resistances that are not negative and
// reactances that are positive (a line or a source is inductive).
std::string CheckImpedances(const std::array<double, 4>& v) {
  static const char* const kNames[4] = {"R1", "X1", "R0", "X0"};
  // Even indices are resistances (R1, R0) and may be zero; odd ones are reactances and must be
  // above zero. A NaN fails the finite check before either sign check.
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(v[k])) return std::string(kNames[k]) + " is not a finite number";
    if (k % 2 == 0 && v[k] < 0) return std::string(kNames[k]) + " must not be negative";
    if (k % 2 == 1 && !(v[k] > 0))
      return std::string(kNames[k]) + " must be positive: the reactance of an inductive circuit";
  }
  return "";
}

// The shortest text that reads back to the same double.
std::string Number(double v) {
  char buf[32];
  // With no precision given, to_chars writes the shortest text that reads back to the same double,
  // e.g. 0.1 as "0.1".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

std::string ReadDouble(const nlohmann::json& json, const char* key, double& value) {
  if (!json.contains(key)) return std::string("\"") + key + "\" is missing";
  const nlohmann::json& v = json[key];
  // Integers in the JSON pass is_number and are converted by get<double>.
  if (!v.is_number()) return std::string("\"") + key + "\" is not a number";
  value = v.get<double>();
  return "";
}

}  // namespace

std::complex<double> LineData::Z1() const {
  // Without total the value is per unit of `unit`, so a line in miles is scaled by its length in
  // miles. Example: r1 = 0.05, x1 = 0.4 per km over 20 km gives Z1 = 1 + 8j ohm.
  const double scale = total ? 1.0 : length;
  return {r1 * scale, x1 * scale};
}

std::complex<double> LineData::Z0() const {
  const double scale = total ? 1.0 : length;
  return {r0 * scale, x0 * scale};
}

std::complex<double> LineData::ResidualFactor() const {
  const std::complex<double> z1 = Z1();
  // A zero Z1 would divide by zero, so kL is 0 then. Example: with Z0 = 3 Z1, kL = 2 Z1 / 3 Z1 =
  // 2/3.
  if (z1 == std::complex<double>(0)) return 0;
  return (Z0() - z1) / (3.0 * z1);
}

std::string CheckLine(const LineData& line) {
  if (!std::isfinite(line.length)) return "LENGTH is not a finite number";
  if (!(line.length > 0)) return "LENGTH must be positive";
  const std::string problem = CheckImpedances({line.r1, line.x1, line.r0, line.x0});
  if (!problem.empty()) return problem;
  // The whole line's ohms are what the distances are measured in.
  const std::complex<double> z1 = line.Z1(), z0 = line.Z0();
  // Values that pass one by one can still fail once scaled. For example, x1 = 1e300 over 1e10 km
  // overflows to infinity, and x1 = 1e-300 over 1e-300 km underflows to a reactance of 0.
  if (!std::isfinite(std::abs(z1)) || !std::isfinite(std::abs(z0)) || !(z1.imag() > 0) ||
      !(z0.imag() > 0))
    return "the impedances and the length make no usable line impedance";
  return "";
}

std::string ParseLine(std::string_view text, LineData& line) {
  std::vector<double> v;
  std::string problem =
      ReadNumbers(text, {"R1", "X1", "R0", "X0", "LENGTH"}, "R1,X1,R0,X0,LENGTH (ohm/km, km)", v);
  if (!problem.empty()) return problem;
  // Starting from the caller's line keeps its name, unit, total and secondary, which the text does
  // not carry.
  LineData parsed = line;
  parsed.r1 = v[0];
  parsed.x1 = v[1];
  parsed.r0 = v[2];
  parsed.x0 = v[3];
  parsed.length = v[4];
  problem = CheckLine(parsed);
  if (problem.empty()) line = parsed;
  return problem;
}

std::string LineText(const LineData& line) {
  return Number(line.r1) + "," + Number(line.x1) + "," + Number(line.r0) + "," + Number(line.x0) +
         "," + Number(line.length);
}

nlohmann::json ToJson(const LineData& line) {
  return {{"name", line.name},
          {"r1", line.r1},
          {"x1", line.x1},
          {"r0", line.r0},
          {"x0", line.x0},
          {"length", line.length},
          {"unit", line.unit == LengthUnit::Mile ? "mile" : "km"},
          {"per", line.total ? "line" : "length"},
          {"side", line.secondary ? "secondary" : "primary"}};
}

std::string FromJson(const nlohmann::json& json, LineData& line) {
  if (!json.is_object()) return "the line data is not a JSON object";
  // Unlike ParseLine, this starts from a fresh LineData, so an absent "name" gives an empty name
  // rather than the old one.
  LineData parsed;
  for (auto [key, slot] :
       {std::pair{"r1", &parsed.r1}, std::pair{"x1", &parsed.x1}, std::pair{"r0", &parsed.r0},
        std::pair{"x0", &parsed.x0}, std::pair{"length", &parsed.length}}) {
    const std::string problem = ReadDouble(json, key, *slot);
    if (!problem.empty()) return problem;
  }
  // A missing key counts as success and keeps the default; only a present value that is not a
  // string fails.
  auto text = [&](const char* key, std::string& value) {
    if (!json.contains(key)) return true;
    if (!json[key].is_string()) return false;
    value = json[key].get<std::string>();
    return true;
  };
  // These defaults match the values ToJson writes, so a file that leaves the keys out reads as
  // per-km primary data.
  std::string unit = "km", per = "length", side = "primary";
  if (!text("name", parsed.name)) return "\"name\" is not a text";
  if (!text("unit", unit) || (unit != "km" && unit != "mile"))
    return "\"unit\" must be \"km\" or \"mile\"";
  if (!text("per", per) || (per != "length" && per != "line"))
    return "\"per\" must be \"length\" or \"line\"";
  if (!text("side", side) || (side != "primary" && side != "secondary"))
    return "\"side\" must be \"primary\" or \"secondary\"";
  parsed.unit = unit == "mile" ? LengthUnit::Mile : LengthUnit::Km;
  parsed.total = per == "line";
  parsed.secondary = side == "secondary";
  const std::string problem = CheckLine(parsed);
  if (problem.empty()) line = parsed;
  return problem;
}

std::string ParseSource(std::string_view text, SourceImpedance& source) {
  std::vector<double> v;
  std::string problem = ReadNumbers(text, {"R1", "X1", "R0", "X0"}, "R1,X1,R0,X0 (ohm)", v);
  // The check runs only after a successful read, which guarantees the four entries of v. A source
  // has no length, so CheckLine does not apply.
  if (problem.empty()) problem = CheckImpedances({v[0], v[1], v[2], v[3]});
  if (problem.empty()) source = {{v[0], v[1]}, {v[2], v[3]}};
  return problem;
}

nlohmann::json ToJson(const SourceImpedance& source) {
  return {{"r1", source.z1.real()},
          {"x1", source.z1.imag()},
          {"r0", source.z0.real()},
          {"x0", source.z0.imag()}};
}

std::string FromJson(const nlohmann::json& json, SourceImpedance& source) {
  if (!json.is_object()) return "the source data is not a JSON object";
  // Zero-initialised so that v is fully set even before the reads, which stop at the first key
  // that is missing or not a number.
  std::array<double, 4> v{};
  const char* const keys[4] = {"r1", "x1", "r0", "x0"};
  for (int k = 0; k < 4; ++k) {
    const std::string problem = ReadDouble(json, keys[k], v[k]);
    if (!problem.empty()) return problem;
  }
  const std::string problem = CheckImpedances(v);
  if (problem.empty()) source = {{v[0], v[1]}, {v[2], v[3]}};
  return problem;
}

}  // namespace tavlon::analysis
