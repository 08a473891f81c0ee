// The zones text of the R-X diagram: a table of lines it takes and of lines it refuses (with the
// line number and the reason), the geometry of the two shapes against points worked out by hand,
// and the file reader's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/RelayZones.h"
#include "common/TempDir.h"

using namespace tavlon::analysis;
using tavlon::test::TempDir;

namespace {

// Parses the text into an empty set and expects no problems and exactly one zone; if the set ends
// up empty it returns a default zone, so the checks that follow fail instead of reading past the
// end.
RelayZone Only(const std::string& text) {
  ZoneSet set;
  const std::vector<std::string> problems = ParseZones(text, set);
  EXPECT_TRUE(problems.empty()) << text << ": " << (problems.empty() ? "" : problems[0]);
  EXPECT_EQ(set.zones.size(), 1u) << text;
  return set.zones.empty() ? RelayZone{} : set.zones[0];
}

}  // namespace

TEST(RelayZones, LinesThatRead) {
  struct Case {
    const char* text;
    ZoneShape shape;
    double angle, reach, offset, x, r, rl, xb, low, high;
  };
  // NaN marks a field the parsed zone must leave unset: no backward reach, or no directional
  // lines.
  const double none = std::nan("");
  // The cases cover parsing details. Keys and words are read in any case, and tabs, a trailing
  // "\r" and a "#" comment are allowed. Numbers may take the forms "+30", "1e2" and ".5". rl falls
  // back to r. A quad without dir takes x as its backward reach (12 in the third case), while one
  // with dir and no xb leaves backward unset.
  const Case cases[] = {
      {"mho Z1 reach=8.0 angle=75", ZoneShape::Mho, 75, 8, 0, 0, 0, 0, none, none, none},
      {"  MHO z3 Reach=+30 ANGLE=80 offset=2.5  # behind", ZoneShape::Mho, 80, 30, 2.5, 0, 0, 0,
       none, none, none},
      // Without the directional lines a quadrilateral reaches as far behind as ahead.
      {"quad Z2 x=12 r=6 angle=75", ZoneShape::Quad, 75, 0, 0, 12, 6, 6, 12, none, none},
      {"quad\tZ2\tx=12\tr=6\tangle=75\trl=4\tdir=-15,115", ZoneShape::Quad, 75, 0, 0, 12, 6, 4,
       none, -15, 115},
      {"quad Z4 x=3 xb=10 r=6 angle=60 dir=165,295\r", ZoneShape::Quad, 60, 0, 0, 3, 6, 6, 10, 165,
       295},
      {"quad Q x=1e2 r=.5 angle=89.5 xb=0", ZoneShape::Quad, 89.5, 0, 0, 100, 0.5, 0.5, 0, none,
       none},
  };
  // Exact EXPECT_EQ on doubles: each parsed setting must equal the double the literal denotes, not
  // just come close to it.
  for (const Case& c : cases) {
    const RelayZone z = Only(c.text);
    EXPECT_EQ(z.shape, c.shape) << c.text;
    EXPECT_EQ(z.angle, c.angle) << c.text;
    EXPECT_EQ(z.reach, c.reach) << c.text;
    EXPECT_EQ(z.offset, c.offset) << c.text;
    EXPECT_EQ(z.reactance, c.x) << c.text;
    EXPECT_EQ(z.resistance, c.r) << c.text;
    EXPECT_EQ(z.leftResistance, c.rl) << c.text;
    // NaN never compares equal, so an expected NaN is checked with isnan on the parsed value.
    EXPECT_TRUE(std::isnan(c.xb) ? std::isnan(z.backward) : z.backward == c.xb) << c.text;
    // With no expected bounds the zone must report itself non-directional; otherwise both bounds
    // must match.
    EXPECT_TRUE(std::isnan(c.low) ? !z.Directional()
                                  : z.directionLow == c.low && z.directionHigh == c.high)
        << c.text;
  }
}

TEST(RelayZones, LinesThatAreRefusedSayWhereAndWhy) {
  struct Case {
    const char* text;
    const char* says;  // a part of the first problem, after "line N: "
    int line;
  };
  const Case cases[] = {
      {"mho Z1 angle=75", "needs reach=", 1},
      {"quad Z2 x=12 angle=75", "needs r=", 1},
      {"mho reach=8 angle=75", "needs a name before its settings", 1},
      {"mho", "needs a name", 1},
      {"mho Z1 reach=8 angle=75 colour=red", "unknown setting \"colour\"", 1},
      {"mho Z1 reach=8 reach=9 angle=75", "reach is given twice", 1},
      {"mho Z1 reach=eight angle=75", "reach is not a number", 1},
      {"mho Z1 reach=nan angle=75", "reach is not a number", 1},
      {"mho Z1 reach=-8 angle=75", "reach must be positive", 1},
      {"mho Z1 reach=1e7 angle=75", "beyond", 1},
      {"mho Z1 reach=8 angle=75 offset=-1", "offset must not be negative", 1},
      {"mho Z1 reach=8 angle 75", "expected key=value", 1},
      {"quad Z2 x=12 r=6 angle=2", "5..175", 1},
      {"quad Z2 x=12 r=6 angle=75 dir=115,-15", "HIGH must be above LOW", 1},
      {"quad Z2 x=12 r=6 angle=75 dir=-15,200", "at most 180", 1},
      {"quad Z2 x=12 r=6 angle=75 dir=10", "two angles", 1},
      // Directional lines that leave the zone open below it, and settings that leave nothing.
      {"quad Z2 x=12 r=6 angle=75 dir=75,255", "open below", 1},
      {"quad Z2 x=12 r=6 angle=75 xb=-13", "must not be negative", 1},
      {"quad Z2 x=12 r=6 angle=75 xb=0 dir=-90,-80", "nothing inside", 1},
      {"# zones\nmho Z1 reach=8 angle=75\nmho z1 reach=9 angle=75",
       "a zone named \"z1\" is already on line 2", 3},
      {"mho Z1 reach=8 angle=75\nside secondary", "the side must come before the zones", 2},
      {"side secondary\nside primary", "given twice (first on line 1)", 2},
      {"side tertiary", "side primary", 1},
      {"circle Z1 reach=8", "unknown word \"circle\"", 1},
      {"mho Z\x01 reach=8 angle=75", "control characters", 1},
      {"mho Z\xC3 reach=8 angle=75", "not UTF-8", 1},
      {"mho Z12345678901234567890123456789012 reach=8 angle=75", "longer than 32 bytes", 1},
  };
  // Each refused text is parsed into a set that already holds a zone, and the set is copied first,
  // so the later equality shows that a text with any problem adds, removes and changes nothing.
  for (const Case& c : cases) {
    ZoneSet set;
    set.zones.push_back(Only("mho Kept reach=1 angle=80"));
    const ZoneSet before = set;
    const std::vector<std::string> problems = ParseZones(c.text, set);
    ASSERT_FALSE(problems.empty()) << c.text;
    const std::string want = "line " + std::to_string(c.line) + ": ";
    // rfind with position 0 only matches at the start, so this checks that the problem begins with
    // "line N: ".
    EXPECT_EQ(problems[0].rfind(want, 0), 0u) << c.text << " -> " << problems[0];
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << c.text << " -> " << problems[0];
    EXPECT_EQ(set, before) << "a text with problems changes nothing: " << c.text;
  }

  // Every problem of a text is listed, each with its line.
  ZoneSet set;
  const std::vector<std::string> problems =
      ParseZones("mho A reach=1 angle=75\nmho B\n\nquad C x=1\nmho D reach=2 angle=75\n", set);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].rfind("line 2: ", 0), 0u);
  EXPECT_EQ(problems[1].rfind("line 4: ", 0), 0u);
}

TEST(RelayZones, LimitsOfCountAndSize) {
  std::string many;
  for (size_t k = 0; k <= kMaxZones; ++k)
    many += "mho Z" + std::to_string(k) + " reach=1 angle=75\n";
  ZoneSet set;
  std::vector<std::string> problems = ParseZones(many, set);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("line 33: more than 32 zones"), std::string::npos) << problems[0];

  // The trailing comment alone pushes the line past kMaxZoneLine, so comment text counts toward
  // the line length.
  problems = ParseZones("mho Z1 reach=1 angle=75 #" + std::string(kMaxZoneLine, 'x'), set);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("longer than 1024 bytes"), std::string::npos);

  // A file one byte over kMaxZonesFileBytes is refused whole, with one problem, even though every
  // line is blank.
  problems = ParseZones(std::string(kMaxZonesFileBytes + 1, '\n'), set);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not a zones file"), std::string::npos);

  // A text of nothing but mistakes stops listing them after a while.
  problems = ParseZones(
      std::string(1000, '\n') + std::string(1000, 'x') + "\n" +
          [] {
            // A hundred unknown words after an overlong line, enough to pass the reporting cap.
            std::string s;
            for (int k = 0; k < 100; ++k) s += "bad\n";
            return s;
          }(),
      set);
  // At most 20 problems are expected, plus the closing note that says the rest are left out.
  EXPECT_LE(problems.size(), 21u);
  EXPECT_EQ(problems.back(), "further problems are not listed");
}

// Writes a parsed set back to text and parses it again. The nine-digit reach only compares equal
// if ZonesText keeps enough digits to restore the same double.
TEST(RelayZones, TextReadsBackToTheSameSet) {
  ZoneSet set;
  ASSERT_TRUE(ParseZones("side secondary\n"
                         "mho Z1 reach=8.123456789 angle=75 offset=0.1\n"
                         "quad Z2 x=12 r=6 angle=75 rl=4 dir=-15,115\n"
                         "quad Z4 x=3 xb=10 r=6 angle=60 dir=165,295\n"
                         "quad Z5 x=2 r=1 angle=80\n",
                         set)
                  .empty());
  // "side secondary" comes before the zones, as the parser requires.
  EXPECT_TRUE(set.secondary);
  ZoneSet again;
  const std::vector<std::string> problems = ParseZones(ZonesText(set), again);
  EXPECT_TRUE(problems.empty()) << ZonesText(set);
  EXPECT_EQ(again, set) << ZonesText(set);
}

// Points worked out on paper: a mho circle of 10 ohm at 90 degrees with 2 ohm offset spans
// X -2..10 at R 0 with its centre at j4; a quadrilateral of X 10, R 5 with vertical sides and
// directional lines at -15 and 115 degrees.
TEST(RelayZones, InsideAndOutside) {
  // Reach 10 at 90 degrees with offset 2 gives a circle from -j2 to j10, centre j4, radius 6. So
  // (5.9, 4) lies 5.9 from the centre and is inside, while (4.6, 8) gives 4.6^2 + 4^2 = 37.16 > 36
  // and is outside.
  const RelayZone mho = Only("mho M reach=10 angle=90 offset=2");
  struct Point {
    std::complex<double> z;
    bool inside;
  };
  for (const Point& p : std::vector<Point>{{{0, 9.9}, true},
                                           {{0, 10.1}, false},
                                           {{0, -1.9}, true},
                                           {{0, -2.1}, false},
                                           {{5.9, 4}, true},
                                           {{6.1, 4}, false},
                                           {{4.2, 8}, true},  // 4.2^2 + 4^2 < 36
                                           {{4.6, 8}, false}})
    EXPECT_EQ(mho.Contains(p.z), p.inside) << p.z;

  // Checks the sides one by one. The right side is at R 5 and the top at X 10. (-4, 8.7) lies at
  // 114.7 degrees, inside the 115 degree line, while (-4, 8) lies at 116.6 degrees, outside it.
  // (0, -0.1) lies at -90 degrees, below the -15 degree line.
  const RelayZone quad = Only("quad Q x=10 r=5 angle=90 dir=-15,115");
  for (const Point& p : std::vector<Point>{{{4.9, 9.9}, true},
                                           {{5.1, 1}, false},
                                           {{1, 10.1}, false},
                                           {{4.9, -1.2}, true},   // above the -15 degree line
                                           {{4.9, -1.4}, false},  // below it: tan 15 * 4.9 = 1.31
                                           {{-3, 6.6}, true},     // 114.4 degrees
                                           {{-3, 6.2}, false},    // 115.8 degrees
                                           {{-4, 8.7}, true},
                                           {{-4, 8}, false},
                                           {{0, -0.1}, false}})
    EXPECT_EQ(quad.Contains(p.z), p.inside) << p.z;

  // The outline goes round the same zone: its corners are the top right one, where the top
  // meets the 115 degree line, the origin, and where the -15 degree line meets the right side.
  const std::vector<std::complex<double>> corners = quad.Outline();
  // The 115 degree line reaches X 10 at R = 10 / tan 115 = -10 / tan 65, about -4.66. The -15
  // degree line meets R 5 at X = -5 tan 15, about -1.34.
  const std::complex<double> want[] = {
      {5, 10}, {-10 / std::tan(65 * M_PI / 180), 10}, {0, 0}, {5, -5 * std::tan(15 * M_PI / 180)}};
  for (const auto& w : want)
    EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&w](const std::complex<double>& c) {
      return std::abs(c - w) < 1e-9;
    })) << w;
  // Corners lie on the boundary, and Contains must count them as inside.
  for (const auto& c : corners) EXPECT_TRUE(quad.Contains(c)) << c;

  // Scaled into other ohms, the same points in those ohms.
  const RelayZone bigger = mho.Scaled(1.1);
  // Scaling by 1.1 moves the top of the circle from j10 to j11, so j10.9 falls inside and j11.1
  // outside.
  EXPECT_TRUE(bigger.Contains({0, 10.9}));
  EXPECT_FALSE(bigger.Contains({0, 11.1}));
}

TEST(RelayZones, FilesAreReadWithinTheirLimits) {
  TempDir dir;
  ZoneSet set;
  const std::string good = dir.File("good.zones");
  std::ofstream(good) << "side secondary\nmho Z1 reach=8 angle=75\n";
  // An empty message means the file was read and the set filled.
  EXPECT_EQ(ReadZonesFile(good, set), "");
  EXPECT_TRUE(set.secondary);
  ASSERT_EQ(set.zones.size(), 1u);

  const std::string bad = dir.File("bad.zones");
  std::ofstream(bad) << "mho Z1 reach=8 angle=75\nmho Z2 angle=75\n";
  const std::string message = ReadZonesFile(bad, set);
  // On failure the message starts with the file path and a colon, and then names the parser's
  // line.
  EXPECT_EQ(message.rfind(bad + ":", 0), 0u) << message;
  EXPECT_NE(message.find("line 2: "), std::string::npos) << message;
  // The refused file leaves the set holding the one zone from the good file.
  EXPECT_EQ(set.zones.size(), 1u) << "the set stays as it was";

  const std::string big = dir.File("big.zones");
  // A file over the size limit is refused even though it holds only comment characters.
  std::ofstream(big) << std::string(kMaxZonesFileBytes + 10, '#');
  EXPECT_NE(ReadZonesFile(big, set).find("not a zones file"), std::string::npos);
  EXPECT_NE(ReadZonesFile(dir.File("none.zones"), set).find("no such file"), std::string::npos);
  // A directory cannot be read as a zones file. Only a non-empty message is required, with no
  // fixed wording.
  EXPECT_NE(ReadZonesFile(dir.path(), set), "");
}
