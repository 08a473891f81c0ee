#include "analysis/Derived.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "analysis/Phasors.h"

namespace tavlon::analysis {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr int kMaxOrder = 50;
// Below this a one-cycle window holds too little of the wave to measure anything in it.
constexpr double kMinPerCycle = 4;
// The running sums are summed afresh this often, so that rounding cannot pile up.
constexpr size_t kResum = 4096;
// A fundamental this far below the window's RMS is rounding, not a phasor with an angle.
constexpr double kNothing = 1e-9;

enum class Param { None, Order, Reference, Loop };

struct KindInfo {
  DerivedKind kind;
  std::string_view text;
  int channels;
  Param param;
  int most = 0;  // more channels it may take; 0: exactly `channels`
};

constexpr KindInfo kKinds[] = {
    {DerivedKind::Rms, "rms", 1, Param::None},
    {DerivedKind::Magnitude, "mag", 1, Param::None},
    {DerivedKind::Angle, "angle", 1, Param::Reference},
    {DerivedKind::Harmonic, "h", 1, Param::Order},
    {DerivedKind::HarmonicPercent, "hpct", 1, Param::Order},
    {DerivedKind::Thd, "thd", 1, Param::None},
    {DerivedKind::Zero, "seq0", 3, Param::None},
    {DerivedKind::Positive, "seq1", 3, Param::None},
    {DerivedKind::Negative, "seq2", 3, Param::None},
    {DerivedKind::ZeroAngle, "seq0angle", 3, Param::None},
    {DerivedKind::NegativeAngle, "seq2angle", 3, Param::None},
    {DerivedKind::Unbalance, "unb", 3, Param::None},
    {DerivedKind::Active, "p", 2, Param::None},
    {DerivedKind::Reactive, "q", 2, Param::None},
    {DerivedKind::Apparent, "s", 2, Param::None},
    {DerivedKind::PowerFactor, "pf", 2, Param::None},
    {DerivedKind::Active3, "p3", 6, Param::None},
    {DerivedKind::Reactive3, "q3", 6, Param::None},
    {DerivedKind::Apparent3, "s3", 6, Param::None},
    {DerivedKind::PowerFactor3, "pf3", 6, Param::None},
    {DerivedKind::Frequency, "freq", 1, Param::None},
    {DerivedKind::Rocof, "rocof", 1, Param::None},
    // Three phase voltages, three phase currents, and the residual current when it is measured.
    {DerivedKind::Resistance, "r", 6, Param::Loop, 7},
    {DerivedKind::Reactance, "x", 6, Param::Loop, 7},
    {DerivedKind::Impedance, "z", 6, Param::Loop, 7},
};

const KindInfo& InfoOf(DerivedKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Split(std::string_view s, char by) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = s.find(by);
    parts.push_back(Trimmed(s.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

bool ReadInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool SameKind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

// The loop a text names (any case; the phases of a phase loop in either order), -1 for none.
int LoopIndex(std::string_view text) {
  static constexpr std::string_view kLoops[9] = {"ag", "bg", "cg", "ab", "bc",
                                                 "ca", "ba", "cb", "ac"};
  for (int k = 0; k < 9; ++k)
    if (SameKind(text, kLoops[k])) return k < 6 ? k : k - 3;
  return -1;
}

// --- Units ---------------------------------------------------------------------------------------

// A voltage or current unit with its decimal prefix; base 0 for any other unit.
struct UnitScale {
  char base = 0;  // 'V' or 'A'
  double factor = 1;
};

UnitScale ReadUnit(std::string_view unit) {
  unit = Trimmed(unit);
  UnitScale u;
  if (unit.empty() || unit.size() > 2) return u;
  const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(unit.back())));
  if (last != 'V' && last != 'A') return u;
  if (unit.size() == 2) {
    switch (unit.front()) {
      case 'k':
      case 'K':
        u.factor = 1e3;
        break;
      case 'M':
        u.factor = 1e6;
        break;
      case 'm':
        u.factor = 1e-3;
        break;
      default:
        return u;
    }
  }
  u.base = last;
  return u;
}

// The letter of a sequence quantity: V for voltages, I for currents.
std::string Letter(const DerivedSource* s) {
  if (!s) return "X";
  const char base = ReadUnit(s->unit).base;
  return base == 'V' ? "V" : base == 'A' ? "I" : "X";
}

bool IsPower(DerivedKind k) {
  switch (k) {
    case DerivedKind::Active:
    case DerivedKind::Reactive:
    case DerivedKind::Apparent:
    case DerivedKind::Active3:
    case DerivedKind::Reactive3:
    case DerivedKind::Apparent3:
      return true;
    default:
      return false;
  }
}

bool IsAngle(DerivedKind k) {
  return k == DerivedKind::Angle || k == DerivedKind::ZeroAngle || k == DerivedKind::NegativeAngle;
}

std::string UnitOf(const DerivedRequest& request, const std::vector<DerivedSource>& sources) {
  switch (request.kind) {
    case DerivedKind::Rms:
    case DerivedKind::Magnitude:
    case DerivedKind::Harmonic:
    case DerivedKind::Zero:
    case DerivedKind::Positive:
    case DerivedKind::Negative:
      return sources.empty() ? std::string() : sources[0].unit;
    case DerivedKind::Angle:
    case DerivedKind::ZeroAngle:
    case DerivedKind::NegativeAngle:
      return "°";
    case DerivedKind::HarmonicPercent:
    case DerivedKind::Thd:
    case DerivedKind::Unbalance:
      return "%";
    case DerivedKind::Active:
    case DerivedKind::Active3:
      return "W";
    case DerivedKind::Reactive:
    case DerivedKind::Reactive3:
      return "var";
    case DerivedKind::Apparent:
    case DerivedKind::Apparent3:
      return "VA";
    case DerivedKind::PowerFactor:
    case DerivedKind::PowerFactor3:
      return std::string();
    case DerivedKind::Frequency:
      return "Hz";
    case DerivedKind::Rocof:
      return "Hz/s";
    case DerivedKind::Resistance:
    case DerivedKind::Reactance:
    case DerivedKind::Impedance:
      return "\u03a9";
  }
  return std::string();
}

// --- The grid the windows slide on ---------------------------------------------------------------

// Either the first source's own samples (evenly spaced, a whole number a cycle) or an even grid
// over its time span with a whole number of steps a cycle.
struct Grid {
  std::span<const double> times;  // the own samples; empty for a grid of its own
  double startMs = 0;
  double stepMs = 1;
  size_t count = 0;
  size_t perCycle = 0;

  bool Own() const { return !times.empty(); }
  double TimeOf(size_t g) const {
    return Own() ? times[g] : startMs + static_cast<double>(g) * stepMs;
  }
};

bool MakeGrid(std::span<const double> t, double frequency, Grid& grid, std::string& error) {
  const size_t n = t.size();
  const double cycleMs = 1000.0 / frequency;
  const double span = t[n - 1] - t[0];
  const double mean = span / static_cast<double>(n - 1);
  double worst = 0;
  for (size_t i = 0; i < n; ++i)
    worst = std::max(worst, std::abs(t[i] - (t[0] + static_cast<double>(i) * mean)));
  const bool even = worst <= 0.01 * mean;
  const double perCycle = cycleMs / mean;
  // A window a ten-thousandth short of a cycle moves an RMS by far less than it can show.
  if (even && std::abs(perCycle - std::round(perCycle)) <= 1e-4 * perCycle &&
      std::round(perCycle) >= kMinPerCycle) {
    grid.times = t;
    grid.startMs = t[0];
    grid.stepMs = mean;
    grid.count = n;
    grid.perCycle = static_cast<size_t>(std::lround(perCycle));
    return true;
  }
  // The finest rate that holds a fair share of the record decides the grid's step, so that a
  // short stretch at a high rate does not blow the grid up.
  double step = mean;
  if (!even) {
    std::vector<double> steps(n - 1);
    for (size_t i = 1; i < n; ++i) steps[i - 1] = t[i] - t[i - 1];
    auto at = steps.begin() + static_cast<long>(steps.size() / 100);
    std::nth_element(steps.begin(), at, steps.end());
    step = std::max(*at, span / (4.0 * static_cast<double>(n)));
  }
  const double fine = cycleMs / step;
  if (!(fine >= kMinPerCycle)) {
    error = "the record has " + std::to_string(fine) +
            " samples a cycle: too few for one-cycle windows (at least 4)";
    return false;
  }
  grid.perCycle = static_cast<size_t>(std::ceil(fine - 1e-6));
  grid.startMs = t[0];
  grid.stepMs = cycleMs / static_cast<double>(grid.perCycle);
  grid.count = static_cast<size_t>(std::floor(span / grid.stepMs + 1e-9)) + 1;
  return true;
}

// One source on the grid: its values, zero where a sample is not valid, and those places.
struct Signal {
  std::span<const double> x;
  std::vector<double> own;
  std::vector<uint8_t> bad;  // empty: none
};

bool Good(const DerivedSource& s, size_t i) {
  return std::isfinite(s.values[i]) && (s.valid.empty() || s.valid[i] != 0);
}

Signal OnGrid(const DerivedSource& s, const Grid& grid) {
  Signal out;
  const std::span<const double> t = s.timesMs;
  const size_t n = t.size();
  const bool same =
      grid.Own() && n == grid.count &&
      (t.data() == grid.times.data() || std::equal(t.begin(), t.end(), grid.times.begin()));
  if (same) {
    size_t first = 0;
    while (first < n && Good(s, first)) ++first;
    if (first == n) {
      out.x = s.values;
      return out;
    }
    out.own.assign(s.values.begin(), s.values.end());
    out.bad.assign(n, 0);
    for (size_t i = first; i < n; ++i)
      if (!Good(s, i)) {
        out.own[i] = 0;
        out.bad[i] = 1;
      }
    out.x = out.own;
    return out;
  }
  // The polynomial through the six nearest samples (a sine at 16 samples a cycle keeps its
  // amplitude to a few parts in a hundred thousand, where a cubic loses a thousandth); four or
  // two across an uneven stretch (a gap or a change of rate).
  out.own.assign(grid.count, 0.0);
  out.bad.assign(grid.count, 0);
  size_t j = 0;
  for (size_t g = 0; g < grid.count; ++g) {
    const double tg = grid.TimeOf(g);
    while (j + 1 < n && t[j + 1] <= tg) ++j;
    const double local = n > 1 ? t[std::min(j + 1, n - 1)] - t[std::min(j, n - 2)] : 1.0;
    const double tol = 1e-7 * local;
    if (n == 0 || tg < t[0] - tol || tg > t[n - 1] + tol) {
      out.bad[g] = 1;
      continue;
    }
    if (std::abs(tg - t[j]) <= tol || j + 1 >= n) {
      if (Good(s, j))
        out.own[g] = s.values[j];
      else
        out.bad[g] = 1;
      continue;
    }
    // At the ends the stencil stays whole and moves inwards.
    size_t used = 2, first = j;
    bool even = true;  // two nodes always are
    for (size_t points : {6, 4}) {
      if (n < points) continue;
      const size_t from = std::min(j + 1 >= points / 2 ? j + 1 - points / 2 : 0, n - points);
      double lo = std::numeric_limits<double>::infinity(), hi = 0;
      for (size_t k = from; k + 1 < from + points; ++k) {
        lo = std::min(lo, t[k + 1] - t[k]);
        hi = std::max(hi, t[k + 1] - t[k]);
      }
      if (hi <= 4 * lo) {
        used = points;
        first = from;
        even = hi - lo <= 1e-9 * hi;
        break;
      }
    }
    double w[6];
    const double h = (t[first + used - 1] - t[first]) / static_cast<double>(used - 1);
    if (even) {
      // Evenly spaced nodes: the denominators are the constants prod_(m != k) (k - m).
      static constexpr double kSix[6] = {-120, 24, -12, 12, -24, 120}, kFour[4] = {-6, 2, -2, 6},
                              kTwo[2] = {-1, 1};
      const double u = (tg - t[first]) / h;
      double before[7] = {1}, after[7] = {};
      after[used] = 1;
      for (size_t k = 0; k < used; ++k) before[k + 1] = before[k] * (u - static_cast<double>(k));
      for (size_t k = used; k-- > 0;) after[k] = after[k + 1] * (u - static_cast<double>(k));
      for (size_t k = 0; k < used; ++k)
        w[k] = before[k] * after[k + 1] / (used == 6 ? kSix[k] : used == 4 ? kFour[k] : kTwo[k]);
    } else {
      for (size_t k = 0; k < used; ++k) {
        double v = 1;
        for (size_t m = 0; m < used; ++m)
          if (m != k) v *= (tg - t[first + m]) / (t[first + k] - t[first + m]);
        w[k] = v;
      }
    }
    double v = 0;
    for (size_t k = 0; k < used; ++k) {
      if (!Good(s, first + k)) {
        out.bad[g] = 1;
        break;
      }
      v += w[k] * s.values[first + k];
    }
    if (!out.bad[g]) out.own[g] = v;
  }
  out.x = out.own;
  return out;
}

// Whether the window ending at each grid point spans a whole cycle of good samples of every
// signal.
std::vector<uint8_t> WindowOk(const std::vector<Signal>& signals, const Grid& grid) {
  std::vector<uint8_t> bad(grid.count, 0), ok(grid.count, 0);
  for (const Signal& s : signals)
    if (!s.bad.empty())
      for (size_t g = 0; g < grid.count; ++g) bad[g] |= s.bad[g];
  const size_t n = grid.perCycle;
  size_t inside = 0;
  for (size_t g = 0; g < grid.count; ++g) {
    inside += bad[g];
    if (g >= n) inside -= bad[g - n];
    ok[g] = g + 1 >= n && inside == 0;
  }
  return ok;
}

// --- The sliding one-cycle transform -------------------------------------------------------------

// Products and sizes by hand: std::complex's product and division guard against infinities in
// a library call on every sample, and these values are finite.
Phasor Times(Phasor a, Phasor b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
double Size(Phasor x) {
  return std::sqrt(std::norm(x));
}
const Phasor kTurn(-0.5, std::numbers::sqrt3 / 2), kTurnBack(-0.5, -std::numbers::sqrt3 / 2);

// Sums over the last perCycle samples of one signal: the DFT at the orders asked for (against
// a fixed reference, sample 0 of the grid, so that phasors of different signals compare) and
// the sum of squares. Each step adds the newest sample and drops the oldest.
class Slider {
 public:
  Slider(std::span<const double> x, size_t perCycle, std::vector<int> orders)
      : x_(x),
        n_(perCycle),
        orders_(std::move(orders)),
        cos_(perCycle),
        sin_(perCycle),
        re_(orders_.size(), 0.0),
        im_(orders_.size(), 0.0),
        at_(orders_.size(), 0) {
    for (size_t k = 0; k < n_; ++k) {
      const double a = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n_);
      cos_[k] = std::cos(a);
      sin_[k] = std::sin(a);
    }
  }

  // Moves the window to end at sample m; m runs 0, 1, 2, … in turn.
  void Step(size_t m) {
    if (m % kResum == kResum - 1 && m + 1 >= n_) {
      Resum(m);
      return;
    }
    const double add = x_[m];
    const double drop = m >= n_ ? x_[m - n_] : 0.0;
    // Sample m and sample m - n share their weight: order * n is whole turns.
    const double d = add - drop;
    for (size_t i = 0; i < orders_.size(); ++i) {
      re_[i] += d * cos_[at_[i]];
      im_[i] -= d * sin_[at_[i]];
      at_[i] += static_cast<size_t>(orders_[i]);
      if (at_[i] >= n_) at_[i] -= n_;
    }
    squares_ += add * add - drop * drop;
    // After a fall by orders of magnitude (a fault cleared) the sums would keep the rounding of
    // the large values: they are summed afresh at once.
    if (squares_ > peak_)
      peak_ = squares_;
    else if (squares_ < 1e-6 * peak_ && m + 1 >= n_)
      Resum(m);
  }

  // The RMS phasor of the i-th order asked for; order 0 gives the mean.
  Phasor Get(size_t i) const {
    const double n = static_cast<double>(n_);
    if (orders_[i] == 0) return {re_[i] / n, 0.0};
    return Phasor(re_[i], im_[i]) * (std::numbers::sqrt2 / n);
  }
  double Rms() const { return std::sqrt(std::max(0.0, squares_ / static_cast<double>(n_))); }

 private:
  void Resum(size_t m) {
    const size_t lo = m + 1 - n_;
    squares_ = 0;
    for (size_t k = lo; k <= m; ++k) squares_ += x_[k] * x_[k];
    peak_ = squares_;
    for (size_t i = 0; i < orders_.size(); ++i) {
      const size_t order = static_cast<size_t>(orders_[i]);
      double re = 0, im = 0;
      size_t at = (order * (lo % n_)) % n_;
      for (size_t k = lo; k <= m; ++k) {
        re += x_[k] * cos_[at];
        im -= x_[k] * sin_[at];
        at += order;
        if (at >= n_) at -= n_;
      }
      re_[i] = re;
      im_[i] = im;
      at_[i] = at;
    }
  }

  std::span<const double> x_;
  size_t n_;
  std::vector<int> orders_;
  std::vector<double> cos_, sin_;
  std::vector<double> re_, im_;
  std::vector<size_t> at_;  // (order * next sample) mod n
  double squares_ = 0;
  double peak_ = 0;  // the largest sum of squares since the last fresh sum
};

// Asks the caller's progress function now and then whether to go on; once it said no, every
// loop that asks stops.
class Ticker {
 public:
  explicit Ticker(const std::function<bool(double)>& progress) : progress_(progress) {}
  bool Go(size_t done, size_t total) {
    if (stopped_) return false;
    if (progress_ && done % kTick == 0 &&
        !progress_(static_cast<double>(done) / static_cast<double>(total)))
      stopped_ = true;
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  static constexpr size_t kTick = size_t{1} << 16;
  const std::function<bool(double)>& progress_;
  bool stopped_ = false;
};

template <class Value>
std::vector<double> Sweep(Ticker& tick, std::vector<Slider>& sliders, const Grid& grid,
                          const std::vector<uint8_t>& ok, Value value) {
  std::vector<double> out(grid.count, kNaN);
  for (size_t g = 0; g < grid.count; ++g) {
    if (!tick.Go(g, grid.count)) break;
    for (Slider& s : sliders) s.Step(g);
    if (ok[g]) out[g] = value();
  }
  return out;
}

// Angles in degrees made continuous: each differs from the one before by less than half a
// turn; a stretch that is not valid starts afresh.
void Unwrap(std::vector<double>& v) {
  double rawBefore = kNaN, before = kNaN;
  for (double& a : v) {
    if (!std::isfinite(a)) {
      rawBefore = before = kNaN;
      continue;
    }
    const double raw = a;
    if (std::isfinite(before)) {
      double d = raw - rawBefore;
      d -= 360.0 * std::round(d / 360.0);
      a = before + d;
    }
    rawBefore = raw;
    before = a;
  }
}

double AngleOf(Phasor x, Phasor reference, double floor) {
  if (!(Size(x) > floor) || !(Size(reference) > floor)) return kNaN;
  return std::arg(Times(x, std::conj(reference))) * kDegrees;
}

// --- Frequency -----------------------------------------------------------------------------------

// The signal with its bad samples bridged by straight lines (for the crossing filter, which
// must not see steps), in `own` when there are any; empty when no sample is good.
std::span<const double> Bridged(const Signal& s, std::vector<double>& own) {
  if (s.bad.empty()) return s.x;
  own.assign(s.x.begin(), s.x.end());
  const size_t n = own.size();
  size_t last = n;
  for (size_t i = 0; i < n; ++i) {
    if (s.bad[i]) continue;
    if (last == n) {
      std::fill(own.begin(), own.begin() + static_cast<long>(i), own[i]);
    } else {
      for (size_t k = last + 1; k < i; ++k)
        own[k] = own[last] + (own[i] - own[last]) * static_cast<double>(k - last) /
                                 static_cast<double>(i - last);
    }
    last = i;
  }
  if (last == n) return {};
  std::fill(own.begin() + static_cast<long>(last) + 1, own.end(), own[last]);
  return own;
}

// The times (grid indices, fractional) at which the fundamental of x crosses zero, both ways.
// The fundamental is x through the symmetric one-cycle cosine filter
//   y[m] = (2/N) sum_k x[m-k] cos(w (k - (N-1)/2)),  k = 0 … N-1,
// which removes an offset and every harmonic and, being symmetric, delays every frequency by
// the same (N-1)/2 samples: a crossing moved back by that is where the signal crossed, also
// while the frequency changes. The sum is the sliding transform turned to sample m's time.
// Hysteresis at a quarter of the amplitude keeps noise from adding crossings; stretches below
// a tenth of the usual amplitude (a dead line) give none, and each such stretch starts a new
// run (runs[i] tells crossing i's).
void Crossings(Ticker& tick, std::span<const double> x, size_t n, std::vector<double>& at,
               std::vector<int>& runs) {
  const size_t count = x.size();
  if (count < n + 3) return;
  const double w = 2 * std::numbers::pi / static_cast<double>(n);
  const double centre = 0.5 * static_cast<double>(n - 1);
  // The usual amplitude: the median over whole cycles, each summed once.
  std::vector<Phasor> wave(n);
  for (size_t k = 0; k < n; ++k) wave[k] = std::polar(1.0, -w * static_cast<double>(k));
  std::vector<double> levels;
  double power = 0;
  for (size_t from = 0; from + n <= count; from += n) {
    Phasor sum = 0;
    for (size_t k = 0; k < n; ++k) {
      sum += x[from + k] * wave[k];
      power += x[from + k] * x[from + k];
    }
    levels.push_back(2 * Size(sum) / static_cast<double>(n));
  }
  std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2),
                   levels.end());
  const double typical = levels[levels.size() / 2];
  // A constant leaves a fundamental of rounding only: it crosses nothing.
  const double whole = static_cast<double>(levels.size() * n);
  if (!(typical > 1e-6 * std::sqrt(power / whole))) return;

  // The turn to sample m's time depends on m mod n only.
  std::vector<Phasor> turn(n);
  for (size_t k = 0; k < n; ++k)
    turn[k] = std::numbers::sqrt2 * std::polar(1.0, w * (static_cast<double>(k) - centre));
  // y and the amplitude of the last four samples, at index mod 4: a sample is judged once the
  // one after it is known, which its crossing's cubic reaches.
  double y[4] = {}, amp[4] = {};
  int state = 0, run = 0;
  double candidate = kNaN;
  auto judge = [&](size_t m, bool next) {
    if (amp[m & 3] < 0.1 * typical) {
      if (state != 0) ++run;
      state = 0;
      candidate = kNaN;
      return;
    }
    const double a = y[(m - 1) & 3], b = y[m & 3];
    if ((a < 0) != (b < 0) && a != b) {
      // The root of the cubic through y[m-2 … m+1] between m-1 and m, from the straight
      // line's; the straight line's at the ends.
      double u = a / (a - b);
      if (m >= n + 1 && next) {
        const double p[4] = {y[(m - 2) & 3], a, b, y[(m + 1) & 3]};
        const double nodes[4] = {-1, 0, 1, 2};
        for (int it = 0; it < 4; ++it) {
          double value = 0, slope = 0;
          for (int k = 0; k < 4; ++k) {
            double l = 1, dl = 0;
            for (int j = 0; j < 4; ++j) {
              if (j == k) continue;
              const double f = (u - nodes[j]) / (nodes[k] - nodes[j]);
              dl = dl * f + l / (nodes[k] - nodes[j]);
              l *= f;
            }
            value += p[k] * l;
            slope += p[k] * dl;
          }
          if (!(slope != 0)) break;
          u = std::clamp(u - value / slope, 0.0, 1.0);
        }
      }
      candidate = static_cast<double>(m - 1) + u - centre;
    }
    const double h = 0.25 * amp[m & 3];
    const int now = b > h ? 1 : b < -h ? -1 : 0;
    if (now == 0) return;
    if (state == -now && std::isfinite(candidate)) {
      at.push_back(candidate);
      runs.push_back(run);
    }
    state = now;
    candidate = kNaN;
  };
  Slider slider(x, n, {1});
  for (size_t m = 0, k = 0; m < count; ++m, k = k + 1 == n ? 0 : k + 1) {
    if (!tick.Go(m, count)) return;
    slider.Step(m);
    if (m + 1 < n) continue;
    const Phasor p = slider.Get(0);
    y[m & 3] = Times(p, turn[k]).real();
    amp[m & 3] = std::numbers::sqrt2 * Size(p);
    if (m >= n + 1) judge(m - 1, true);
  }
  judge(count - 1, false);
}

std::vector<double> FrequencyOnGrid(Ticker& tick, const Signal& s, const Grid& grid,
                                    const std::vector<uint8_t>& ok) {
  std::vector<double> out(grid.count, kNaN);
  std::vector<double> own;
  const std::span<const double> x = Bridged(s, own);
  if (x.empty()) return out;
  std::vector<double> at;
  std::vector<int> runs;
  Crossings(tick, x, grid.perCycle, at, runs);
  // Each full period between crossings of one run gives a frequency at its middle; a mean over
  // a cycle of them, at the mean of their times, smooths without bending a ramp.
  const double n = static_cast<double>(grid.perCycle);
  struct Point {
    double index, hz;
  };
  std::vector<Point> raw, track;
  for (size_t i = 0; i + 2 < at.size(); ++i) {
    if (runs[i] != runs[i + 2]) continue;
    const double period = at[i + 2] - at[i], half = at[i + 1] - at[i];
    if (period < 0.75 * n || period > 1.25 * n || half < 0.25 * n || half > 0.75 * n) continue;
    raw.push_back({0.5 * (at[i] + at[i + 2]), 1000.0 / (period * grid.stepMs)});
  }
  size_t lo = 0, hi = 0;
  double sumIndex = 0, sumHz = 0;
  for (const Point& p : raw) {
    while (hi < raw.size() && raw[hi].index <= p.index + 0.5 * n) {
      sumIndex += raw[hi].index;
      sumHz += raw[hi++].hz;
    }
    while (raw[lo].index < p.index - 0.5 * n) {
      sumIndex -= raw[lo].index;
      sumHz -= raw[lo++].hz;
    }
    const double k = static_cast<double>(hi - lo);
    track.push_back({sumIndex / k, sumHz / k});
  }
  if (track.size() < 2) return out;
  // Before the first point and after the last, the line through about one cycle of points
  // carries on, so that a ramp stays a ramp; across a gap of crossings nothing is known.
  auto slope = [&](size_t from, bool forward) {
    size_t k = from;
    for (;;) {
      if (forward ? k + 1 >= track.size() : k == 0) return 0.0;
      const size_t next = forward ? k + 1 : k - 1;
      if (std::abs(track[next].index - track[k].index) > 1.5 * n) return 0.0;
      k = next;
      const double d = track[k].index - track[from].index;
      if (std::abs(d) >= n) return (track[k].hz - track[from].hz) / d;
    }
  };
  const double frontSlope = slope(0, true), backSlope = slope(track.size() - 1, false);
  size_t k = 0;
  for (size_t g = 0; g < grid.count; ++g) {
    if (!ok[g]) continue;
    const double u = static_cast<double>(g);
    while (k + 1 < track.size() && track[k + 1].index <= u) ++k;
    const Point& a = track[k];
    if (u < a.index) {
      if (a.index - u <= 2 * n) out[g] = a.hz + frontSlope * (u - a.index);
    } else if (k + 1 == track.size()) {
      if (u - a.index <= 2 * n) out[g] = a.hz + backSlope * (u - a.index);
    } else {
      const Point& b = track[k + 1];
      const double d = b.index - a.index;
      if (d <= 1.5 * n) out[g] = d > 0 ? a.hz + (b.hz - a.hz) * (u - a.index) / d : a.hz;
    }
  }
  return out;
}

// The slope of the frequency over a cycle on either side, less where the valid stretch ends;
// nothing where it holds less than one cycle.
std::vector<double> RateOnGrid(const std::vector<double>& f, const Grid& grid) {
  const size_t n = f.size(), reach = grid.perCycle;
  std::vector<double> out(n, kNaN);
  for (size_t from = 0; from < n;) {
    if (!std::isfinite(f[from])) {
      ++from;
      continue;
    }
    size_t to = from;  // the stretch's last sample
    while (to + 1 < n && std::isfinite(f[to + 1])) ++to;
    for (size_t g = from; g <= to; ++g) {
      const size_t lo = std::max(from, g >= reach ? g - reach : 0);
      const size_t hi = std::min(to, g + reach);
      if (hi - lo >= reach)
        out[g] = (f[hi] - f[lo]) / ((grid.TimeOf(hi) - grid.TimeOf(lo)) / 1000.0);
    }
    from = to + 1;
  }
  return out;
}

// --- Loop impedances ----------------------------------------------------------------------------

// The impedance of a measuring loop from the fundamentals of VA, VB, VC, IA, IB, IC and, when
// given, the residual current: Vp / (Ip + kL 3I0) for an earth loop, (Vp - Vq) / (Ip - Iq)
// between two phases. A loop current below a thousandth of the largest phase current's
// size (its peak sample over sqrt 2) carries no impedance worth showing: an open breaker
// leaves noise over noise.
std::vector<double> LoopOnGrid(Ticker& tick, const DerivedRequest& request,
                               const std::vector<Signal>& signals,
                               const std::vector<double>& factor, const Grid& grid,
                               const std::vector<uint8_t>& ok, const DerivedOptions& options,
                               std::string& error) {
  const int loop = request.param;
  const bool earth = IsEarthLoop(loop);
  if (earth && !options.residualFactor) {
    error = std::string("the earth loop ") + kDerivedLoops[loop] +
            " needs the line data: its residual factor kL = (Z0 - Z1) / (3 Z1)";
    return {};
  }
  const Phasor kL = earth ? *options.residualFactor : Phasor(0);
  const size_t count = signals.size();
  const double sign = options.reverseCurrent ? -1.0 : 1.0;
  double peak = 0;
  for (size_t c = 3; c < 6; ++c)
    for (double v : signals[c].x) peak = std::max(peak, std::abs(v) * factor[c]);
  const double floor = 1e-3 * peak / std::numbers::sqrt2;
  const int p = loop < 3 ? loop : loop - 3;
  const int q = loop < 3 ? -1 : (p + 1) % 3;
  std::vector<Slider> s;
  for (size_t c = 0; c < count; ++c) s.emplace_back(signals[c].x, grid.perCycle, std::vector{1});
  const DerivedKind kind = request.kind;
  return Sweep(tick, s, grid, ok, [&] {
    auto voltage = [&](int phase) {
      return s[static_cast<size_t>(phase)].Get(0) * factor[static_cast<size_t>(phase)];
    };
    auto current = [&](size_t c) { return s[c].Get(0) * (sign * factor[c]); };
    Phasor v, i;
    if (earth) {
      const Phasor residual = count > 6 ? current(6) : current(3) + current(4) + current(5);
      v = voltage(p);
      i = current(static_cast<size_t>(3 + p)) + Times(kL, residual);
    } else {
      v = voltage(p) - voltage(q);
      i = current(static_cast<size_t>(3 + p)) - current(static_cast<size_t>(3 + q));
    }
    if (!(Size(i) > floor) || !(floor > 0)) return kNaN;
    const Phasor z = Times(v, std::conj(i)) / std::norm(i);
    return kind == DerivedKind::Resistance  ? z.real()
           : kind == DerivedKind::Reactance ? z.imag()
                                            : Size(z);
  });
}

// --- Per kind ------------------------------------------------------------------------------------

std::vector<double> ValuesOnGrid(Ticker& tick, const DerivedRequest& request,
                                 const std::vector<Signal>& signals,
                                 const std::vector<double>& factor, const Grid& grid,
                                 const std::vector<uint8_t>& ok, const DerivedOptions& options,
                                 std::string& error) {
  const size_t n = grid.perCycle;
  const int highest = static_cast<int>((n - 1) / 2);  // below half the sampling rate
  auto sliders = [&](size_t count, const std::vector<int>& orders) {
    std::vector<Slider> s;
    for (size_t i = 0; i < count; ++i) s.emplace_back(signals[i].x, n, orders);
    return s;
  };
  switch (request.kind) {
    case DerivedKind::Rms: {
      auto s = sliders(1, {});
      return Sweep(tick, s, grid, ok, [&] { return s[0].Rms(); });
    }
    case DerivedKind::Magnitude: {
      auto s = sliders(1, {1});
      return Sweep(tick, s, grid, ok, [&] { return Size(s[0].Get(0)); });
    }
    case DerivedKind::Angle: {
      auto s = sliders(2, {1});
      std::vector<double> v = Sweep(tick, s, grid, ok, [&] {
        return AngleOf(s[0].Get(0), s[1].Get(0),
                       kNothing * std::max(s[0].Rms(), s[1].Rms()) + 1e-300);
      });
      Unwrap(v);
      return v;
    }
    case DerivedKind::Harmonic:
    case DerivedKind::HarmonicPercent: {
      if (request.param > highest) {
        error = "harmonic " + std::to_string(request.param) +
                " lies above half the sampling rate (" + std::to_string(n) + " samples a cycle)";
        return {};
      }
      if (request.kind == DerivedKind::Harmonic) {
        auto s = sliders(1, {request.param});
        return Sweep(tick, s, grid, ok, [&] {
          const Phasor x = s[0].Get(0);
          return request.param == 0 ? x.real() : Size(x);
        });
      }
      auto s = sliders(1, {1, request.param});
      return Sweep(tick, s, grid, ok, [&] {
        const double fundamental = Size(s[0].Get(0));
        if (!(fundamental > kNothing * s[0].Rms())) return kNaN;
        const Phasor x = s[0].Get(1);
        return 100.0 * (request.param == 0 ? x.real() : Size(x)) / fundamental;
      });
    }
    case DerivedKind::Thd: {
      const int last = std::min(kMaxOrder, highest);
      if (last < 2) {
        error = "no harmonic lies below half the sampling rate (" + std::to_string(n) +
                " samples a cycle)";
        return {};
      }
      std::vector<int> orders;
      for (int h = 1; h <= last; ++h) orders.push_back(h);
      auto s = sliders(1, orders);
      return Sweep(tick, s, grid, ok, [&] {
        const double fundamental = Size(s[0].Get(0));
        if (!(fundamental > kNothing * s[0].Rms())) return kNaN;
        double sum = 0;
        for (size_t i = 1; i < orders.size(); ++i) sum += std::norm(s[0].Get(i));
        return 100.0 * std::sqrt(sum) / fundamental;
      });
    }
    case DerivedKind::Zero:
    case DerivedKind::Positive:
    case DerivedKind::Negative:
    case DerivedKind::ZeroAngle:
    case DerivedKind::NegativeAngle:
    case DerivedKind::Unbalance: {
      auto s = sliders(3, {1});
      const DerivedKind kind = request.kind;
      std::vector<double> v = Sweep(tick, s, grid, ok, [&] {
        // With a = 1 at 120 degrees: 0 = (A + B + C)/3, 1 = (A + aB + a^2 C)/3,
        // 2 = (A + a^2 B + aC)/3.
        const Phasor a = s[0].Get(0), b = s[1].Get(0), c = s[2].Get(0);
        const Sequence q{(a + b + c) / 3.0, (a + Times(kTurn, b) + Times(kTurnBack, c)) / 3.0,
                         (a + Times(kTurnBack, b) + Times(kTurn, c)) / 3.0};
        const double floor = kNothing * std::max({s[0].Rms(), s[1].Rms(), s[2].Rms()}) + 1e-300;
        switch (kind) {
          case DerivedKind::Zero:
            return Size(q.zero);
          case DerivedKind::Positive:
            return Size(q.positive);
          case DerivedKind::Negative:
            return Size(q.negative);
          case DerivedKind::ZeroAngle:
            return AngleOf(q.zero, q.positive, floor);
          case DerivedKind::NegativeAngle:
            return AngleOf(q.negative, q.positive, floor);
          default:
            return Size(q.positive) > floor ? 100.0 * Size(q.negative) / Size(q.positive) : kNaN;
        }
      });
      if (IsAngle(kind)) Unwrap(v);
      return v;
    }
    case DerivedKind::Active:
    case DerivedKind::Reactive:
    case DerivedKind::Apparent:
    case DerivedKind::PowerFactor:
    case DerivedKind::Active3:
    case DerivedKind::Reactive3:
    case DerivedKind::Apparent3:
    case DerivedKind::PowerFactor3: {
      const size_t phases = signals.size() / 2;
      auto s = sliders(2 * phases, {1});
      const DerivedKind kind = request.kind;
      const double sign = options.reverseCurrent ? -1.0 : 1.0;
      return Sweep(tick, s, grid, ok, [&] {
        Phasor power = 0;
        double scale = 0;  // the product of the RMS values: what "nothing" is measured against
        for (size_t p = 0; p < phases; ++p) {
          const Phasor v = s[p].Get(0) * factor[p],
                       i = s[phases + p].Get(0) * (sign * factor[phases + p]);
          power += Times(v, std::conj(i));
          scale += s[p].Rms() * factor[p] * s[phases + p].Rms() * factor[phases + p];
        }
        switch (kind) {
          case DerivedKind::Active:
          case DerivedKind::Active3:
            return power.real();
          case DerivedKind::Reactive:
          case DerivedKind::Reactive3:
            return power.imag();
          case DerivedKind::Apparent:
          case DerivedKind::Apparent3:
            return Size(power);
          default:
            return Size(power) > kNothing * scale ? power.real() / Size(power) : kNaN;
        }
      });
    }
    case DerivedKind::Frequency:
      return FrequencyOnGrid(tick, signals[0], grid, ok);
    case DerivedKind::Rocof:
      return RateOnGrid(FrequencyOnGrid(tick, signals[0], grid, ok), grid);
    case DerivedKind::Resistance:
    case DerivedKind::Reactance:
    case DerivedKind::Impedance:
      return LoopOnGrid(tick, request, signals, factor, grid, ok, options, error);
  }
  return {};
}

// The grid's values at the first source's times, by straight lines between grid points.
std::vector<double> AtTimes(std::vector<double> onGrid, const Grid& grid,
                            std::span<const double> times) {
  if (grid.Own()) return onGrid;
  std::vector<double> out(times.size(), kNaN);
  for (size_t i = 0; i < times.size(); ++i) {
    const double u = (times[i] - grid.startMs) / grid.stepMs;
    if (!(u >= -1e-9)) continue;
    const size_t g = std::min(static_cast<size_t>(std::max(0.0, std::floor(u))), grid.count - 1);
    const double f = u - static_cast<double>(g);
    if (g + 1 >= grid.count || f <= 1e-9) {
      out[i] = onGrid[g];
    } else {
      out[i] = onGrid[g] + (onGrid[g + 1] - onGrid[g]) * f;
    }
  }
  return out;
}

}  // namespace

DerivedRequest ParseDerived(std::string_view text, std::string& error) {
  error.clear();
  DerivedRequest request;
  const std::string quoted = "\"" + std::string(text) + "\": ";
  const std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() < 2 || parts.size() > 3) {
    error = quoted + "expected KIND:CHANNELS[:PARAM]";
    return request;
  }
  const KindInfo* info = nullptr;
  for (const KindInfo& k : kKinds)
    if (SameKind(parts[0], k.text)) info = &k;
  if (!info) {
    error = quoted + "unknown kind \"" + std::string(parts[0]) + "\" (" + kDerivedKindNames + ")";
    return request;
  }
  request.kind = info->kind;
  for (std::string_view c : Split(parts[1], ',')) {
    int channel = 0;
    if (!ReadInt(c, channel) || channel < 1 || channel > 65535) {
      error = quoted + "bad channel number \"" + std::string(c) + "\"";
      return request;
    }
    request.channels.push_back(channel);
  }
  const std::string kind(info->text);
  const int count = static_cast<int>(request.channels.size());
  if (count != info->channels && (info->most == 0 || count != info->most)) {
    error = quoted + kind + " takes " + std::to_string(info->channels) +
            (info->most ? " or " + std::to_string(info->most) : std::string()) +
            (info->channels == 1 ? " channel" : " channels") + ", not " + std::to_string(count);
    if (info->param == Param::Loop)
      error += ": three phase voltages, three phase currents and the residual current if measured";
    return request;
  }
  if (info->param == Param::None) {
    if (parts.size() == 3) error = quoted + kind + " takes no parameter";
    return request;
  }
  if (parts.size() < 3) {
    switch (info->param) {
      case Param::Reference:
        error = quoted + kind + " needs a reference channel: angle:CHANNEL:REFERENCE";
        break;
      case Param::Loop:
        error = quoted + kind + " needs a loop: " + kind +
                ":VA,VB,VC,IA,IB,IC[,IN]:LOOP (AG, BG, CG, AB, BC, CA)";
        break;
      default:
        error = quoted + kind + " needs an order: " + kind + ":CHANNEL:ORDER";
    }
    return request;
  }
  if (info->param == Param::Loop) {
    const int loop = LoopIndex(parts[2]);
    if (loop < 0)
      error = quoted + "bad loop \"" + std::string(parts[2]) +
              "\" (AG, BG, CG for the earth loops, AB, BC, CA between phases)";
    request.param = loop;
    return request;
  }
  const bool angle = info->param == Param::Reference;
  if (!ReadInt(parts[2], request.param) ||
      (angle ? request.param < 1 || request.param > 65535
             : request.param < 0 || request.param > kMaxOrder)) {
    error = quoted + (angle ? "bad reference channel \"" + std::string(parts[2]) + "\""
                            : "the harmonic order must be a whole number from 0 to 50");
    return request;
  }
  return request;
}

std::string DerivedText(const DerivedRequest& request) {
  const KindInfo& info = InfoOf(request.kind);
  std::string text(info.text);
  text += ':';
  for (size_t i = 0; i < request.channels.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(request.channels[i]);
  }
  if (info.param == Param::Loop)
    text += std::string(":") +
            (request.param >= 0 && request.param < 6 ? kDerivedLoops[request.param] : "?");
  else if (info.param != Param::None)
    text += ':' + std::to_string(request.param);
  return text;
}

std::vector<int> DerivedChannels(const DerivedRequest& request) {
  std::vector<int> channels = request.channels;
  if (request.kind == DerivedKind::Angle) channels.push_back(request.param);
  return channels;
}

std::string DerivedName(const DerivedRequest& request, const std::vector<DerivedSource>& sources) {
  const size_t count = static_cast<size_t>(InfoOf(request.kind).channels);
  // A loop is named by itself: its channels are the record's phase set.
  const std::string loop =
      std::string("(") +
      (request.param >= 0 && request.param < 6 ? kDerivedLoops[request.param] : "?") + ")";
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += ',';
    list += i < sources.size() ? sources[i].name : std::string("?");
  }
  const std::string args = "(" + list + ")";
  const std::string letter = Letter(sources.empty() ? nullptr : &sources[0]);
  const std::string order = std::to_string(request.param);
  switch (request.kind) {
    case DerivedKind::Rms:
      return "RMS" + args;
    case DerivedKind::Magnitude:
      return "H1" + args;
    case DerivedKind::Angle:
      return "Angle(" + list + "," + (sources.size() > 1 ? sources[1].name : std::string("?")) +
             ")";
    case DerivedKind::Harmonic:
      return "H" + order + args;
    case DerivedKind::HarmonicPercent:
      return "H" + order + "%" + args;
    case DerivedKind::Thd:
      return "THD" + args;
    case DerivedKind::Zero:
      return letter + "0" + args;
    case DerivedKind::Positive:
      return letter + "1" + args;
    case DerivedKind::Negative:
      return letter + "2" + args;
    case DerivedKind::ZeroAngle:
      return "Angle " + letter + "0" + args;
    case DerivedKind::NegativeAngle:
      return "Angle " + letter + "2" + args;
    case DerivedKind::Unbalance:
      return letter + "2/" + letter + "1" + args;
    case DerivedKind::Active:
      return "P" + args;
    case DerivedKind::Reactive:
      return "Q" + args;
    case DerivedKind::Apparent:
      return "S" + args;
    case DerivedKind::PowerFactor:
      return "PF" + args;
    case DerivedKind::Active3:
      return "P3" + args;
    case DerivedKind::Reactive3:
      return "Q3" + args;
    case DerivedKind::Apparent3:
      return "S3" + args;
    case DerivedKind::PowerFactor3:
      return "PF3" + args;
    case DerivedKind::Frequency:
      return "f" + args;
    case DerivedKind::Rocof:
      return "df/dt" + args;
    case DerivedKind::Resistance:
      return "R" + loop;
    case DerivedKind::Reactance:
      return "X" + loop;
    case DerivedKind::Impedance:
      return "Z" + loop;
  }
  return args;
}

DerivedCurve ComputeDerived(const DerivedRequest& request,
                            const std::vector<DerivedSource>& sources, double frequency,
                            std::string& error, const DerivedOptions& options) {
  error.clear();
  DerivedCurve curve;
  const size_t needed = DerivedChannels(request).size();
  if (sources.size() != needed) {
    error = std::string(InfoOf(request.kind).text) + " takes " + std::to_string(needed) +
            " sources, not " + std::to_string(sources.size());
    return curve;
  }
  if (!std::isfinite(frequency) || !(frequency > 0)) {
    error = "the frequency in use is not a positive number";
    return curve;
  }
  for (const DerivedSource& s : sources) {
    if (s.values.size() != s.timesMs.size() ||
        (!s.valid.empty() && s.valid.size() != s.values.size())) {
      error = s.name + ": the values and times differ in number";
      return curve;
    }
    for (size_t i = 0; i < s.timesMs.size(); ++i)
      if (!std::isfinite(s.timesMs[i]) || (i > 0 && !(s.timesMs[i] > s.timesMs[i - 1]))) {
        error = s.name + ": the sample times are not increasing";
        return curve;
      }
  }
  if (InfoOf(request.kind).param == Param::Loop) {
    if (request.param < 0 || request.param >= 6) {
      error = "no such loop: " + std::to_string(request.param);
      return curve;
    }
    if (IsEarthLoop(request.param) && !options.residualFactor) {
      error = std::string("the earth loop ") + kDerivedLoops[request.param] +
              " needs the line data: its residual factor kL = (Z0 - Z1) / (3 Z1)";
      return curve;
    }
    // A current in a voltage's place (or the other way round) would give an admittance, or
    // nonsense: the units say which is which when they are volts and amperes.
    for (size_t k = 0; k < sources.size(); ++k) {
      const char base = ReadUnit(sources[k].unit).base;
      const char wanted = k < 3 ? 'V' : 'A';
      if (base != 0 && base != wanted) {
        error = sources[k].name + " (" + sources[k].unit + ") stands where the loop takes " +
                (k < 3   ? "a phase voltage"
                 : k < 6 ? "a phase current"
                         : "the residual current");
        return curve;
      }
    }
  }
  curve.name = DerivedName(request, sources);
  curve.unit = UnitOf(request, sources);
  const std::span<const double> times = sources[0].timesMs;
  if (times.size() < 2) {
    curve.values.assign(times.size(), kNaN);
    curve.valid.assign(times.size(), 0);
    return curve;
  }

  Grid grid;
  if (!MakeGrid(times, frequency, grid, error)) return curve;
  std::vector<Signal> signals;
  std::vector<double> factor;
  for (const DerivedSource& s : sources) {
    signals.push_back(OnGrid(s, grid));
    const UnitScale u = ReadUnit(s.unit);
    factor.push_back(u.base ? u.factor : 1.0);
  }
  const std::vector<uint8_t> ok = WindowOk(signals, grid);
  Ticker tick(options.progress);
  std::vector<double> onGrid =
      ValuesOnGrid(tick, request, signals, factor, grid, ok, options, error);
  if (tick.Stopped()) error = "cancelled";
  if (!error.empty()) return curve;
  curve.values = AtTimes(std::move(onGrid), grid, times);

  // Power in W, var or VA with the prefix its size asks for.
  if (IsPower(request.kind)) {
    double largest = 0;
    for (double v : curve.values)
      if (std::isfinite(v)) largest = std::max(largest, std::abs(v));
    static constexpr std::pair<double, const char*> kPrefixes[] = {
        {1e9, "G"}, {1e6, "M"}, {1e3, "k"}};
    for (const auto& [scale, prefix] : kPrefixes) {
      if (largest < scale) continue;
      for (double& v : curve.values) v /= scale;
      curve.unit = prefix + curve.unit;
      break;
    }
  }
  curve.valid.resize(curve.values.size());
  for (size_t i = 0; i < curve.values.size(); ++i) curve.valid[i] = std::isfinite(curve.values[i]);
  return curve;
}

}  // namespace tavlon::analysis
