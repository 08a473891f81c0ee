// The R-X diagram against the two-source network generator: the trajectory of a bolted fault
// ends where the network puts the loop impedance (on the line at the fault's fraction), the
// frame shows it on equal scales and leaves the far load impedance out, the zones are drawn in
// the diagram's ohms; and the SVG canvas writes what is drawn on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "analysis/GeneratedLine.h"
#include "analysis/Location.h"
#include "analysis/SampledPlan.h"
#include "print/RxDiagram.h"
#include "print/SvgCanvas.h"
#include "recgen/FaultNetwork.h"

using namespace tavlon;
using namespace tavlon::analysis;

namespace {

using Z = std::complex<double>;

using tavlon::test::LineOf;

int LoopIndex(const std::string& name) {
  for (size_t k = 0; k < AllLoops().size(); ++k)
    if (AllLoops()[k].Name() == name) return static_cast<int>(k);
  ADD_FAILURE() << "no loop " << name;
  return 0;
}

// The middle of a loop's points over the last cycle before the first pole opens: where the
// trajectory of the fault ends.
Z FaultEnd(const RxDiagram& d, int loop, double firstPoleOpenMs) {
  std::vector<double> r, x;
  for (size_t i = 0; i < d.track.timesMs.size(); ++i) {
    const double t = d.track.timesMs[i];
    if (t < firstPoleOpenMs - d.cycleMs / 2 || t > firstPoleOpenMs - 1) continue;
    const size_t k = static_cast<size_t>(loop);
    if (!std::isfinite(d.track.r[k][i])) continue;
    r.push_back(d.track.r[k][i]);
    x.push_back(d.track.x[k][i]);
  }
  if (r.empty()) return {NAN, NAN};
  std::sort(r.begin(), r.end());
  std::sort(x.begin(), x.end());
  return {r[r.size() / 2], x[x.size() / 2]};
}

struct Generated {
  gen::FaultCase fault;
  gen::ExpectedAnswers want;
  RecordInput record;
  AnalysisResult analysis;
  LineData line;
  LocationResult location;
};

std::unique_ptr<Generated> Generate(gen::FaultType type, double distance) {
  auto g = std::make_unique<Generated>();
  g->fault.type = type;
  g->fault.distance = distance;
  g->fault.faultResistance = 0.01;
  // Without the decaying offset the one-cycle phasors settle on the fault's values at once.
  g->fault.dcOffset = false;
  g->want = gen::Expected(g->fault, gen::LineEnd::S);
  g->record = Sampled(gen::FaultRecordPlan(g->fault, gen::LineEnd::S));
  g->analysis = Analyze(g->record);
  g->line = LineOf(g->fault);
  g->location = Locate(Terminal{&g->record, &g->analysis, false}, g->line);
  return g;
}

RxDiagram DiagramOf(const Generated& g, bool withLine, const ZoneSet* zones = nullptr) {
  RxSource source;
  source.record = &g.record;
  source.analysis = &g.analysis;
  source.line = withLine ? &g.line : nullptr;
  source.zones = zones;
  source.location = withLine ? &g.location : nullptr;
  double from = 0, to = 0;
  RxEventSpan(g.analysis, 0, from, to);
  return BuildRxDiagram(source, from, to, 0);
}

double FirstPoleOpen(const gen::ExpectedAnswers& want) {
  double first = INFINITY;
  for (double t : want.poleOpenMs)
    if (std::isfinite(t)) first = std::min(first, t);
  return first;
}

}  // namespace

TEST(RxDiagram, BoltedFaultEndsOnTheLineAtItsDistance) {
  struct Case {
    gen::FaultType type;
    double distance;
  };
  for (const Case& c : {Case{gen::FaultType::AG, 0.3}, Case{gen::FaultType::BC, 0.7},
                        Case{gen::FaultType::ABC, 0.5}, Case{gen::FaultType::CG, 0.9}}) {
    const auto g = Generate(c.type, c.distance);
    const std::string what =
        std::string(gen::FaultTypeName(c.type)) + " at " + std::to_string(c.distance);
    ASSERT_EQ(g->analysis.events.size(), 1u) << what;
    const RxDiagram d = DiagramOf(*g, true);
    ASSERT_TRUE(d.hasLine) << what;
    const Z z1 = g->fault.line.Z1();
    EXPECT_NEAR(std::abs(d.line - z1), 0, 1e-9 * std::abs(z1)) << what;

    // The loop the network says the relay measures the fault in is drawn strong, and its
    // trajectory ends at the network's loop impedance: the line's at the fault's fraction.
    const int loop = LoopIndex(g->want.loop.Name());
    EXPECT_TRUE(d.faulted[static_cast<size_t>(loop)]) << what;
    const Z end = FaultEnd(d, loop, FirstPoleOpen(g->want));
    EXPECT_LT(std::abs(end - g->want.apparentImpedance), 0.01 * std::abs(z1)) << what << " " << end;
    EXPECT_LT(std::abs(end - c.distance * z1), 0.01 * std::abs(z1)) << what << " " << end;

    // On the picture: one scale on both axes, the line long enough to read, the end of the
    // trajectory on the line's pixels at the fraction, the load before the fault outside.
    const RxFrame f = FitRxFrame(d, 50, 20, 850, 620);
    EXPECT_NEAR((f.right - f.left) / (f.rMax - f.rMin), f.pixelsPerOhm, 1e-9 * f.pixelsPerOhm);
    EXPECT_NEAR((f.bottom - f.top) / (f.xMax - f.xMin), f.pixelsPerOhm, 1e-9 * f.pixelsPerOhm);
    EXPECT_TRUE(f.Inside(0) && f.Inside(z1) && f.Inside(end)) << what;
    EXPECT_GT(std::abs(z1) * f.pixelsPerOhm, 0.4 * 600) << what;
    const double x0 = f.X(0), y0 = f.Y(0), x1 = f.X(z1.real()), y1 = f.Y(z1.imag());
    const double px = f.X(end.real()), py = f.Y(end.imag());
    const double along = std::hypot(x1 - x0, y1 - y0);
    EXPECT_LT(std::hypot(px - (x0 + c.distance * (x1 - x0)), py - (y0 + c.distance * (y1 - y0))),
              0.01 * along + 1)
        << what;
    const Z load = gen::LoopImpedance(g->want.solution.prefaultS, g->want.loop,
                                      g->want.solution.residualFactor);
    EXPECT_GT(std::abs(load), 3 * std::abs(z1)) << what;
    EXPECT_FALSE(f.Inside(load)) << what << " load " << load;
    EXPECT_TRUE(f.clipped) << what;
  }
}

// Without line data the trajectories are still there, the earth loops uncompensated: the AG
// loop ends at the network's V/I of phase A, and the frame is fitted to the fault alone.
TEST(RxDiagram, WithoutLineDataTheEarthLoopsAreUncompensated) {
  const auto g = Generate(gen::FaultType::AG, 0.4);
  const RxDiagram d = DiagramOf(*g, false);
  EXPECT_FALSE(d.hasLine);
  EXPECT_TRUE(std::any_of(d.notes.begin(), d.notes.end(), [](const std::string& n) {
    return n.find("No line data") != std::string::npos;
  }));
  const int loop = LoopIndex("AG");
  const Z end = FaultEnd(d, loop, FirstPoleOpen(g->want));
  const Z plain = gen::LoopImpedance(g->want.solution.faultS, gen::Loop{0, -1}, 0.0);
  const Z compensated = g->want.apparentImpedance;
  EXPECT_LT(std::abs(end - plain), 0.01 * std::abs(plain)) << end << " " << plain;
  EXPECT_GT(std::abs(plain - compensated), 0.05 * std::abs(plain)) << "the test tells them apart";
  const RxFrame f = FitRxFrame(d, 0, 0, 600, 600);
  EXPECT_TRUE(f.Inside(end));
  EXPECT_GT(std::abs(end) * f.pixelsPerOhm, 0.3 * 600) << "the fault point is not lost in a corner";
}

// Zones given in secondary ohms are drawn in the primary ohms of the line through the record's
// transformer ratios (110 kV / 100 V and 1000 A / 1 A: 1.1 primary ohm a secondary ohm): a
// first zone at 80 % of the line holds a fault at 70 % and not one at 90 %, which the second
// zone at 120 % holds.
TEST(RxDiagram, ZonesInTheRelaysOhmsHoldTheFaultsTheyShould) {
  const gen::FaultCase plain;
  const Z z1 = plain.line.Z1();
  const double angle = std::arg(z1) * 180 / M_PI;
  ZoneSet zones;
  const std::string text =
      "side secondary\nmho Z1 reach=" + std::to_string(0.8 * std::abs(z1) / 1.1) +
      " angle=" + std::to_string(angle) + "\nquad Z2 x=" + std::to_string(1.2 * z1.imag() / 1.1) +
      " r=" + std::to_string(0.3 * std::abs(z1) / 1.1) + " angle=" + std::to_string(angle) +
      " dir=-15,115\n";
  ASSERT_TRUE(ParseZones(text, zones).empty()) << text;
  for (double distance : {0.7, 0.9}) {
    const auto g = Generate(gen::FaultType::AG, distance);
    const RxDiagram d = DiagramOf(*g, true, &zones);
    ASSERT_EQ(d.zones.size(), 2u);
    EXPECT_NEAR(d.zones[0].reach, 0.8 * std::abs(z1), 1e-3);
    const Z fault = g->want.apparentImpedance;
    EXPECT_EQ(d.zones[0].Contains(fault), distance < 0.8) << distance;
    EXPECT_TRUE(d.zones[1].Contains(fault)) << distance;
    // The frame holds the zones whole.
    const RxFrame f = FitRxFrame(d, 0, 0, 700, 500);
    for (const auto& zone : d.zones)
      for (const Z& p : zone.Outline(32)) EXPECT_TRUE(f.Inside(p)) << zone.name << " " << p;
  }
}

// The picture as SVG: the caption, the axes' titles, the zones' names, the loops' names; a
// path for every trajectory drawn, all of it inside the clip of the plane.
TEST(RxDiagram, PaintsThroughTheCanvas) {
  const auto g = Generate(gen::FaultType::AG, 0.3);
  ZoneSet zones;
  ASSERT_TRUE(ParseZones("mho Z1 reach=20 angle=80\n", zones).empty());
  RxDiagram d = DiagramOf(*g, true, &zones);
  d.markerMs = d.inceptionMs + 40;
  SvgCanvas svg(900, 650, {SvgFont{}, SvgFont{}, SvgFont{}});
  PaintRxDiagram(svg, d, 0, 0, 900, 650);
  const std::string doc = svg.Document();
  for (const std::string& text :
       {RxCaption(d), std::string("R (\xCE\xA9, primary)"), std::string("X (\xCE\xA9, primary)"),
        std::string(">Z1<"), std::string("AG  "), std::string("Fault located at")})
    EXPECT_NE(doc.find(text), std::string::npos) << text;
  EXPECT_NE(doc.find("stroke=\"#C80000\""), std::string::npos) << "the AG trajectory in red";
  EXPECT_NE(doc.find("<clipPath"), std::string::npos);
  EXPECT_EQ(doc.rfind("</svg>\n"), doc.size() - 7);
}

TEST(SvgCanvas, WritesWhatIsDrawnEscaped) {
  SvgCanvas svg(200, 100, {SvgFont{}, SvgFont{}, SvgFont{"Serif", 14, 11, true}});
  svg.SetPen(TCanvasPen{0x0000FF, 2, TPenStyle::Dot});
  svg.Translate(10, 20);
  svg.MoveTo(0, 0);
  svg.LineTo(30, 0);
  svg.LineTo(30, 40);  // one path for the connected lines
  svg.IntersectClip(0, 0, 50, 50);
  svg.SetFont(TCanvasFont::Bold);
  svg.SetBrushColor(0x00FF00);
  svg.TextOut(5, 5, "a<b & \"c\" \x01\xFF");
  const std::string doc = svg.Document();
  EXPECT_NE(doc.find("d=\"M10 20 L40 20 L40 60\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("stroke=\"#FF0000\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("stroke-dasharray"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<clipPath id=\"c0\"><rect x=\"10\" y=\"20\" width=\"50\" height=\"50\"/>"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find(">a&lt;b &amp; &quot;c&quot;  \xEF\xBF\xBD</text>"), std::string::npos) << doc;
  EXPECT_NE(doc.find("font-weight=\"bold\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("fill=\"#00FF00\""), std::string::npos) << doc;
}
