// The electrical data of a protected line and of the sources behind its ends, as fault location
// needs them, with the short text a command line takes and the JSON a side file or a template
// keeps.
#pragma once

#include <complex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavlon::analysis {

inline constexpr double kKmPerMile = 1.609344;

enum class LengthUnit { Km, Mile };

// A transposed line: positive- and zero-sequence impedances and the length. The impedances are
// per unit of length (per km or per mile) unless `total` says they are the whole line's ohms,
// and primary ohms unless `secondary` says they are seen through the record's transformers.
struct LineData {
  std::string name;
  double r1 = 0, x1 = 0, r0 = 0, x0 = 0;
  double length = 0;  // in `unit`
  LengthUnit unit = LengthUnit::Km;
  bool total = false;
  bool secondary = false;

  double LengthKm() const { return unit == LengthUnit::Mile ? length * kKmPerMile : length; }
  // The whole line's impedances, ohm.
  std::complex<double> Z1() const;
  std::complex<double> Z0() const;
  // kL = (Z0 - Z1) / (3 Z1): the share of the residual current an earth loop adds.
  std::complex<double> ResidualFactor() const;
  bool operator==(const LineData&) const = default;
};

// "R1,X1,R0,X0,LENGTH" in ohm/km and km (blanks around the numbers are allowed). Returns "" or
// what is wrong; the line is changed only on success, and keeps its name, unit and flags.
std::string ParseLine(std::string_view text, LineData& line);
// The five numbers as ParseLine reads them back to the same values.
std::string LineText(const LineData& line);
// "" or the first value that cannot describe a line: a length that is not positive, a
// resistance that is negative, a reactance that is not positive, a value that is not finite,
// or a whole-line impedance beyond the range of numbers.
std::string CheckLine(const LineData& line);

// {"name": ..., "r1": ..., "x1": ..., "r0": ..., "x0": ..., "length": ..., "unit": "km" or
// "mile", "per": "length" or "line", "side": "primary" or "secondary"}.
nlohmann::json ToJson(const LineData& line);
// Reads what ToJson writes (name, unit, per and side may be left out); "" or what is wrong.
std::string FromJson(const nlohmann::json& json, LineData& line);

// A Thevenin source behind a line end, in the ohms of the line data.
struct SourceImpedance {
  std::complex<double> z1, z0;
  bool operator==(const SourceImpedance&) const = default;
};

// "R1,X1,R0,X0" in ohm; "" or what is wrong (resistances not negative, reactances positive).
std::string ParseSource(std::string_view text, SourceImpedance& source);
nlohmann::json ToJson(const SourceImpedance& source);
std::string FromJson(const nlohmann::json& json, SourceImpedance& source);

}  // namespace tavlon::analysis
