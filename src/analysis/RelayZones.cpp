/*
 * Reads, checks, writes and tests distance-relay zones for the R-X diagram: mho circles set by
 * reach, angle and offset, and quadrilaterals bounded by a reactance line, two resistive sides at
 * a set angle, a backward reach and optional directional lines. ReadZonesFile reads the file
 * within a size limit and ParseZones splits it into lines and words. ReadZone turns each zone line
 * into a RelayZone that CheckZone validates, and the caller's set is replaced only when no line
 * had a problem. A quadrilateral lives as the half-planes from Sides: Contains tests a point
 * against them, and QuadOutline clips a large box with them to get the polygon Outline draws and
 * CheckZone checks for being closed and non-empty. ZonesText writes a set back in the same syntax.
 */
#include "analysis/RelayZones.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "support/RegularFile.h"

namespace tavlon::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// A problem list stops here: a file that is not a zones file at all says so soon enough.
constexpr size_t kMaxProblems = 20;

using Point = std::complex<double>;

// a.R + b.X <= c
struct HalfPlane {
  double a, b, c;
};

bool Same(double a, double b) {
  // NaN equals NaN here, so two zones whose unset values are both NaN compare equal.
  return a == b || (std::isnan(a) && std::isnan(b));
}

char Lower(char c) {
  // Only ASCII letters fold, so names that differ in case outside ASCII stay distinct.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF).
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
      more = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      cp = c & 0x07;
    } else {
      // Continuation bytes 0x80..0xBF in lead position, and lead bytes from 0xF8 up, are refused
      // here.
      return false;
    }
    // A sequence cut short by the end of the text is refused: the lead byte at i needs `more`
    // bytes after it.
    if (i + static_cast<size_t>(more) >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point each length may carry, so a longer form of a value that fits in
    // fewer bytes is refused as overlong.
    static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

std::string Quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q += s;
  q += '"';
  return q;
}

// The shortest text that reads back to the same double.
std::string Number(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

bool ReadNumber(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Only one plus sign is removed, and the whole text must be a finite number, so "inf", "nan" and
  // "5ohm" are all refused.
  if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
  if (first == last) return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && std::isfinite(value);
}

// The zone's boundaries as half-planes; the circle has none.
std::vector<HalfPlane> Sides(const RelayZone& z) {
  std::vector<HalfPlane> sides;
  // A quad that passed CheckZone has its angle within 5..175 degrees, so the sine is never zero
  // and cot is finite.
  const double cot = std::cos(z.angle * kDegree) / std::sin(z.angle * kDegree);
  // Top: X <= x; bottom, when xb is finite: X >= -xb.
  sides.push_back({0, 1, z.reactance});
  if (std::isfinite(z.backward)) sides.push_back({0, -1, z.backward});
  // Right side: the line through (r, 0) at the zone's angle, R <= r + X cot(angle); left side: R
  // >= -rl + X cot(angle). An angle of 90 gives cot 0 and the sides R = r and R = -rl.
  sides.push_back({1, -cot, z.resistance});
  sides.push_back({-1, cot, z.leftResistance});
  if (z.Directional()) {
    // Counter-clockwise from the low line and clockwise from the high one.
    const double lo = z.directionLow * kDegree, hi = z.directionHigh * kDegree;
    // The first half-plane keeps the points counter-clockwise from the ray at lo, the second those
    // clockwise from the ray at hi; together they keep the wedge between them.
    sides.push_back({std::sin(lo), -std::cos(lo), 0});
    sides.push_back({-std::sin(hi), std::cos(hi), 0});
  }
  return sides;
}

// What of a convex polygon lies in a half-plane (Sutherland-Hodgman against one edge).
std::vector<Point> Clip(const std::vector<Point>& polygon, const HalfPlane& h) {
  std::vector<Point> out;
  const size_t n = polygon.size();
  auto value = [&h](Point p) { return h.a * p.real() + h.b * p.imag() - h.c; };
  for (size_t i = 0; i < n; ++i) {
    const Point p = polygon[i], q = polygon[(i + 1) % n];
    const double vp = value(p), vq = value(q);
    // A vertex exactly on the edge is kept and adds no crossing point; a crossing is added only
    // where the signs strictly differ, at the point where the value interpolates to zero.
    if (vp <= 0) out.push_back(p);
    if ((vp < 0 && vq > 0) || (vp > 0 && vq < 0)) out.push_back(p + (q - p) * (vp / (vp - vq)));
  }
  return out;
}

// The largest ohm value of the zone: the size of the box its outline is cut from.
double Extent(const RelayZone& z) {
  double e = std::max({z.reactance, z.resistance, z.leftResistance});
  if (std::isfinite(z.backward)) e = std::max(e, z.backward);
  return e;
}

double Area(const std::vector<Point>& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point a = p[i], b = p[(i + 1) % p.size()];
    twice += a.real() * b.imag() - b.real() * a.imag();
  }
  // Shoelace sum, positive for a counter-clockwise polygon; the box starts counter-clockwise and
  // clipping keeps the order.
  return twice / 2;
}

// The quadrilateral cut out of a box four times its size, and whether it reaches the box (an
// open zone).
std::vector<Point> QuadOutline(const RelayZone& z, bool& open) {
  // For x = 10, r = 5, rl = 5 and xb = 10 the extent is 10 and the box reaches 41 ohm from the
  // origin on each side; the +1 keeps it a real box when every value is 0.
  const double box = 4 * Extent(z) + 1;
  std::vector<Point> p = {{-box, -box}, {box, -box}, {box, box}, {-box, box}};
  for (const HalfPlane& h : Sides(z)) p = Clip(p, h);
  open = false;
  // A vertex still on the box's edge means no side cut the box there, so the zone runs on beyond
  // it; a quad with neither xb nor directional lines, for example, has no bottom.
  for (Point q : p)
    if (std::abs(q.real()) >= box * (1 - 1e-9) || std::abs(q.imag()) >= box * (1 - 1e-9))
      open = true;
  return p;
}

std::string CheckName(std::string_view name) {
  if (name.empty()) return "a zone needs a name";
  if (name.size() > kMaxZoneName)
    return "the name " + Quoted(name.substr(0, kMaxZoneName)) + "... is longer than " +
           std::to_string(kMaxZoneName) + " bytes";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces, tabs and control bytes would split the name into words, '=' would read as a setting
    // and '#' would start a comment; bytes from 0x80 pass here and must then form UTF-8.
    if (u <= 0x20 || u == 0x7F || c == '=' || c == '#')
      return "a name is one word without '=' or '#'";
  }
  if (!ValidUtf8(name)) return "the name is not UTF-8 text";
  return "";
}

std::string CheckOhms(const char* key, double v, bool zeroAllowed) {
  const std::string k = key;
  if (!std::isfinite(v)) return k + " is not a finite number";
  // With zeroAllowed only negatives fail; without it the test is !(v > 0), so 0 fails too.
  if (zeroAllowed ? v < 0 : !(v > 0))
    return k + (zeroAllowed ? " must not be negative" : " must be positive");
  if (v > kMaxZoneOhms) return k + " is beyond " + Number(kMaxZoneOhms) + " ohm";
  return "";
}

struct Setting {
  const char* key;
  bool required;
};
// The required flags drive the missing-setting check that runs after all words are read.
constexpr std::array<Setting, 3> kMhoSettings = {
    {{"reach", true}, {"angle", true}, {"offset", false}}};
constexpr std::array<Setting, 6> kQuadSettings = {
    {{"x", true}, {"r", true}, {"angle", true}, {"rl", false}, {"xb", false}, {"dir", false}}};

template <size_t N>
std::string KeyList(const std::array<Setting, N>& settings) {
  std::string list;
  for (const Setting& s : settings) {
    if (!list.empty()) list += ", ";
    list += s.key;
  }
  return list;
}

// One zone line's words after the keyword: the name, then key=value settings.
std::string ReadZone(ZoneShape shape, const std::vector<std::string_view>& words, RelayZone& zone) {
  // The zone is reset first, so no value from an earlier call survives.
  zone = RelayZone{};
  zone.shape = shape;
  const char* kind = shape == ZoneShape::Mho ? "mho" : "quad";
  if (words.size() < 2) return std::string("a ") + kind + " zone needs a name";
  // A second word containing '=' means the name was left out and a setting came in its place.
  if (words[1].find('=') != std::string_view::npos)
    return std::string("a ") + kind + " zone needs a name before its settings";
  std::string problem = CheckName(words[1]);
  if (!problem.empty()) return problem;
  zone.name = std::string(words[1]);
  std::vector<std::string> seen;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const size_t eq = word.find('=');
    // eq == 0 refuses an empty key such as "=5"; at most 40 bytes of the word are quoted back.
    if (eq == std::string_view::npos || eq == 0)
      return "expected key=value, found " + Quoted(word.substr(0, 40));
    // Keys are matched and de-duplicated in lower case, so X=5 and x=6 on one line are reported as
    // x given twice.
    const std::string key = LowerText(word.substr(0, eq));
    const std::string_view value = word.substr(eq + 1);
    bool known = false;
    if (shape == ZoneShape::Mho) {
      for (const Setting& s : kMhoSettings) known = known || key == s.key;
    } else {
      for (const Setting& s : kQuadSettings) known = known || key == s.key;
    }
    if (!known)
      return "unknown setting " + Quoted(key.substr(0, 40)) + " of a " + kind + " zone (" +
             (shape == ZoneShape::Mho ? KeyList(kMhoSettings) : KeyList(kQuadSettings)) + ")";
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return key + " is given twice";
    seen.push_back(key);
    if (key == "dir") {
      // The value is split at its first comma; a second comma leaves text after the high angle,
      // which ReadNumber refuses.
      const size_t comma = value.find(',');
      if (comma == std::string_view::npos ||
          !ReadNumber(value.substr(0, comma), zone.directionLow) ||
          !ReadNumber(value.substr(comma + 1), zone.directionHigh))
        return "dir takes two angles in degrees, as dir=-15,115; found " +
               Quoted(value.substr(0, 40));
      continue;
    }
    double v = 0;
    if (!ReadNumber(value, v)) return key + " is not a number: " + Quoted(value.substr(0, 40));
    if (key == "reach") zone.reach = v;
    if (key == "angle") zone.angle = v;
    if (key == "offset") zone.offset = v;
    if (key == "x") zone.reactance = v;
    if (key == "r") zone.resistance = v;
    if (key == "rl") zone.leftResistance = v;
    if (key == "xb") zone.backward = v;
  }
  auto given = [&seen](const char* key) {
    return std::find(seen.begin(), seen.end(), key) != seen.end();
  };
  auto missing = [&](const auto& settings) -> std::string {
    for (const Setting& s : settings)
      if (s.required && !given(s.key))
        return std::string("a ") + kind + " zone needs " + s.key + "=";
    return "";
  };
  problem = shape == ZoneShape::Mho ? missing(kMhoSettings) : missing(kQuadSettings);
  if (!problem.empty()) return problem;
  if (shape == ZoneShape::Quad) {
    // A missing rl takes r's value, and with neither xb nor dir the bottom mirrors the top, which
    // closes the zone: x=10 r=4 angle=75 gives rl=4 and xb=10.
    if (!given("rl")) zone.leftResistance = zone.resistance;
    // Without the directional lines the zone reaches as far behind as ahead.
    if (!given("xb") && !given("dir")) zone.backward = zone.reactance;
  }
  // The assembled zone passes the same check as a zone built in code.
  return CheckZone(zone);
}

}  // namespace

bool RelayZone::Contains(std::complex<double> z) const {
  // A NaN impedance, such as a loop without current, is never inside.
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return false;
  if (shape == ZoneShape::Mho) {
    // The diameter runs from offset behind the origin to reach ahead along the angle: reach 10,
    // offset 2 and angle 80 give radius 6 and a centre at 4 ohm, 80 degrees, so 10 at 80 and 2 at
    // 260 degrees lie on the circle.
    const double radius = (reach + offset) / 2;
    const Point centre = std::polar((reach - offset) / 2, angle * kDegree);
    return std::abs(z - centre) <= radius * (1 + 1e-9);
  }
  // The tolerance grows with the zone's size, so points on an edge count as inside despite
  // rounding.
  const double tolerance = 1e-9 * (Extent(*this) + 1);
  for (const HalfPlane& h : Sides(*this))
    if (h.a * z.real() + h.b * z.imag() - h.c > tolerance) return false;
  return true;
}

bool RelayZone::Directional() const {
  return std::isfinite(directionLow) && std::isfinite(directionHigh);
}

std::vector<std::complex<double>> RelayZone::Outline(int circleSides) const {
  if (shape == ZoneShape::Mho) {
    // The points start at angle 0 from the centre and run counter-clockwise; there are 8 to 4096
    // of them.
    const int n = std::clamp(circleSides, 8, 4096);
    const double radius = (reach + offset) / 2;
    const Point centre = std::polar((reach - offset) / 2, angle * kDegree);
    std::vector<Point> p;
    p.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) p.push_back(centre + std::polar(radius, 2 * kPi * k / n));
    return p;
  }
  bool open = false;
  // The open flag is dropped here, because CheckZone refuses a zone whose outline is open.
  return QuadOutline(*this, open);
}

RelayZone RelayZone::Scaled(double k) const {
  // Only the ohm values scale; the angles and directional lines stay as they are, and NaN values
  // stay NaN.
  RelayZone z = *this;
  for (double* v :
       {&z.reach, &z.offset, &z.reactance, &z.resistance, &z.leftResistance, &z.backward})
    *v *= k;
  return z;
}

bool RelayZone::operator==(const RelayZone& o) const {
  return shape == o.shape && name == o.name && Same(angle, o.angle) && Same(reach, o.reach) &&
         Same(offset, o.offset) && Same(reactance, o.reactance) && Same(resistance, o.resistance) &&
         Same(leftResistance, o.leftResistance) && Same(backward, o.backward) &&
         Same(directionLow, o.directionLow) && Same(directionHigh, o.directionHigh);
}

std::string CheckZone(const RelayZone& z) {
  std::string problem = CheckName(z.name);
  if (!problem.empty()) return problem;
  if (!std::isfinite(z.angle)) return "angle is not a finite number";
  if (z.shape == ZoneShape::Mho) {
    if (z.angle < -360 || z.angle > 360) return "angle must lie within -360..360 degrees";
    problem = CheckOhms("reach", z.reach, false);
    if (problem.empty()) problem = CheckOhms("offset", z.offset, true);
    return problem;
  }
  // The resistive sides are kept off the horizontal, so Sides' cotangent stays finite.
  if (z.angle < 5 || z.angle > 175)
    return "angle (of the resistive sides) must lie within 5..175 degrees";
  for (auto [key, v, zero] :
       {std::tuple{"x", z.reactance, false}, std::tuple{"r", z.resistance, false},
        std::tuple{"rl", z.leftResistance, true}}) {
    problem = CheckOhms(key, v, zero);
    if (!problem.empty()) return problem;
  }
  // A NaN xb means no bottom line; any other value is checked as a non-negative ohm value.
  if (!std::isnan(z.backward)) {
    problem = CheckOhms("xb", z.backward, true);
    if (!problem.empty()) return problem;
  }
  if (std::isnan(z.directionLow) != std::isnan(z.directionHigh)) return "dir takes two angles";
  if (z.Directional()) {
    if (z.directionLow < -360 || z.directionHigh > 360)
      return "the dir angles must lie within -360..360 degrees";
    // The two half-planes from Sides describe the wedge only if it spans at most 180 degrees, and
    // HIGH must lie above LOW; dir=-15,115, for example, spans 130.
    if (!(z.directionHigh > z.directionLow) || z.directionHigh - z.directionLow > 180)
      return "dir=LOW,HIGH: HIGH must be above LOW by at most 180 degrees";
  } else if (std::isnan(z.backward)) {
    return "a quad zone without dir= needs xb=";
  }
  bool open = false;
  const std::vector<Point> outline = QuadOutline(z, open);
  // The box's edge survived the clipping, so the settings do not bound the zone.
  if (open) return "the zone is open below: give xb= or directional lines that close it";
  // Fewer than three vertices, or an area under 1e-12 of the extent squared, means the half-planes
  // meet in nothing, a point or a line.
  if (outline.size() < 3 || !(Area(outline) > 1e-12 * Extent(z) * Extent(z)))
    return "the settings leave nothing inside the zone";
  return "";
}

std::vector<std::string> ParseZones(std::string_view text, ZoneSet& zones) {
  std::vector<std::string> problems;
  if (text.size() > kMaxZonesFileBytes)
    return {"the text is larger than " + std::to_string(kMaxZonesFileBytes / 1024) +
            " KiB: not a zones file"};
  // A leading UTF-8 byte order mark is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ZoneSet parsed;
  size_t sideLine = 0;
  std::vector<size_t> zoneLines;
  size_t number = 0;
  // The test is from <= size, so text after the last newline is read even without a final newline;
  // a text ending in a newline yields one last empty line, which is skipped for having no words.
  for (size_t from = 0; from <= text.size();) {
    // After 20 problems, one more entry says the rest are not listed, and parsing stops.
    if (problems.size() >= kMaxProblems) {
      problems.push_back("further problems are not listed");
      break;
    }
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++number;
    const std::string at = "line " + std::to_string(number) + ": ";
    // The length is measured before the carriage return and the comment are cut; a too-long line
    // is skipped and the lines after it are still read.
    if (line.size() > kMaxZoneLine) {
      problems.push_back(at + "longer than " + std::to_string(kMaxZoneLine) + " bytes");
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    // Tabs separate words; any other control byte or DEL left after the comment is cut marks the
    // text as not a zones file.
    if (std::any_of(line.begin(), line.end(), [](char c) {
          const auto u = static_cast<unsigned char>(c);
          return (u < 0x20 && c != '\t') || u == 0x7F;
        })) {
      problems.push_back(at + "holds control characters: not a zones text");
      continue;
    }
    std::vector<std::string_view> words;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      if (j > i) words.push_back(line.substr(i, j - i));
      i = j;
    }
    if (words.empty()) continue;
    // Only the first 16 bytes are lowered; no keyword is that long, so a longer word still fails
    // to match.
    const std::string keyword = LowerText(words[0].substr(0, 16));
    if (keyword == "side") {
      // The side line must have exactly two words; any other count gives an empty value and the
      // problem below.
      const std::string value = words.size() == 2 ? LowerText(words[1].substr(0, 16)) : "";
      if (sideLine > 0)
        problems.push_back(at + "the side is given twice (first on line " +
                           std::to_string(sideLine) + ")");
      else if (!parsed.zones.empty())
        problems.push_back(at + "the side must come before the zones");
      else if (value != "primary" && value != "secondary")
        problems.push_back(at + "write \"side primary\" or \"side secondary\"");
      else
        parsed.secondary = value == "secondary";
      // The first side line is remembered even when it was wrong, so a second one is reported as
      // given twice.
      if (sideLine == 0) sideLine = number;
      continue;
    }
    if (keyword != "mho" && keyword != "quad") {
      problems.push_back(at + "unknown word " + Quoted(words[0].substr(0, 40)) +
                         ": a line is a zone (mho, quad) or the side (side primary|secondary)");
      continue;
    }
    // Past the zone limit the parse stops instead of skipping, since every further zone would fail
    // the same way.
    if (parsed.zones.size() >= kMaxZones) {
      problems.push_back(at + "more than " + std::to_string(kMaxZones) + " zones");
      break;
    }
    RelayZone zone;
    const std::string problem =
        ReadZone(keyword == "mho" ? ZoneShape::Mho : ZoneShape::Quad, words, zone);
    if (!problem.empty()) {
      problems.push_back(at + problem);
      continue;
    }
    bool twice = false;
    // Names must be unique regardless of ASCII case; zoneLines runs parallel to parsed.zones so
    // the message can give the earlier line.
    for (size_t k = 0; k < parsed.zones.size() && !twice; ++k)
      if (SameIgnoringCase(parsed.zones[k].name, zone.name)) {
        problems.push_back(at + "a zone named " + Quoted(zone.name) + " is already on line " +
                           std::to_string(zoneLines[k]));
        twice = true;
      }
    if (twice) continue;
    parsed.zones.push_back(std::move(zone));
    zoneLines.push_back(number);
  }
  // All or nothing: the caller's set changes only when every line was read without a problem.
  if (problems.empty()) zones = std::move(parsed);
  return problems;
}

std::string ZonesText(const ZoneSet& zones) {
  std::string text =
      "# Distance relay zones for the R-X diagram, ohm"
      " (mho NAME reach= angle= [offset=]; quad NAME x= r= angle= [rl=] [xb=] [dir=LOW,HIGH])\n";
  // The side is written before the zones, since ParseZones refuses a side line that comes after
  // them.
  text += zones.secondary ? "side secondary\n" : "side primary\n";
  for (const RelayZone& z : zones.zones) {
    if (z.shape == ZoneShape::Mho) {
      // Number gives the shortest text that reads back to the same double, so ParseZones recovers
      // the values exactly.
      text += "mho " + z.name + " reach=" + Number(z.reach) + " angle=" + Number(z.angle);
      if (z.offset != 0) text += " offset=" + Number(z.offset);
    } else {
      text += "quad " + z.name + " x=" + Number(z.reactance) + " r=" + Number(z.resistance) +
              " angle=" + Number(z.angle);
      // rl is written only when it differs from r, which is what ReadZone fills in for a missing
      // rl; xb is written only when set, and dir only when both angles are.
      if (z.leftResistance != z.resistance) text += " rl=" + Number(z.leftResistance);
      if (!std::isnan(z.backward)) text += " xb=" + Number(z.backward);
      if (z.Directional()) text += " dir=" + Number(z.directionLow) + "," + Number(z.directionHigh);
    }
    text += '\n';
  }
  return text;
}

std::string ReadZonesText(const std::string& path, std::string& text) {
  text.clear();
  TRegularFile file;
  if (!file.Open(path)) {
    // A path that is not a regular file gets the file's own refusal message.
    if (file.NotRegular()) return file.Refusal();
    if (file.Kind() == TFileKind::Missing) return path + ": no such file";
    return path + ": the file cannot be read";
  }
  // The size is checked before reading and again on what was read.
  if (file.Size() > kMaxZonesFileBytes)
    return path + ": larger than " + std::to_string(kMaxZonesFileBytes / 1024) +
           " KiB: not a zones file";
  // One byte more than allowed: a file that grew since it was opened is still refused.
  if (!file.ReadAt(0, kMaxZonesFileBytes + 1, text)) return path + ": the file cannot be read";
  if (text.size() > kMaxZonesFileBytes)
    return path + ": larger than " + std::to_string(kMaxZonesFileBytes / 1024) +
           " KiB: not a zones file";
  return "";
}

std::string ReadZonesFile(const std::string& path, ZoneSet& zones) {
  std::string text;
  const std::string problem = ReadZonesText(path, text);
  if (!problem.empty()) return problem;
  const std::vector<std::string> problems = ParseZones(text, zones);
  if (problems.empty()) return "";
  std::string message = path + ":";
  // Each problem goes on its own line under the path; ParseZones has already prefixed each one
  // with its line number.
  for (const std::string& p : problems) message += "\n" + p;
  return message;
}

}  // namespace tavlon::analysis
