/*
 * Builds, fits and paints an R-X impedance diagram of one stretch of a disturbance record.
 * BuildRxDiagram collects the six loops' impedance tracks for a time span, the line, the chosen
 * fault event (its faulted loops and a located or estimated fault impedance) and relay zones
 * rescaled to the diagram's ohm side. FitRxFrame turns that content into an equal-scale ohm window
 * over a pixel rectangle. PaintRxDiagram lays out title, legend, plot and notes, fits the frame
 * once or twice so that the notes get room, then draws grid, zones, line, trajectories, time dots,
 * fault cross, labels and marker rings, in that order. PlanePen clips every segment to the frame
 * before it reaches the canvas.
 */
#include "print/RxDiagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "print/TextWrap.h"
#include "support/ExceptionW.h"
#include "support/FormatSettings.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

using analysis::Role;
using Point = std::complex<double>;

constexpr TCanvasColor kBlack = 0x000000;
constexpr TCanvasColor kWhite = 0xFFFFFF;
constexpr TCanvasColor kGrid = 0xE4E4E4;
constexpr TCanvasColor kAxis = 0x909090;
constexpr TCanvasColor kFrame = 0x606060;
constexpr TCanvasColor kNoteColor = 0x303030;
// AG, BG, CG in the phase colours of the substation drawings (A red, B green, C blue); the
// phase loops in colours of their own.
constexpr TCanvasColor kLoopColor[6] = {0x0000C8, 0x00A000, 0xC80000, 0x0080F0, 0x909000, 0xA000A0};
// Zones take these colours by index modulo 4, so a fifth zone repeats the first zone's colour.
constexpr TCanvasColor kZoneColor[4] = {0x205080, 0x505050, 0x805020, 0x007878};

// A point counts only when both parts are finite; trajectories break at other points and the
// fitting skips them.
bool Finite(Point z) {
  return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// A result made only of '-', '0' and '.' loses its minus, so -0.04 at one decimal prints as "0.0",
// not "-0.0"; the dot is then swapped for the locale's decimal separator.
std::string Decimal(double v, int decimals) {
  std::string s = PontFloatToStrF(v, TFloatFormat::ffFixed, 15, decimals);
  if (s.find_first_not_of("-0.") == std::string::npos) s.erase(0, s[0] == '-');
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s[dot] = FormatSettings().DecimalSeparator;
  return s;
}

// Ohms with the decimals their size deserves.
std::string Ohms(double v) {
  // E.g. 8 gives "8.000", 12.3 gives "12.30", 150.27 gives "150.3", 1234.5 gives four digits and
  // no decimals.
  const double a = std::abs(v);
  return Decimal(v, a < 10 ? 3 : a < 100 ? 2 : a < 1000 ? 1 : 0);
}

// One decimal below a second, none above: 12.34 gives "12.3"; 1500 gives "1500".
std::string Ms(double v) {
  return Decimal(v, std::abs(v) < 1000 ? 1 : 0);
}

// "12.34 + j45.67"
std::string Complex(Point z) {
  return Ohms(z.real()) + (z.imag() < 0 ? " - j" : " + j") + Ohms(std::abs(z.imag()));
}

// "160.3 Ω ∠ 11.9°"
std::string Polar(Point z) {
  // The angle comes from std::arg in radians, turned into degrees with one decimal.
  return Ohms(std::abs(z)) + " \xCE\xA9 \xE2\x88\xA0 " +
         Decimal(std::arg(z) * 180 / std::numbers::pi, 1) + "\xC2\xB0";
}

// The least of 1, 2, 2.5, 5 times a power of ten that is at least v.
double NiceAtLeast(double v, bool quarter = false) {
  // Zero, negative, NaN and infinite inputs give 1. Example: v = 3.2 gives p = 1; 1 and 2 fall
  // short, so 5; with quarter, 2.3 gives 2.5. The 1e-9 slack keeps a v already on a step (say
  // 2.0000000001 from rounding) from jumping to the next one.
  if (!(v > 0) || !std::isfinite(v)) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m == 2.5 && !quarter) continue;
    if (m * p >= v * (1 - 1e-9)) return m * p;
  }
  return 10 * p;
}

// The value a loop has at a time: the grid sample nearest to it, when the time lies on the
// track.
Point ValueAt(const analysis::LoopTrack& t, int loop, double ms) {
  // Needs timesMs sorted ascending (lower_bound) and each r[loop] and x[loop] as long as it. Times
  // more than one mean step outside the track give kNone on both parts.
  const std::vector<double>& times = t.timesMs;
  if (times.empty() || !std::isfinite(ms)) return {RxDiagram::kNone, RxDiagram::kNone};
  const double step = times.size() > 1 ? (times.back() - times.front()) / (times.size() - 1) : 1;
  if (ms < times.front() - step || ms > times.back() + step)
    return {RxDiagram::kNone, RxDiagram::kNone};
  const auto it = std::lower_bound(times.begin(), times.end(), ms);
  size_t i = static_cast<size_t>(it - times.begin());
  // Picks the nearer neighbour; an exact tie goes to the later sample. Example: times 0, 1, 2 and
  // ms 1.4: lower_bound gives 2, but 0.4 < 0.6, so sample 1.
  if (i == times.size() || (i > 0 && ms - times[i - 1] < times[i] - ms)) --i;
  return {t.r[static_cast<size_t>(loop)][i], t.x[static_cast<size_t>(loop)][i]};
}

// The points of a loop from `from` to `to` ms.
std::vector<Point> Points(const analysis::LoopTrack& t, int loop, double from, double to) {
  // Both ends inclusive; non-finite samples are dropped without a gap, so the result suits
  // statistics, not drawing.
  std::vector<Point> p;
  for (size_t i = 0; i < t.timesMs.size(); ++i) {
    if (t.timesMs[i] < from || t.timesMs[i] > to) continue;
    const Point z{t.r[static_cast<size_t>(loop)][i], t.x[static_cast<size_t>(loop)][i]};
    if (Finite(z)) p.push_back(z);
  }
  return p;
}

// Takes the vector by value because nth_element reorders it. Nearest rank with rounding: 11 values
// and q = 0.1 give k = round(1.0) = 1, the second smallest; q = 0.9 gives k = 9. Empty gives
// kNone.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return RxDiagram::kNone;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// The box starts as the single point 0 + j0, so the origin always lies in it.
struct Box {
  double rMin = 0, rMax = 0, xMin = 0, xMax = 0;
  void Add(Point z) {
    if (!Finite(z)) return;
    rMin = std::min(rMin, z.real());
    rMax = std::max(rMax, z.real());
    xMin = std::min(xMin, z.imag());
    xMax = std::max(xMax, z.imag());
  }
  // The middle 80 % of the points in either direction: a transient's spikes stay out.
  bool AddMiddle(const std::vector<Point>& p) {
    // The 10th and 90th percentiles are taken for R and X apart, so the corners added need not be
    // real points. Returns false on no points so callers learn whether anything was added.
    if (p.empty()) return false;
    std::vector<double> r, x;
    for (Point z : p) {
      r.push_back(z.real());
      x.push_back(z.imag());
    }
    Add({Percentile(r, 0.1), Percentile(x, 0.1)});
    Add({Percentile(r, 0.9), Percentile(x, 0.9)});
    return true;
  }
};

// The steady part of the fault: from a cycle after inception (when the one-cycle phasors see
// nothing but the fault) to clearing; half a cycle on either side of a fault shorter than that.
void FaultPart(const RxDiagram& d, double& from, double& to) {
  // Example with 20 ms cycles, inception 100 and clearing 110: from 120 and to 110 fall short of 5
  // ms, so from becomes 110 and to 120. No finite clearing uses the diagram's end; the negated
  // test also catches NaN.
  from = d.inceptionMs + d.cycleMs;
  to = std::isfinite(d.clearingMs) ? d.clearingMs : d.toMs;
  if (!(to - from >= d.cycleMs / 4)) {
    from = d.inceptionMs + d.cycleMs / 2;
    to = std::max(to, from) + d.cycleMs / 2;
  }
}

// The ohms of the side the record's voltages are on, with the ratios that turn secondary ohms
// into primary ones (NaN when the record does not give them).
bool VoltagesSecondary(const analysis::RecordInput& record, const analysis::Roles& roles) {
  // True only when the voltage role has a channel in range and its primary/secondary flag is 'S'
  // or 's'; any other case counts as primary.
  const auto& c = roles.channel[static_cast<size_t>(Role::VA)];
  if (!c || *c < 0 || static_cast<size_t>(*c) >= record.analog.size()) return false;
  const char ps = record.analog[static_cast<size_t>(*c)].ps;
  return ps == 'S' || ps == 's';
}

// Secondary ohms times v / i give primary ohms, since Z = V / I. Example: a VT of 1000 and a CT of
// 400 give 2.5 primary ohms per secondary ohm.
double PrimaryPerSecondaryOhm(const analysis::RecordInput& record, const analysis::Roles& roles) {
  auto ratio = [&](Role role) {
    const auto& c = roles.channel[static_cast<size_t>(role)];
    if (!c || *c < 0 || static_cast<size_t>(*c) >= record.analog.size()) return RxDiagram::kNone;
    const analysis::AnalogInput& a = record.analog[static_cast<size_t>(*c)];
    return a.primary > 0 && a.secondary > 0 ? a.primary / a.secondary : RxDiagram::kNone;
  };
  const double v = ratio(Role::VA), i = ratio(Role::IA);
  // Ratios of one to one are what a recorder writes when it was told none.
  if (!(v > 0) || !(i > 0) || (v == 1 && i == 1)) return RxDiagram::kNone;
  // Also kNone when either ratio is missing or not positive.
  return v / i;
}

// Liang-Barsky: the part of the segment a-b inside the rectangle; false when none is.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double l, double t, double r,
                 double b) {
  double t0 = 0, t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  // p and q hold, for the left, right, top and bottom edges, the rate along the segment and the
  // distance inside.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - l, r - ax, ay - t, b - ay};
  for (int k = 0; k < 4; ++k) {
    // A zero rate means the segment runs parallel to that edge: entirely outside when q < 0, else
    // that edge cannot cut it.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    // Entering edges (p < 0) raise t0, leaving ones lower t1; once t0 passes t1 nothing is left.
    const double u = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, u);
    else
      t1 = std::min(t1, u);
    if (t0 > t1) return false;
  }
  // The new start is kept aside because the new end must still be computed from the old ax, ay.
  const double x0 = ax + t0 * dx, y0 = ay + t0 * dy;
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax = x0;
  ay = y0;
  return true;
}

// Clamped to ±1e8 first so that far-off ohm values become ints without overflowing.
int Round(double v) {
  return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8)));
}

// Draws polylines in ohms inside a frame: each segment cut to the frame (and a little more,
// so that lines meet its edge), points that land on one pixel drawn once.
class PlanePen {
 public:
  // Keeps references to the canvas and the frame, which must outlive the pen.
  PlanePen(TCanvas& c, const RxFrame& f) : c_(c), f_(f) {}
  void Start() { have_ = false; }
  // A non-finite point ends the polyline, so gaps in a track are not bridged.
  void To(Point z) {
    if (!Finite(z)) {
      have_ = false;
      return;
    }
    const double x = f_.X(z.real()), y = f_.Y(z.imag());
    if (have_) Segment(lastX_, lastY_, x, y);
    lastX_ = x;
    lastY_ = y;
    have_ = true;
  }
  void Line(Point a, Point b) {
    Start();
    To(a);
    To(b);
  }
  // Closes the outline by going back to its first point.
  void Polygon(const std::vector<Point>& p) {
    Start();
    for (Point z : p) To(z);
    if (!p.empty()) To(p.front());
  }

 private:
  void Segment(double ax, double ay, double bx, double by) {
    // The clip box reaches 2 px past the frame so that lines end under the frame's edge; the
    // canvas's own clip cuts the rest. A segment wholly outside forces a MoveTo on the next one.
    if (!ClipSegment(ax, ay, bx, by, f_.left - 2, f_.top - 2, f_.right + 2, f_.bottom + 2)) {
      drawnTo_ = false;
      return;
    }
    const int x0 = Round(ax), y0 = Round(ay), x1 = Round(bx), y1 = Round(by);
    // While the pen already stands on the start pixel, no MoveTo is issued, so a polyline stays
    // one stroke.
    if (!drawnTo_ || x0 != penX_ || y0 != penY_) c_.MoveTo(x0, y0);
    // A segment that starts and ends on one pixel draws nothing, so dense samples are not
    // repainted.
    if (x1 != x0 || y1 != y0) c_.LineTo(x1, y1);
    penX_ = x1;
    penY_ = y1;
    drawnTo_ = true;
  }
  TCanvas& c_;
  const RxFrame& f_;
  bool have_ = false, drawnTo_ = false;
  double lastX_ = 0, lastY_ = 0;
  int penX_ = 0, penY_ = 0;
};

struct Rect {
  int left, top, right, bottom;
  bool Meets(const Rect& o) const {
    // Strict comparisons: rectangles that only touch edges do not meet.
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

constexpr char kOhm[] = "\xCE\xA9";
constexpr char kDegree[] = "\xC2\xB0";

// "Z1: mho 8.000 Ω, 75°", "Z2: quad X 12.00 Ω, R 6.000 Ω"
std::string ZoneText(const analysis::RelayZone& z) {
  // Any shape other than mho is written as a quadrilateral with reactance and resistance reach.
  if (z.shape == analysis::ZoneShape::Mho)
    return z.name + ": mho " + Ohms(z.reach) + " " + kOhm + ", " + Decimal(z.angle, 0) + kDegree;
  return z.name + ": " + Tr("quad") + " X " + Ohms(z.reactance) + " " + kOhm + ", R " +
         Ohms(z.resistance) + " " + kOhm;
}

}  // namespace

// Marks each of the six loops in AllLoops order as faulted or not for a fault type.
std::array<bool, 6> RxFaultedLoops(analysis::FaultType type) {
  std::array<bool, 6> loops{};
  const std::array<bool, 3> phases = analysis::FaultPhases(type);
  const bool earth = analysis::IsEarthed(type);
  const auto& all = analysis::AllLoops();
  for (size_t k = 0; k < all.size(); ++k) {
    const analysis::Loop& l = all[k];
    // A loop without a second phase is a phase-earth loop: faulted when the fault is earthed and
    // involves its phase. A phase-phase loop needs both phases, so a fault on B and C without
    // earth marks only the B-C loop.
    if (l.second < 0)
      loops[k] = earth && phases[static_cast<size_t>(l.first)];
    else
      loops[k] = phases[static_cast<size_t>(l.first)] && phases[static_cast<size_t>(l.second)];
  }
  return loops;
}

void RxEventSpan(const analysis::AnalysisResult& a, size_t index, double& fromMs, double& toMs) {
  // The cycle comes from the analysed frequency, with 50 Hz when that is missing or not positive.
  const double cycle = 1000.0 / (std::isfinite(a.usedHz) && a.usedHz > 0 ? a.usedHz : 50.0);
  if (index >= a.events.size()) {
    fromMs = toMs = RxDiagram::kNone;
    return;
  }
  const analysis::FaultEvent& e = a.events[index];
  // Example at 50 Hz, inception 100 ms, clearing 180 ms: 60 to 220 ms; without clearing, ten
  // cycles are assumed, giving 60 to 340 ms.
  fromMs = e.inceptionMs - 2 * cycle;
  toMs = (std::isfinite(e.clearingMs) ? e.clearingMs : e.inceptionMs + 10 * cycle) + 2 * cycle;
}

// Returns the event whose span holds ms or lies nearest to it, or -1 when no event has a finite
// span.
int RxEventAt(const analysis::AnalysisResult& a, double ms) {
  int best = -1;
  double distance = 0;
  for (size_t k = 0; k < a.events.size(); ++k) {
    double from = 0, to = 0;
    RxEventSpan(a, k, from, to);
    if (!std::isfinite(from) || !std::isfinite(to)) continue;
    // Distance is 0 inside a span, else the gap to its nearer end. A non-finite ms gives 0 to the
    // first event and 1 to the rest, so the first event with a finite span wins.
    const double d = !std::isfinite(ms) ? (k == 0 ? 0 : 1)
                     : ms < from        ? from - ms
                     : ms > to          ? ms - to
                                        : 0;
    // Strict less-than keeps the earlier event on equal distances.
    if (best < 0 || d < distance) {
      best = static_cast<int>(k);
      distance = d;
    }
  }
  return best;
}

RxDiagram BuildRxDiagram(const RxSource& s, double fromMs, double toMs, int event) {
  RxDiagram d;
  // Without a record or analysis only a note is returned; every other field keeps its default.
  if (!s.record || !s.analysis) {
    d.notes.push_back(Tr("No record."));
    return d;
  }
  const analysis::AnalysisResult& a = *s.analysis;
  d.cycleMs = 1000.0 / (std::isfinite(a.usedHz) && a.usedHz > 0 ? a.usedHz : 50.0);
  if (!s.record->timesMs.empty()) {
    if (!std::isfinite(fromMs)) fromMs = s.record->timesMs.front();
    if (!std::isfinite(toMs)) toMs = s.record->timesMs.back();
  }
  // Long spans keep their start and lose their end.
  if (toMs - fromMs > kRxLongestSpanMs) {
    toMs = fromMs + kRxLongestSpanMs;
    d.notes.push_back(FormatMessageText(Tr("The span is cut to its first %s s."),
                                        {Decimal(kRxLongestSpanMs / 1000, 0)}));
  }
  d.fromMs = fromMs;
  d.toMs = toMs;

  analysis::LineData line;
  // Line data is taken only when CheckLine has no complaint about it.
  const bool haveLine = s.line && analysis::CheckLine(*s.line).empty();
  if (haveLine) {
    line = *s.line;
  } else {
    // No line: the earth loops uncompensated (kL = 0), in the ohms of the voltages' side.
    line.secondary = VoltagesSecondary(*s.record, a.roles);
    d.notes.push_back(
        Tr("No line data: the line is not drawn and the earth loops are not compensated "
           "(kL = 0)."));
  }
  d.secondary = line.secondary;
  // reverseCurrent goes to the loop calculation with the record and its analysis.
  const analysis::Terminal end{s.record, s.analysis, s.reverseCurrent};
  d.track = analysis::LoopImpedances(end, line, fromMs, toMs);
  for (const std::string& n : d.track.notes) d.notes.push_back(n);
  if (haveLine) {
    d.hasLine = true;
    d.line = line.Z1();
    d.lineKm = line.LengthKm();
    d.lineName = line.name;
  }

  // event is 0-based here but stored 1-based, so d.event 0 means no event; the caption and the
  // fitting test d.event > 0.
  if (event >= 0 && static_cast<size_t>(event) < a.events.size()) {
    const analysis::FaultEvent& e = a.events[static_cast<size_t>(event)];
    d.event = event + 1;
    d.faultType = analysis::FaultTypeName(e.type);
    d.inceptionMs = e.inceptionMs;
    d.clearingMs = e.clearingMs;
    d.faulted = RxFaultedLoops(e.type);
    // When several location entries name this event, the last one wins.
    if (s.location)
      for (const analysis::EventLocation& at : s.location->events)
        if (at.event == static_cast<size_t>(event)) {
          d.faultFraction = at.fraction;
          d.faultKm = at.distanceKm;
          d.faultLoop = at.loop;
          d.faultImpedance = at.loopImpedance;
        }
    // Stops at the first faulted loop that has points in the fault part, taking the median R and X
    // as the fault impedance.
    if (!Finite(d.faultImpedance)) {
      // Not located: the middle of the first faulted loop's points while the fault lasts.
      double from = 0, to = 0;
      FaultPart(d, from, to);
      for (size_t k = 0; k < 6 && !Finite(d.faultImpedance); ++k) {
        if (!d.faulted[k]) continue;
        const std::vector<Point> p = Points(d.track, static_cast<int>(k), from, to);
        if (p.empty()) continue;
        std::vector<double> r, x;
        for (Point z : p) {
          r.push_back(z.real());
          x.push_back(z.imag());
        }
        d.faultImpedance = {Percentile(r, 0.5), Percentile(x, 0.5)};
        d.faultLoop = analysis::AllLoops()[k].Name();
      }
    }
  }

  if (s.zones && !s.zones->zones.empty()) {
    double k = 1;
    // Zones already on the diagram's side keep k = 1.
    if (s.zones->secondary != d.secondary) {
      const double ratio = PrimaryPerSecondaryOhm(*s.record, a.roles);
      // Secondary zones onto a primary diagram are multiplied by the primary-per-secondary ratio,
      // primary zones onto a secondary diagram divided by it.
      if (ratio > 0)
        k = s.zones->secondary ? ratio : 1 / ratio;
      else
        d.notes.push_back(FormatMessageText(
            Tr("The zones are in %s ohms, the diagram in %s ohms, and the record gives no "
               "transformer ratios: the zones are drawn as given."),
            {s.zones->secondary ? Tr("secondary") : Tr("primary"),
             d.secondary ? Tr("secondary") : Tr("primary")}));
    }
    for (const analysis::RelayZone& z : s.zones->zones) d.zones.push_back(z.Scaled(k));
  }
  return d;
}

RxFrame FitRxFrame(const RxDiagram& d, int left, int top, int right, int bottom) {
  RxFrame f;
  f.left = left;
  f.top = top;
  // A rectangle at least one pixel each way keeps the scale division below from dividing by zero.
  f.right = std::max(right, left + 1);
  f.bottom = std::max(bottom, top + 1);
  Box b;  // the origin is always in
  bool content = false;
  // content notes whether line or zones fix the view; it decides the 1.5-times room and the
  // fallback below.
  if (d.hasLine && Finite(d.line)) {
    b.Add(d.line);
    content = true;
  }
  for (const analysis::RelayZone& z : d.zones) {
    for (Point p : z.Outline(48)) b.Add(p);
    content = true;
  }
  bool fault = false;
  // Only faulted and shown loops count, and only during the fault part, with spikes dropped by
  // AddMiddle.
  if (d.event > 0 && std::isfinite(d.inceptionMs)) {
    double from = 0, to = 0;
    FaultPart(d, from, to);
    for (size_t k = 0; k < 6; ++k)
      if (d.faulted[k] && d.shown[k])
        fault = b.AddMiddle(Points(d.track, static_cast<int>(k), from, to)) || fault;
    if (Finite(d.faultImpedance)) {
      b.Add(d.faultImpedance);
      // With nothing else to go by, room beyond the fault for the way in and out of it.
      if (!content) b.Add(1.5 * d.faultImpedance);
    }
  }
  // The fallback uses the middle 80 % of every shown loop over the whole span.
  if (!content && !fault) {
    // Nothing else to go by: where the loops usually are (the load, mostly).
    for (size_t k = 0; k < 6; ++k)
      if (d.shown[k]) b.AddMiddle(Points(d.track, static_cast<int>(k), d.fromMs, d.toMs));
  }
  // Example: R from 0 to 10 and X from 0 to 8 give size 10; the lows become min(0, -1.5) - 0.6 =
  // -2.1 and the highs 10.6 and 8.6.
  double size = std::max(b.rMax - b.rMin, b.xMax - b.xMin);
  if (!(size > 1e-9) || !std::isfinite(size)) size = 1;
  // Some of the reverse direction always shows, and a margin all round.
  b.rMin = std::min(b.rMin, -0.15 * size) - 0.06 * size;
  b.xMin = std::min(b.xMin, -0.15 * size) - 0.06 * size;
  b.rMax += 0.06 * size;
  b.xMax += 0.06 * size;
  const double w = f.right - f.left, h = f.bottom - f.top;
  // The smaller scale of the two axes, so one ohm has the same length in R and X and circles stay
  // round. With 500 by 400 px and the example above: min(500 / 12.7, 400 / 10.7) is about 37.4 px
  // per ohm.
  f.pixelsPerOhm = std::min(w / (b.rMax - b.rMin), h / (b.xMax - b.xMin));
  // Whatever the scale leaves over on an axis is shared equally by both sides, which centres the
  // content; in the example R gains about 0.34 ohm at each end.
  const double spareR = w / f.pixelsPerOhm - (b.rMax - b.rMin);
  const double spareX = h / f.pixelsPerOhm - (b.xMax - b.xMin);
  f.rMin = b.rMin - spareR / 2;
  f.rMax = b.rMax + spareR / 2;
  f.xMin = b.xMin - spareX / 2;
  f.xMax = b.xMax + spareX / 2;
  // Grid step: a tenth of the larger range rounded up to 1, 2 or 5 times a power of ten; about
  // 13.4 ohms gives 2.
  f.step = NiceAtLeast(std::max(f.rMax - f.rMin, f.xMax - f.xMin) / 10);
  // Counts samples of shown loops over the whole span that lie outside the frame; clipped drives
  // the clipping note.
  for (size_t k = 0; k < 6; ++k) {
    if (!d.shown[k]) continue;
    for (Point z : Points(d.track, static_cast<int>(k), d.fromMs, d.toMs))
      if (!f.Inside(z)) ++f.outside;
  }
  f.clipped = f.outside > 0;
  return f;
}

std::string RxCaption(const RxDiagram& d) {
  std::string span;
  if (std::isfinite(d.fromMs) && std::isfinite(d.toMs))
    span = FormatMessageText(Tr("%s ms to %s ms"), {Ms(d.fromMs), Ms(d.toMs)});
  if (d.event > 0)
    return FormatMessageText(Tr("R-X diagram of event %s (%s), %s"),
                             {std::to_string(d.event), d.faultType, span});
  return FormatMessageText(Tr("R-X diagram, %s"), {span});
}

void PaintRxDiagram(TCanvas& c, const RxDiagram& d, int left, int top, int width, int height,
                    const RxPaintOptions& options) {
  const TCanvasStateSaver saver(c);
  const TCanvasScope scope(c);
  const double u = options.unit > 0 ? options.unit : 1;
  // u scales all sizes given in screen pixels, e.g. when printing; U never goes below one device
  // pixel.
  auto U = [u](double v) { return std::max(1, static_cast<int>(std::lround(v * u))); };
  // The saver and scope declared above undo this clip, the colours and the fonts when painting
  // ends.
  c.IntersectClip(left, top, left + width, top + height);
  c.SetBrushColor(kWhite);
  c.SetFontColor(kBlack);
  const int right = left + width, bottom = top + height;

  // The title.
  int y = top + U(2);
  if (options.title) {
    c.SetFont(TCanvasFont::Bold);
    c.TextOut(left + U(4), y, RxCaption(d));
    y += c.TextHeight("Hp") + U(4);
  }

  // The legend's texts: each loop with its value at the marker, the line, the fault, zones.
  c.SetFont(TCanvasFont::ValueBox);
  const int smallH = c.TextHeight("Hp");
  const auto& loops = analysis::AllLoops();
  const bool marker = std::isfinite(d.markerMs);
  std::vector<std::string> loopTexts;
  for (size_t k = 0; k < 6; ++k) {
    std::string t = loops[k].Name();
    if (marker) {
      const Point z = ValueAt(d.track, static_cast<int>(k), d.markerMs);
      t += "  " + (Finite(z) ? Complex(z) : std::string("-"));
    }
    loopTexts.push_back(t);
  }
  const std::string side = d.secondary ? Tr("secondary") : Tr("primary");
  const std::string unitText = std::string(kOhm) + ", " + side;
  const std::string legendHead =
      marker ? FormatMessageText(Tr("At %s ms (R + jX, %s):"), {Ms(d.markerMs), unitText})
             : FormatMessageText(Tr("Loops (%s):"), {unitText});
  std::vector<std::pair<std::string, TCanvasColor>> extra;  // below the loops
  if (d.hasLine) {
    std::string t =
        FormatMessageText(Tr("Line %s km: %s"), {Decimal(d.lineKm, 1), Complex(d.line)});
    extra.emplace_back(t, kBlack);
  }
  if (std::isfinite(d.faultKm))
    extra.emplace_back(
        FormatMessageText(Tr("Fault located at %s km (%s %%)"),
                          {Decimal(d.faultKm, 2), Decimal(d.faultFraction * 100, 1)}),
        kBlack);
  if (Finite(d.faultImpedance))
    extra.emplace_back("\xC3\x97 " + FormatMessageText(Tr("fault impedance %s: %s"),
                                                       {d.faultLoop, Complex(d.faultImpedance)}),
                       kBlack);
  for (size_t k = 0; k < d.zones.size(); ++k)
    extra.emplace_back(ZoneText(d.zones[k]), kZoneColor[k % 4]);
  if (!d.zones.empty() && Finite(d.faultImpedance)) {
    std::string in;
    for (const analysis::RelayZone& z : d.zones)
      if (z.Contains(d.faultImpedance)) in += (in.empty() ? "" : ", ") + z.name;
    extra.emplace_back(in.empty() ? Tr("The fault impedance lies in no zone.")
                                  : FormatMessageText(Tr("The fault impedance lies in %s."), {in}),
                       kBlack);
  }
  const int swatch = U(18);
  int legendW = c.TextWidth(legendHead);
  for (const std::string& t : loopTexts)
    legendW = std::max(legendW, swatch + U(6) + c.TextWidth(t));
  for (const auto& [t, colour] : extra) legendW = std::max(legendW, c.TextWidth(t));
  // The legend takes its widest text plus a little, but never more than a third of the width.
  legendW = std::min(legendW + U(8), width / 3);

  // The notes below, wrapped to the whole width.
  std::vector<std::string> notes = d.notes;
  c.SetFont(TCanvasFont::Normal);
  const int textH = c.TextHeight("Hp");

  // Axes' texts and the plot's rectangle.
  const std::string rTitle = "R (" + unitText + ")";
  const std::string xTitle = "X (" + unitText + ")";
  const int tickW = c.TextWidth("-0000.0");
  // Room left of the plot for tick labels as wide as "-0000.0".
  const int plotLeft = left + tickW + U(8);
  const int plotTop = y + textH + U(2);
  // Room right of the plot for the legend.
  const int plotRight = right - legendW - U(12);
  // Room for the notes: measured once the frame is known (the clipping note depends on it),
  // so a first guess of three lines, then the frame again if more are needed.
  c.SetFont(TCanvasFont::ValueBox);
  // The clipping note depends on the frame, so the notes are wrapped anew for each fitted frame.
  auto notesOf = [&](const RxFrame& f) {
    std::vector<std::string> all = notes;
    if (f.clipped) {
      // Where the load lay before the fault: the first point of the strongest loop.
      std::string where;
      for (size_t loop = 0; loop < 6 && where.empty(); ++loop) {
        // With an event only faulted loops are considered; the first one whose first point before
        // inception (or the end) falls outside the frame names the load point.
        if (!d.shown[loop] || (d.event > 0 && !d.faulted[loop])) continue;
        const std::vector<Point> p = Points(d.track, static_cast<int>(loop), d.fromMs,
                                            std::isfinite(d.inceptionMs) ? d.inceptionMs : d.toMs);
        if (!p.empty() && !f.Inside(p.front())) where = loops[loop].Name() + " " + Polar(p.front());
      }
      all.push_back(where.empty()
                        ? Tr("Points beyond the frame are cut off at its edge.")
                        : FormatMessageText(Tr("Points beyond the frame are cut off at its edge; "
                                               "before the fault (load) %s."),
                                            {where}));
    }
    std::vector<std::string> lines;
    for (const std::string& n : all)
      for (const std::string& l : WrapText(c, "- " + n, width - U(8))) lines.push_back(l);
    return lines;
  };
  const int bottomRoom = 2 * textH + U(6);
  // First guess: three note lines; the frame is fitted again, once, with the measured height when
  // that differs.
  int notesH = 3 * smallH;
  RxFrame f = FitRxFrame(d, plotLeft, plotTop, plotRight, bottom - notesH - bottomRoom);
  std::vector<std::string> noteLines = notesOf(f);
  if (static_cast<int>(noteLines.size()) * smallH != notesH) {
    notesH = static_cast<int>(noteLines.size()) * smallH;
    f = FitRxFrame(d, plotLeft, plotTop, plotRight, bottom - notesH - bottomRoom);
    noteLines = notesOf(f);
  }

  // The grid, the axes and the ticks.
  c.SetFont(TCanvasFont::Normal);
  // Grid lines start at the first multiple of the step at or above each axis's lower bound, so
  // zero always lies on one.
  const double first = std::ceil(f.rMin / f.step), firstX = std::ceil(f.xMin / f.step);
  c.SetPen(TCanvasPen{kGrid, 1, TPenStyle::Solid});
  for (double k = first; k * f.step <= f.rMax; ++k) {
    const int x = Round(f.X(k * f.step));
    c.MoveTo(x, f.top);
    c.LineTo(x, f.bottom);
  }
  for (double k = firstX; k * f.step <= f.xMax; ++k) {
    const int yy = Round(f.Y(k * f.step));
    c.MoveTo(f.left, yy);
    c.LineTo(f.right, yy);
  }
  c.SetPen(TCanvasPen{kAxis, U(1), TPenStyle::Solid});
  c.MoveTo(Round(f.X(0)), f.top);
  c.LineTo(Round(f.X(0)), f.bottom);
  c.MoveTo(f.left, Round(f.Y(0)));
  c.LineTo(f.right, Round(f.Y(0)));
  // Tick labels with the decimals of the grid's step, no closer than their own width.
  const int tickDecimals =
      std::clamp(static_cast<int>(std::ceil(-std::log10(f.step) - 1e-9)), 0, 6);
  // Decimals follow the step: 2 gives 0, 0.5 gives 1, 0.05 gives 2, clamped to 0..6.
  auto tickText = [tickDecimals](double v) { return Decimal(v, tickDecimals); };
  const int stepPx = static_cast<int>(f.step * f.pixelsPerOhm);
  // Only every n-th R line (up to 20) gets a label, so that labels as wide as ten steps below zero
  // do not crowd.
  int every = 1;
  while (every < 20 && stepPx * every < c.TextWidth(tickText(-f.step * 10)) + U(6)) ++every;
  for (double k = first; k * f.step <= f.rMax; ++k) {
    // Labels go on multiples of every counted from R = 0; for negative k the remainder is still 0
    // on those multiples.
    if (static_cast<long>(k) % every != 0) continue;
    const std::string t = tickText(k * f.step);
    const int x = Round(f.X(k * f.step)) - c.TextWidth(t) / 2;
    // Labels that would reach past the left edge or far into the legend are left out.
    if (x < left || x + c.TextWidth(t) > plotRight + U(10)) continue;
    c.TextOut(x, f.bottom + U(3), t);
  }
  // On the X axis only the text height needs the room.
  int everyX = 1;
  while (everyX < 20 && stepPx * everyX < textH + U(2)) ++everyX;
  for (double k = firstX; k * f.step <= f.xMax; ++k) {
    if (static_cast<long>(k) % everyX != 0) continue;
    const std::string t = tickText(k * f.step);
    c.TextOut(f.left - U(4) - c.TextWidth(t), Round(f.Y(k * f.step)) - textH / 2, t);
  }
  c.TextOut(f.right - c.TextWidth(rTitle), f.bottom + U(3) + textH, rTitle);
  c.TextOut(f.left, f.top - textH - U(1), xTitle);

  {
    const TCanvasScope inside(c);
    // The plane's drawing is clipped to the frame, one pixel larger so that its right and bottom
    // lines stay inside.
    c.IntersectClip(f.left, f.top, f.right + 1, f.bottom + 1);
    PlanePen pen(c, f);
    // Names on the plane (zones, the line's marks): written over the trajectories at the end,
    // their places kept free of the time labels.
    struct Label {
      int x, y;
      std::string text;
      TCanvasColor colour;
    };
    std::vector<Label> labels;
    std::vector<Rect> placed;
    // Labels are only collected here and written last, over the trajectories; their rectangles are
    // kept free of the time labels.
    auto note = [&c, &placed, &labels](int x, int y, const std::string& t) {
      labels.push_back(Label{x, y, t, c.FontColor()});
      placed.push_back(Rect{x, y, x + c.TextWidth(t), y + c.TextHeight(t)});
    };

    // The zones, each with its name at its top.
    c.SetFont(TCanvasFont::ValueBox);
    for (size_t k = 0; k < d.zones.size(); ++k) {
      const std::vector<Point> outline = d.zones[k].Outline(180);
      c.SetPen(TCanvasPen{kZoneColor[k % 4], U(1.5), TPenStyle::Solid});
      pen.Polygon(outline);
      // The zone's name goes just above its highest outline point, held inside the frame.
      Point topmost = outline.empty() ? Point{} : outline.front();
      for (Point p : outline)
        if (p.imag() > topmost.imag()) topmost = p;
      c.SetFontColor(kZoneColor[k % 4]);
      const int tx = Round(f.X(topmost.real())) + U(3);
      const int ty = Round(f.Y(topmost.imag())) - smallH - U(1);
      note(std::clamp(tx, f.left + U(2), f.right - c.TextWidth(d.zones[k].name) - U(2)),
           std::clamp(ty, f.top + U(2), f.bottom - smallH), d.zones[k].name);
    }
    c.SetFontColor(kBlack);

    // The line: a segment from the origin with a tick every tenth, and the located fault.
    if (d.hasLine && Finite(d.line) && std::abs(d.line) > 0) {
      c.SetPen(TCanvasPen{kBlack, U(2.5), TPenStyle::Solid});
      pen.Line({0, 0}, d.line);
      // along is the line's unit direction; multiplying by j turns it a quarter turn, giving the
      // across direction for ticks.
      const Point along = d.line / std::abs(d.line);
      const Point across = along * Point(0, 1);
      c.SetPen(TCanvasPen{kBlack, U(1), TPenStyle::Solid});
      // A tick's half length in ohms that makes 4 units on the page at the frame's scale.
      const double tick = U(4) / f.pixelsPerOhm;
      for (int k = 1; k <= 10; ++k) {
        const Point p = d.line * (k / 10.0);
        // Ticks at 50 % and 100 % are twice as long.
        const double len = k % 5 == 0 ? 2 * tick : tick;
        pen.Line(p - across * len, p + across * len);
      }
      c.SetFont(TCanvasFont::ValueBox);
      for (int k : {5, 10}) {
        const Point p = d.line * (k / 10.0) + across * (-3 * tick);
        const std::string t = std::to_string(k * 10) + " %";
        note(Round(f.X(p.real())), Round(f.Y(p.imag())) - smallH / 2, t);
      }
      // The located fault gets a thicker, longer mark and its distance in km on the other side of
      // the line.
      if (std::isfinite(d.faultFraction)) {
        const Point p = d.line * d.faultFraction;
        c.SetPen(TCanvasPen{kBlack, U(3), TPenStyle::Solid});
        pen.Line(p - across * (2.5 * tick), p + across * (2.5 * tick));
        const std::string t = Decimal(d.faultKm, 1) + " km";
        const Point at = p + across * (3.5 * tick);
        note(Round(f.X(at.real())) - c.TextWidth(t), Round(f.Y(at.imag())) - smallH / 2, t);
      }
    }

    // The trajectories: the loops of the fault last, on top, and strong.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t k = 0; k < 6; ++k) {
        // Two passes: loops of the fault are drawn in the second, so they lie over the others, and
        // thicker.
        if (!d.shown[k] || d.faulted[k] != (pass == 1)) continue;
        c.SetPen(TCanvasPen{kLoopColor[k], d.faulted[k] ? U(2.5) : U(1), TPenStyle::Solid});
        pen.Start();
        for (size_t i = 0; i < d.track.timesMs.size(); ++i)
          pen.To({d.track.r[k][i], d.track.x[k][i]});
      }

    // Time dots on the trajectories, a label on every few of the fault's (or the first) loop.
    const double span = d.toMs - d.fromMs;
    if (std::isfinite(span) && span > 0 && !d.track.timesMs.empty()) {
      // Example with a 200 ms span: 200 / 60 is about 3.3, rounded up to 5 ms dots; span / 16 =
      // 12.5, reached by 4 dots, so labels every 20 ms. Dots never come closer than 1 ms.
      const double dot = std::max(NiceAtLeast(span / 60, true), 1.0);
      // 100 stays when even 100 dots are shorter than a sixteenth of the span.
      long labelEvery = 100;  // dots
      for (long m : {1, 2, 4, 5, 10, 20, 50, 100})
        if (dot * static_cast<double>(m) >= span / 16) {
          labelEvery = m;
          break;
        }
      // Whole milliseconds when the labels fall on them.
      const bool wholeMs = std::abs(dot * static_cast<double>(labelEvery) -
                                    std::round(dot * static_cast<double>(labelEvery))) < 1e-9;
      // The fault's cross keeps its place too.
      if (Finite(d.faultImpedance) && f.Inside(d.faultImpedance)) {
        // The cross's square is reserved so that time labels avoid it.
        const int x = Round(f.X(d.faultImpedance.real())), yy = Round(f.Y(d.faultImpedance.imag()));
        placed.push_back(Rect{x - U(7), yy - U(7), x + U(7), yy + U(7)});
      }
      // Only one loop carries time labels: the first shown faulted loop, or with no event the
      // first shown loop.
      int labelled = -1;
      for (size_t k = 0; k < 6 && labelled < 0; ++k)
        if (d.shown[k] && (d.event == 0 || d.faulted[k])) labelled = static_cast<int>(k);
      c.SetFont(TCanvasFont::ValueBox);
      for (size_t k = 0; k < 6; ++k) {
        if (!d.shown[k]) continue;
        const int size = d.faulted[k] ? U(4) : U(3);
        c.SetBrushColor(kLoopColor[k]);
        for (long n = static_cast<long>(std::ceil(d.fromMs / dot));
             static_cast<double>(n) * dot <= d.toMs; ++n) {
          // Dot times are whole multiples of dot, so dots of all loops mark the same instants and
          // labels fall on multiples of dot times labelEvery.
          const double t = static_cast<double>(n) * dot;
          const Point z = ValueAt(d.track, static_cast<int>(k), t);
          if (!Finite(z) || !f.Inside(z)) continue;
          const int x = Round(f.X(z.real())), yy = Round(f.Y(z.imag()));
          // A square of size pixels centred on the sample, filled with the loop's colour.
          c.FillRect(x - size / 2, yy - size / 2, x - size / 2 + size, yy - size / 2 + size);
          if (static_cast<int>(k) != labelled) continue;
          if (n % labelEvery != 0) continue;
          const std::string text = (wholeMs ? Decimal(t, 0) : Ms(t)) + " ms";
          // Above right of the dot, else above left, below right, below left; left out where
          // none of these is free (the labels of a loop standing still pile up).
          const int w = c.TextWidth(text), gap = U(4);
          // Four places are tried in order: above right, above left, below right, below left of
          // the dot.
          const Rect tries[4] = {{x + gap, yy - smallH - gap / 2, x + gap + w, yy - gap / 2},
                                 {x - gap - w, yy - smallH - gap / 2, x - gap, yy - gap / 2},
                                 {x + gap, yy + gap / 2, x + gap + w, yy + gap / 2 + smallH},
                                 {x - gap - w, yy + gap / 2, x - gap, yy + gap / 2 + smallH}};
          const Rect* free = nullptr;
          for (const Rect& r : tries) {
            const bool inPlane =
                r.left >= f.left && r.right <= f.right && r.top >= f.top && r.bottom <= f.bottom;
            if (inPlane && std::none_of(placed.begin(), placed.end(),
                                        [&r](const Rect& o) { return o.Meets(r); })) {
              free = &r;
              break;
            }
          }
          // A place must lie fully inside the frame and clear of every label, reserved square and
          // earlier time label.
          if (!free) continue;
          const Rect r = *free;
          placed.push_back(r);
          c.SetBrushColor(kWhite);
          c.SetFontColor(kLoopColor[k]);
          c.TextOut(r.left, r.top, text);
          c.SetBrushColor(kLoopColor[k]);
        }
      }
      c.SetBrushColor(kWhite);
      c.SetFontColor(kBlack);
      // Appended after the legend was measured but before it is drawn, so the dot spacing still
      // shows in the legend.
      extra.emplace_back(FormatMessageText(Tr("Dots every %s ms"), {Ms(dot)}), kBlack);
    }

    // The fault impedance: a cross.
    if (Finite(d.faultImpedance) && f.Inside(d.faultImpedance)) {
      const int x = Round(f.X(d.faultImpedance.real())), yy = Round(f.Y(d.faultImpedance.imag()));
      const int s = U(6);
      c.SetPen(TCanvasPen{kBlack, U(2), TPenStyle::Solid});
      c.MoveTo(x - s, yy - s);
      c.LineTo(x + s + 1, yy + s + 1);
      c.MoveTo(x - s, yy + s);
      c.LineTo(x + s + 1, yy - s - 1);
    }

    c.SetFont(TCanvasFont::ValueBox);
    c.SetBrushColor(kWhite);
    // Names are written last so that no trajectory covers them.
    for (const Label& l : labels) {
      c.SetFontColor(l.colour);
      c.TextOut(l.x, l.y, l.text);
    }
    c.SetFontColor(kBlack);

    // The point at the right marker: a ring round each loop's value.
    if (marker) {
      for (size_t k = 0; k < 6; ++k) {
        if (!d.shown[k]) continue;
        const Point z = ValueAt(d.track, static_cast<int>(k), d.markerMs);
        if (!Finite(z) || !f.Inside(z)) continue;
        // Rings on faulted loops are larger and black; others take the loop's colour.
        const double radius = (d.faulted[k] ? 8 : 5) * u;
        c.SetPen(TCanvasPen{d.faulted[k] ? kBlack : kLoopColor[k], U(2), TPenStyle::Solid});
        const double cx = f.X(z.real()), cy = f.Y(z.imag());
        // A 24-sided polygon stands for the circle; the sine is subtracted because canvas y grows
        // downward.
        for (int s = 0; s <= 24; ++s) {
          const double ang = 2 * std::numbers::pi * s / 24;
          const int px = Round(cx + radius * std::cos(ang)),
                    py = Round(cy - radius * std::sin(ang));
          if (s == 0)
            c.MoveTo(px, py);
          else
            c.LineTo(px, py);
        }
      }
    }
  }
  // The frame is drawn after the inner clip has ended, so it is not cut.
  c.SetPen(TCanvasPen{kFrame, U(1), TPenStyle::Solid});
  c.Frame(f.left, f.top, f.right, f.bottom);

  // The legend beside the plot.
  c.SetFont(TCanvasFont::ValueBox);
  c.SetBrushColor(kWhite);
  const int lx = f.right + U(12);
  int ly = f.top;
  const int rowH = smallH + U(2);
  c.SetFontColor(kBlack);
  c.TextOutClipped(lx, ly, right, ly + rowH, lx, ly, legendHead);
  ly += rowH + U(2);
  for (size_t k = 0; k < 6; ++k) {
    if (!d.shown[k]) continue;
    c.SetPen(TCanvasPen{kLoopColor[k], d.faulted[k] ? U(2.5) : U(1), TPenStyle::Solid});
    c.MoveTo(lx, ly + smallH / 2);
    c.LineTo(lx + swatch, ly + smallH / 2);
    c.SetFontColor(kLoopColor[k]);
    c.TextOutClipped(lx, ly, right, ly + rowH, lx + swatch + U(6), ly, loopTexts[k]);
    ly += rowH;
  }
  ly += U(6);
  for (const auto& [t, colour] : extra) {
    // Rows that would run below the notes' top are dropped with the rest of the list.
    if (ly + rowH > f.bottom + bottomRoom) break;
    c.SetFontColor(colour);
    c.TextOutClipped(lx, ly, right, ly + rowH, lx, ly, t);
    ly += rowH;
  }

  // The notes.
  c.SetFontColor(kNoteColor);
  // Notes start below the axis titles; lines that do not fit above the bottom are left out.
  int ny = f.bottom + bottomRoom;
  for (const std::string& l : noteLines) {
    if (ny + smallH > bottom) break;
    c.TextOut(left + U(4), ny, l);
    ny += smallH;
  }
}

}  // namespace tavlon
