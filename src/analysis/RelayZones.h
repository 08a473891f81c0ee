// The zones of a distance relay on the R-X plane (mho circles and quadrilaterals), with the short
// line-based text a zones file holds: what the R-X diagram draws over the loop impedances and
// what says whether a measured impedance lies inside a zone.
//
// The text, one zone a line, blank lines and everything after '#' ignored:
//   side secondary                        ohms of the relay (secondary) or of the line (primary,
//                                         the default); at most once, before the zones
//   mho Z1 reach=8 angle=75 [offset=0.5]  a circle through the origin's reverse offset and the
//                                         reach point, both on the characteristic angle
//   quad Z2 x=12 r=6 angle=75 [rl=4] [xb=3] [dir=-15,115]
//                                         reactive reach x, resistive reach r to the right (rl to
//                                         the left, r unless given) along sides inclined at the
//                                         angle, down to -xb; with dir the zone lies between two
//                                         lines through the origin at those angles
// Keywords and keys are read in any letter case; names are unique without regard to it.
#pragma once

#include <complex>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tavlon::analysis {

// What a zones text or file may hold at most: beyond these it is refused, not cut.
inline constexpr size_t kMaxZones = 32;
inline constexpr size_t kMaxZoneLine = 1024;             // bytes of one line
inline constexpr size_t kMaxZonesFileBytes = 64 * 1024;  // a zones file
inline constexpr size_t kMaxZoneName = 32;               // bytes of a name
// Every reach and resistance lies within this many ohms.
inline constexpr double kMaxZoneOhms = 1e6;

enum class ZoneShape { Mho, Quad };

struct RelayZone {
  ZoneShape shape = ZoneShape::Mho;
  std::string name;
  // Degrees: the mho circle's characteristic angle, or the inclination of a quadrilateral's
  // resistive sides.
  double angle = 75;
  // Mho: the reach along the angle and the reverse offset behind the origin, ohm.
  double reach = 0, offset = 0;
  // Quadrilateral: reactive reach, resistive reaches right and left (along the R axis), the
  // reactance it reaches down to (NaN: open below, only with the directional lines), and the
  // directional lines' angles (NaN: none), ohm and degrees.
  double reactance = 0, resistance = 0, leftResistance = 0;
  double backward = std::numeric_limits<double>::quiet_NaN();
  double directionLow = std::numeric_limits<double>::quiet_NaN();
  double directionHigh = std::numeric_limits<double>::quiet_NaN();

  // Both directional lines are given.
  bool Directional() const;
  // Whether an impedance (ohm) lies inside or on the boundary.
  bool Contains(std::complex<double> z) const;
  // The boundary as a closed polygon (ohm, counter-clockwise, the first point not repeated):
  // a circle as `circleSides` points, a quadrilateral as its corners.
  std::vector<std::complex<double>> Outline(int circleSides = 96) const;
  // The same zone with every ohm value multiplied by k (> 0): into the other side's ohms.
  RelayZone Scaled(double k) const;
  bool operator==(const RelayZone& o) const;
};

struct ZoneSet {
  bool secondary = false;  // the ohms are the relay's (secondary) rather than the line's
  std::vector<RelayZone> zones;
  bool operator==(const ZoneSet&) const = default;
};

// Reads a zones text. Returns every problem as "line N: what" (empty on success); the set is
// changed only on success.
std::vector<std::string> ParseZones(std::string_view text, ZoneSet& zones);
// The text of a set, which ParseZones reads back to the same set.
std::string ZonesText(const ZoneSet& zones);
// "" or what is wrong with one zone (the checks the parser makes on every line).
std::string CheckZone(const RelayZone& zone);

// The text of a zones file (a regular file of at most kMaxZonesFileBytes): "" or what is
// wrong, starting with the path.
std::string ReadZonesText(const std::string& path, std::string& text);
// Reads and parses a zones file. Returns "" or what is wrong, starting with the path; the set
// is changed only on success.
std::string ReadZonesFile(const std::string& path, ZoneSet& zones);

}  // namespace tavlon::analysis
