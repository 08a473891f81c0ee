// Derived curves against closed forms of synthetic signals: RMS and harmonics of known sums of
// sines, sequence components of sets built from chosen components, power of phasors at a known
// angle, the frequency of a ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/Derived.h"

using namespace tavlon::analysis;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSqrt2 = std::numbers::sqrt2;

// One channel sampled at `rate` Hz from time 0 (or from `startMs`) for `seconds`.
struct Channel {
  // Name and unit are passed through to the derived curve; the tests read the result's unit and
  // name from there (for example "V", "%", "THD(UA)").
  std::string name, unit;
  std::vector<double> times, values;
  // Sample leaves this empty. Only the test of samples that are not valid fills it, with one flag
  // per sample and 0 marking a sample not valid.
  std::vector<uint8_t> valid;

  // The braces fill DerivedSource in its member order (name, unit, times, values, valid), so this
  // must follow any reordering of that type.
  DerivedSource Source() const { return {name, unit, times, values, valid}; }
};

Channel Sample(const std::string& name, const std::string& unit, double rate, double seconds,
               const std::function<double(double tMs)>& f, double startMs = 0) {
  Channel c{name, unit, {}, {}, {}};
  // The count is rounded, not truncated. For example, 3333 Hz × 0.3 s = 999.9 gives 1000 samples,
  // 1000 Hz × 0.015 s gives 15, and 1000 Hz × 0.001 s gives a single sample.
  const auto n = static_cast<size_t>(std::llround(rate * seconds));
  for (size_t i = 0; i < n; ++i) {
    // Each time is computed from its index rather than by adding steps, so a rate such as 833.33
    // Hz builds up no drift. For example, at 3000 Hz sample 1 lies at 0.333 ms. With startMs = 0.5
    // at 1000 Hz the times are 0.5, 1.5, 2.5 ms.
    const double t = startMs + 1000.0 * static_cast<double>(i) / rate;
    c.times.push_back(t);
    c.values.push_back(f(t));
  }
  return c;
}

DerivedRequest Request(const std::string& text) {
  std::string error;
  // A parse failure is recorded as a non-fatal expectation, and the request is still returned so
  // that the test carries on and reports further mismatches.
  DerivedRequest request = ParseDerived(text, error);
  EXPECT_EQ(error, "") << text;
  return request;
}

DerivedCurve Compute(const std::string& text, const std::vector<const Channel*>& channels,
                     double frequency) {
  std::vector<DerivedSource> sources;
  // Sources keep the order of `channels`, so channel number k in the text names channels[k-1]. In
  // "angle:1:2" with {&x, &ref}, x is 1 and ref is the reference 2.
  for (const Channel* c : channels) sources.push_back(c->Source());
  std::string error;
  DerivedCurve curve = ComputeDerived(Request(text), sources, frequency, error);
  EXPECT_EQ(error, "") << text;
  // The curve has one value per sample of the first source, since it follows that source's time
  // base. The interpolation test relies on this when the second source has other times.
  EXPECT_EQ(curve.values.size(), channels[0]->times.size()) << text;
  return curve;
}

// Every sample from `fromMs` on (to `toMs`) is valid and within `tolerance` of `expected(t)`.
void ExpectAfter(const DerivedCurve& curve, const Channel& time, double fromMs,
                 const std::function<double(double)>& expected, double tolerance,
                 const std::string& what, double toMs = INFINITY) {
  size_t checked = 0;
  double worst = 0;
  for (size_t i = 0; i < curve.values.size(); ++i) {
    // Samples outside [fromMs, toMs] are skipped. `time` supplies the times because the curve
    // carries only values and flags.
    if (time.times[i] < fromMs || time.times[i] > toMs) continue;
    // ASSERT returns from this helper at the first sample that is not valid, so the error check
    // below is skipped for that curve.
    ASSERT_TRUE(curve.valid[i]) << what << " at " << time.times[i] << " ms";
    worst = std::max(worst, std::abs(curve.values[i] - expected(time.times[i])));
    ++checked;
  }
  // Without this check a window that starts after the record ends would pass with nothing
  // compared.
  EXPECT_GT(checked, 0u) << what;
  EXPECT_LE(worst, tolerance) << what;
}

double Sine(double amplitude, double hz, double phase, double tMs) {
  // Despite its name, this returns a cosine. `amplitude` is the peak, so its RMS is amplitude/√2.
  // The phase is in radians and the time in milliseconds, so 50 Hz at t = 20 ms completes one full
  // turn.
  return amplitude * std::cos(2 * kPi * hz * tMs / 1000.0 + phase);
}

}  // namespace

// --- Texts and names -----------------------------------------------------------------------------

TEST(DerivedText, ReadsBackWhatItWrites) {
  // `sources` is what DerivedChannels reports as read. For angle the reference parameter is
  // appended: "angle:2:1" gives {2, 1}. For z and r the loop text ends up in `param`, 0 for AG and
  // 5 for CA, and is not a channel.
  const struct {
    const char* text;
    DerivedKind kind;
    std::vector<int> channels;
    int param;
    std::vector<int> sources;
  } cases[] = {
      {"rms:3", DerivedKind::Rms, {3}, 0, {3}},
      {"h:4:2", DerivedKind::Harmonic, {4}, 2, {4}},
      {"hpct:1:0", DerivedKind::HarmonicPercent, {1}, 0, {1}},
      {"angle:2:1", DerivedKind::Angle, {2}, 1, {2, 1}},
      {"seq2:1,2,3", DerivedKind::Negative, {1, 2, 3}, 0, {1, 2, 3}},
      {"p3:1,2,3,4,5,6", DerivedKind::Active3, {1, 2, 3, 4, 5, 6}, 0, {1, 2, 3, 4, 5, 6}},
      {"rocof:7", DerivedKind::Rocof, {7}, 0, {7}},
      {"z:1,2,3,4,5,6:AG", DerivedKind::Impedance, {1, 2, 3, 4, 5, 6}, 0, {1, 2, 3, 4, 5, 6}},
      {"r:1,2,3,4,5,6,7:CA",
       DerivedKind::Resistance,
       {1, 2, 3, 4, 5, 6, 7},
       5,
       {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    std::string error;
    const DerivedRequest request = ParseDerived(c.text, error);
    EXPECT_EQ(error, "") << c.text;
    EXPECT_EQ(request.kind, c.kind) << c.text;
    EXPECT_EQ(request.channels, c.channels) << c.text;
    EXPECT_EQ(request.param, c.param) << c.text;
    EXPECT_EQ(DerivedChannels(request), c.sources) << c.text;
    // The round trip holds only because each text here is already in canonical form: lower-case
    // kind, no spaces, loop in capitals.
    EXPECT_EQ(DerivedText(request), c.text);
  }
  // Kinds in capitals and spaces around the parts read the same.
  std::string error;
  // The kind is lower-cased and the spaces around the parts are trimmed before the request is
  // written back.
  EXPECT_EQ(DerivedText(ParseDerived(" THD : 2 ", error)), "thd:2");
  EXPECT_EQ(error, "");
  // A loop in small letters, and a phase loop named the other way round, is the same loop.
  EXPECT_EQ(DerivedText(ParseDerived("X:1,2,3,4,5,6: cb", error)), "x:1,2,3,4,5,6:BC");
  EXPECT_EQ(error, "");
}

TEST(DerivedText, RefusesWhatItCannotCompute) {
  const struct {
    const char* text;
    const char* message;  // a part of the message
  } cases[] = {
      {"rms", "expected KIND:CHANNELS[:PARAM]"},
      {"rms:1:2:3", "expected KIND:CHANNELS[:PARAM]"},
      {"volts:1", "unknown kind \"volts\""},
      {"rms:0", "bad channel number \"0\""},
      {"rms:x", "bad channel number \"x\""},
      {"rms:1,", "bad channel number \"\""},
      {"rms:1,2", "rms takes 1 channel, not 2"},
      {"seq1:1,2", "seq1 takes 3 channels, not 2"},
      {"p:1", "p takes 2 channels, not 1"},
      {"p3:1,2,3", "p3 takes 6 channels, not 3"},
      {"h:1", "h needs an order"},
      {"h:1:51", "from 0 to 50"},
      {"h:1:-1", "from 0 to 50"},
      {"hpct:1:2.5", "from 0 to 50"},
      {"angle:1", "needs a reference channel"},
      {"angle:1:0", "bad reference channel"},
      {"rms:1:2", "rms takes no parameter"},
      {"z:1,2,3,4,5:AG", "z takes 6 or 7 channels, not 5"},
      {"z:1,2,3,4,5,6,7,8:AG", "z takes 6 or 7 channels, not 8"},
      {"x:1,2,3,4,5,6", "x needs a loop"},
      {"r:1,2,3,4,5,6:AN", "bad loop \"AN\""},
      {"r:1,2,3,4,5,6:AA", "bad loop \"AA\""},
  };
  // Each case gets a fresh error string, and only a substring of the message is required.
  for (const auto& c : cases) {
    std::string error;
    ParseDerived(c.text, error);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
}

TEST(DerivedName, NamesTheQuantityAndItsSources) {
  // The sources have no samples, since DerivedName needs only their names. The prefix of the
  // sequence quantities follows them: voltages (UA in kV) give V0, currents (IA in A) give I2.
  const DerivedSource ua{"UA", "kV", {}, {}, {}}, ub{"UB", "kV", {}, {}, {}},
      uc{"UC", "kV", {}, {}, {}}, ia{"IA", "A", {}, {}, {}}, ib{"IB", "A", {}, {}, {}},
      ic{"IC", "A", {}, {}, {}};
  const struct {
    const char* text;
    std::vector<DerivedSource> sources;
    const char* name;
  } cases[] = {
      {"rms:1", {ua}, "RMS(UA)"},
      {"h:1:2", {ia}, "H2(IA)"},
      {"hpct:1:2", {ia}, "H2%(IA)"},
      {"thd:1", {ua}, "THD(UA)"},
      {"angle:1:2", {ia, ua}, "Angle(IA,UA)"},
      {"seq2:1,2,3", {ia, ib, ic}, "I2(IA,IB,IC)"},
      {"seq0:1,2,3", {ua, ub, uc}, "V0(UA,UB,UC)"},
      {"unb:1,2,3", {ua, ub, uc}, "V2/V1(UA,UB,UC)"},
      {"p:1,2", {ua, ia}, "P(UA,IA)"},
      {"pf:1,2", {ua, ia}, "PF(UA,IA)"},
      {"q3:1,2,3,4,5,6", {ua, ub, uc, ia, ib, ic}, "Q3(UA,UB,UC,IA,IB,IC)"},
      {"freq:1", {ua}, "f(UA)"},
      {"rocof:1", {ua}, "df/dt(UA)"},
      {"z:1,2,3,4,5,6:AG", {ua, ub, uc, ia, ib, ic}, "Z(AG)"},
      {"x:1,2,3,4,5,6:BC", {ua, ub, uc, ia, ib, ic}, "X(BC)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DerivedName(Request(c.text), c.sources), c.name);
}

// --- RMS and harmonics ---------------------------------------------------------------------------

TEST(Derived, SineRmsIsAmplitudeOverRootTwoAfterOneCycle) {
  // The comments give samples per cycle as rate/hz. For example, 1000/60 = 16.67 means a one-cycle
  // window cannot hold a whole number of samples, yet the 0.1 % tolerance must still hold.
  const struct {
    double rate, hz, amplitude, phase;
  } cases[] = {
      {1000, 50, 100, 0.3},  // 20 samples a cycle
      {10000, 50, 2.5, -1},  // 200
      {1200, 60, 100, 2},    // 20
      {1000, 60, 100, 0.7},  // 16.67: no whole number a cycle
      {2500, 60, 10, -2.2},  // 41.67
      {4800, 50, 100, 0.1},  // 96
      {3333, 50, 57, 1.1},   // 66.66
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.rate) + " Hz at " + std::to_string(c.hz) + " Hz";
    const Channel u = Sample("U", "V", c.rate, 0.3,
                             [&](double t) { return Sine(c.amplitude, c.hz, c.phase, t); });
    // The cycle is 1000/hz ms, for example 20 ms at 50 Hz. For the first case the expected value
    // is 100/√2 ≈ 70.71 V.
    const double cycle = 1000.0 / c.hz, expected = c.amplitude / kSqrt2;
    for (const char* kind : {"rms:1", "mag:1"}) {
      const DerivedCurve curve = Compute(kind, {&u}, c.hz);
      EXPECT_EQ(curve.unit, "V");
      ExpectAfter(
          curve, u, cycle, [&](double) { return expected; }, 1e-3 * expected, what + " " + kind);
      // The first cycle is not a whole window.
      for (size_t i = 0; i < u.times.size() && u.times[i] < 0.9 * cycle; ++i) {
        EXPECT_FALSE(curve.valid[i]) << what << " " << kind << " at " << u.times[i];
        EXPECT_TRUE(std::isnan(curve.values[i]));
      }
    }
  }
}

TEST(Derived, HarmonicsAndThdOfAKnownSum) {
  // 100 V fundamental, 20 % second and 10 % fifth harmonic, a 7 V offset.
  const double a = 100;
  // signal(hz) returns the sum as a function of time, so the same harmonic content can be sampled
  // at each frequency below.
  const auto signal = [&](double hz) {
    return [=](double t) {
      return 7 + Sine(a, hz, 0.4, t) + Sine(0.2 * a, 2 * hz, 1.3, t) +
             Sine(0.1 * a, 5 * hz, -2.0, t);
    };
  };
  // The fundamental RMS is 100/√2 ≈ 70.71 V.
  const double fundamental = a / kSqrt2;
  const struct {
    const char* text;
    double expected, tolerance;
  } quantities[] = {
      {"h:1:1", fundamental, 0.005 * fundamental},
      {"mag:1", fundamental, 0.005 * fundamental},
      {"h:1:2", 0.2 * fundamental, 0.005 * fundamental},
      {"h:1:5", 0.1 * fundamental, 0.005 * fundamental},
      {"h:1:3", 0, 0.005 * fundamental},
      {"h:1:0", 7, 0.005 * fundamental},
      {"hpct:1:2", 20, 0.5},
      {"hpct:1:5", 10, 0.5},
      {"hpct:1:4", 0, 0.5},
      {"thd:1", 100 * std::sqrt(0.2 * 0.2 + 0.1 * 0.1), 0.5},
      {"rms:1", std::sqrt(49 + fundamental * fundamental * (1 + 0.04 + 0.01)), 1e-3 * fundamental},
  };
  // These give 200, 83.33 and 32 samples per cycle. Even at 1600 Hz the 5th harmonic (250 Hz) lies
  // below half the rate (800 Hz).
  for (const auto& [rate, hz] : {std::pair{10000.0, 50.0}, {5000.0, 60.0}, {1600.0, 50.0}}) {
    const Channel u = Sample("UA", "V", rate, 0.2, signal(hz));
    for (const auto& q : quantities) {
      const DerivedCurve curve = Compute(q.text, {&u}, hz);
      ExpectAfter(
          curve, u, 1000.0 / hz, [&](double) { return q.expected; }, q.tolerance,
          std::string(q.text) + " at " + std::to_string(rate) + " Hz");
    }
  }
  const Channel u = Sample("UA", "V", 1000, 0.1, signal(50));
  EXPECT_EQ(Compute("hpct:1:2", {&u}, 50).unit, "%");
  EXPECT_EQ(Compute("thd:1", {&u}, 50).name, "THD(UA)");
}

TEST(Derived, HarmonicAboveHalfTheRateIsRefused) {
  const Channel u = Sample("UA", "V", 1000, 0.1, [](double t) { return Sine(1, 50, 0, t); });
  std::string error;
  // At 1000 Hz and 50 Hz, half the rate is 500 Hz, which is exactly harmonic 10. An order landing
  // on half the rate is refused, while order 9 (450 Hz) is accepted.
  ComputeDerived(Request("h:1:10"), {u.Source()}, 50, error);
  EXPECT_NE(error.find("harmonic 10 lies above half the sampling rate"), std::string::npos)
      << error;
  // The same string is reused, so the empty result shows that a successful call clears a message
  // left by an earlier failure.
  ComputeDerived(Request("h:1:9"), {u.Source()}, 50, error);
  EXPECT_EQ(error, "");
  // Two samples a cycle hold no wave at all.
  const Channel slow = Sample("UA", "V", 100, 1, [](double t) { return Sine(1, 50, 0, t); });
  ComputeDerived(Request("rms:1"), {slow.Source()}, 50, error);
  EXPECT_NE(error.find("too few"), std::string::npos) << error;
}

// --- Symmetrical components ----------------------------------------------------------------------

namespace {

// Three phases built from chosen sequence phasors (RMS): A = 0 + 1 + 2, B = 0 + a^2 1 + a 2,
// C = 0 + a 1 + a^2 2 with a = 1 at 120 degrees.
std::vector<Channel> FromSequences(std::complex<double> zero, std::complex<double> positive,
                                   std::complex<double> negative, double rate, double hz,
                                   const std::string& unit) {
  // a is the unit phasor at 120 degrees; a² lies at 240 degrees.
  const std::complex<double> a = std::polar(1.0, 2 * kPi / 3);
  const std::complex<double> phase[3] = {zero + positive + negative,
                                         zero + a * a * positive + a * negative,
                                         zero + a * positive + a * a * negative};
  std::vector<Channel> out;
  const char* names[] = {"A", "B", "C"};
  for (int p = 0; p < 3; ++p) {
    const std::complex<double> x = phase[p];
    // The peak is √2 × |x|, so each phase has RMS |x| and angle arg(x). The lambda captures x by
    // value because `phase` goes out of scope.
    out.push_back(Sample(names[p], unit, rate, 0.2,
                         [=](double t) { return Sine(kSqrt2 * std::abs(x), hz, std::arg(x), t); }));
  }
  return out;
}

}  // namespace

TEST(Derived, BalancedSetHasOnlyPositiveSequence) {
  // The last rate, 833.33 Hz, gives 16.67 samples a cycle, so the one-cycle window is again not
  // whole.
  for (double rate : {1000.0, 4000.0, 1000.0 * 50 / 60}) {
    const std::vector<Channel> v = FromSequences(0, std::polar(230.0, 0.5), 0, rate, 50, "V");
    const std::vector<const Channel*> abc = {&v[0], &v[1], &v[2]};
    const std::string what = std::to_string(rate) + " Hz";
    ExpectAfter(
        Compute("seq1:1,2,3", abc, 50), v[0], 20, [](double) { return 230.0; }, 0.23, what);
    ExpectAfter(
        Compute("seq2:1,2,3", abc, 50), v[0], 20, [](double) { return 0.0; }, 0.23, what);
    ExpectAfter(
        Compute("seq0:1,2,3", abc, 50), v[0], 20, [](double) { return 0.0; }, 0.23, what);
    ExpectAfter(
        Compute("unb:1,2,3", abc, 50), v[0], 20, [](double) { return 0.0; }, 0.1, what);
  }
}

TEST(Derived, UnbalancedSetGivesItsComponents) {
  // Positive 100 A at 10 degrees, negative 20 A at 40 degrees, zero 10 A at -50 degrees.
  const auto deg = [](double d) { return d * kPi / 180; };
  // unb is 20/100 = 20 %. The sequence angles are taken relative to the positive sequence: 40 − 10
  // = 30 and −50 − 10 = −60 degrees.
  const std::vector<Channel> i =
      FromSequences(std::polar(10.0, deg(-50)), std::polar(100.0, deg(10)),
                    std::polar(20.0, deg(40)), 2000, 50, "A");
  const std::vector<const Channel*> abc = {&i[0], &i[1], &i[2]};
  const struct {
    const char* text;
    double expected, tolerance;
    const char* unit;
  } cases[] = {
      {"seq1:1,2,3", 100, 0.1, "A"},     {"seq2:1,2,3", 20, 0.1, "A"},
      {"seq0:1,2,3", 10, 0.1, "A"},      {"unb:1,2,3", 20, 0.1, "%"},
      {"seq2angle:1,2,3", 30, 0.1, "°"}, {"seq0angle:1,2,3", -60, 0.1, "°"},
  };
  for (const auto& c : cases) {
    const DerivedCurve curve = Compute(c.text, abc, 50);
    EXPECT_EQ(curve.unit, c.unit) << c.text;
    ExpectAfter(
        curve, i[0], 20, [&](double) { return c.expected; }, c.tolerance, c.text);
  }
}

TEST(Derived, AngleAgainstAReferenceIsUnwrapped) {
  // 50.5 Hz against a 50 Hz reference: the angle grows by 180 degrees a second without jumps.
  const Channel ref = Sample("R", "V", 2000, 2, [](double t) { return Sine(100, 50, 0, t); });
  const Channel x = Sample("X", "V", 2000, 2, [](double t) { return Sine(50, 50, 1.0, t); });
  // The 0.5 Hz difference turns the phase by 0.5 × 360 = 180 degrees a second. After 2 s this
  // reaches 57.3 + 358 ≈ 415 degrees, which is where the lack of wrapping shows.
  const Channel drift = Sample("D", "V", 2000, 2, [](double t) { return Sine(50, 50.5, 1.0, t); });
  // x leads ref by 1 rad, so the angle is 57.30 degrees, within 0.01.
  ExpectAfter(
      Compute("angle:1:2", {&x, &ref}, 50), x, 20, [](double) { return 1.0 * 180 / kPi; }, 0.01,
      "steady");
  const DerivedCurve curve = Compute("angle:1:2", {&drift, &ref}, 50);
  EXPECT_EQ(curve.unit, "°");
  // After the first cycle the angle is 57.3 + 180 t (s) degrees, past 360 with no wrap; the
  // one-cycle window lags it by half a cycle and leaks a ripple of the off-nominal frequency.
  ExpectAfter(
      curve, drift, 20, [](double t) { return 180 / kPi + 0.5 * 360 * (t - 10) / 1000.0; }, 1.5,
      "drift");
  // A constant has no fundamental to measure an angle against.
  const Channel dc = Sample("DC", "V", 2000, 0.1, [](double) { return 5.0; });
  // The reference here is the constant, source 2.
  const DerivedCurve none = Compute("angle:1:2", {&ref, &dc}, 50);
  for (uint8_t v : none.valid) EXPECT_FALSE(v);
}

// --- Power ---------------------------------------------------------------------------------------

TEST(Derived, PowerOfAVoltageAndACurrentAtAKnownAngle) {
  // 230 V and 10 A RMS, the current lagging by phi: P = V I cos phi, Q = V I sin phi. A curve
  // of a thousand or more is in kW, kvar or kVA.
  for (double phiDeg : {0.0, 30.0, -45.0, 90.0, 150.0}) {
    const double phi = phiDeg * kPi / 180;
    const Channel u =
        Sample("UA", "V", 1000, 0.2, [](double t) { return Sine(230 * kSqrt2, 50, 0.2, t); });
    const Channel i =
        Sample("IA", "A", 1000, 0.2, [&](double t) { return Sine(10 * kSqrt2, 50, 0.2 - phi, t); });
    const std::string what = std::to_string(phiDeg) + " degrees";
    const struct {
      const char* text;
      double expected;  // W, var, VA, 1
      const char* unit;
    } cases[] = {
        {"p:1,2", 2300 * std::cos(phi), "W"},
        {"q:1,2", 2300 * std::sin(phi), "var"},
        {"s:1,2", 2300, "VA"},
        {"pf:1,2", std::cos(phi), ""},
    };
    for (const auto& c : cases) {
      const DerivedCurve curve = Compute(c.text, {&u, &i}, 50);
      // Units switch to kilo when |expected| ≥ 1000. For example, P = 2300 W becomes 2.3 kW. At
      // −45 degrees, Q = −1626 is still kvar because the absolute value is tested. At 90 degrees P
      // is about 1e-13, so it stays in W.
      const bool kilo = std::abs(c.expected) >= 1000;
      EXPECT_EQ(curve.unit, (kilo ? "k" : "") + std::string(c.unit)) << what << " " << c.text;
      const double scale = kilo ? 1000 : 1;
      // The tolerance is 1e-4 W in every case, divided by the same scale as the value.
      ExpectAfter(
          curve, u, 20, [&](double) { return c.expected / scale; }, 1e-4 / scale,
          what + " " + c.text);
    }
  }
}

TEST(Derived, ThreePhasePowerAddsThePhasesInUnitsOfTheirSize) {
  // 63.5 kV and 400 A a phase, the currents lagging by 25 degrees.
  const double phi = 25 * kPi / 180;
  std::vector<Channel> ch;
  for (int p = 0; p < 3; ++p)
    ch.push_back(Sample("U" + std::to_string(p), "kV", 2000, 0.2,
                        [=](double t) { return Sine(63.5 * kSqrt2, 50, -2 * kPi * p / 3, t); }));
  for (int p = 0; p < 3; ++p)
    ch.push_back(Sample("I" + std::to_string(p), "A", 2000, 0.2, [=](double t) {
      return Sine(400 * kSqrt2, 50, -2 * kPi * p / 3 - phi, t);
    }));
  std::vector<const Channel*> all;
  for (const Channel& c : ch) all.push_back(&c);
  // s = 3 × 63.5 kV × 400 A = 76.2 MVA. P = 76.2 cos 25° ≈ 69.06 MW and Q ≈ 32.20 Mvar. Because
  // the voltages are in kV, the prefix reaches M rather than k.
  const double s = 3 * 63.5e3 * 400 / 1e6;  // MVA
  const struct {
    const char* text;
    double expected;
    const char* unit;
    double tolerance;
  } cases[] = {
      {"p3:1,2,3,4,5,6", s * std::cos(phi), "MW", 1e-6 * s},
      {"q3:1,2,3,4,5,6", s * std::sin(phi), "Mvar", 1e-6 * s},
      {"s3:1,2,3,4,5,6", s, "MVA", 1e-6 * s},
      {"pf3:1,2,3,4,5,6", std::cos(phi), "", 1e-6},
  };
  for (const auto& c : cases) {
    const DerivedCurve curve = Compute(c.text, all, 50);
    EXPECT_EQ(curve.unit, c.unit) << c.text;
    ExpectAfter(
        curve, ch[0], 20, [&](double) { return c.expected; }, c.tolerance, c.text);
  }
}

// --- Frequency -----------------------------------------------------------------------------------

TEST(Derived, FrequencyFollowsARamp) {
  // 50 Hz falling to 49 Hz in one second: phase 2 pi (50 t - t^2 / 2).
  const auto hz = [](double tMs) { return 50 - tMs / 1000.0; };
  for (double rate : {5000.0, 1000.0, 1000.0 * 50 / 60}) {
    const Channel u = Sample("UA", "V", rate, 1.0, [](double tMs) {
      const double t = tMs / 1000.0;
      return 100 * std::sin(2 * kPi * (50 * t - t * t / 2));
    });
    const std::string what = std::to_string(rate) + " Hz";
    const DerivedCurve f = Compute("freq:1", {&u}, 50);
    EXPECT_EQ(f.unit, "Hz");
    ExpectAfter(f, u, 20, hz, 0.01, what);
    const DerivedCurve rate2 = Compute("rocof:1", {&u}, 50);
    EXPECT_EQ(rate2.unit, "Hz/s");
    // rocof is checked from 40 ms, a cycle later than the frequency, and within 0.05 Hz/s.
    ExpectAfter(
        rate2, u, 40, [](double) { return -1.0; }, 0.05, what);
  }
  // A steady frequency off the nominal one.
  const Channel off = Sample("UA", "V", 2000, 0.5, [](double t) { return Sine(1, 51.3, 0.5, t); });
  // 51.3 Hz is tracked within 0.01 Hz even though the nominal frequency passed is 50.
  ExpectAfter(
      Compute("freq:1", {&off}, 50), off, 20, [](double) { return 51.3; }, 0.01, "51.3");
  // A constant crosses nothing.
  const Channel dc = Sample("DC", "V", 2000, 0.5, [](double) { return 3.0; });
  for (uint8_t v : Compute("freq:1", {&dc}, 50).valid) EXPECT_FALSE(v);
}

// --- Samples that are not valid, other time bases, short records ---------------------------------

TEST(Derived, NotValidSamplesSpoilTheWindowsThatHoldThem) {
  Channel u = Sample("UA", "V", 1000, 0.3, [](double t) { return Sine(100, 50, 0, t); });
  // All samples are marked valid first, so that only the marks below spoil windows.
  u.valid.assign(u.times.size(), 1);
  for (size_t k = 100; k < 110; ++k) u.valid[k] = 0;
  u.values[150] = std::nan("");  // a value that is no number is not valid either
  for (const char* kind : {"rms:1", "h:1:3", "thd:1", "freq:1"}) {
    const DerivedCurve curve = Compute(kind, {&u}, 50);
    for (size_t k = 0; k < u.times.size(); ++k) {
      // The window of sample k covers samples k - 19 … k.
      const bool spoiled = k < 19 || (k >= 100 && k <= 109 + 19) || (k >= 150 && k <= 150 + 19);
      if (spoiled) {
        EXPECT_FALSE(curve.valid[k]) << kind << " " << k;
      } else if (std::string(kind) == "rms:1") {
        ASSERT_TRUE(curve.valid[k]) << kind << " " << k;
        EXPECT_NEAR(curve.values[k], 100 / kSqrt2, 0.01) << k;
      }
    }
  }
  // Three phases: a gap in one spoils the sequence quantities of all.
  const std::vector<Channel> v = FromSequences(0, 100, 0, 1000, 50, "V");
  Channel b = v[1];
  b.valid.assign(b.times.size(), 1);
  // One invalid sample in phase B spoils the sequence windows from 60 to 79, the 20 windows that
  // contain it. Samples 59 and 80 stay valid.
  b.valid[60] = 0;
  const DerivedCurve seq = Compute("seq1:1,2,3", {&v[0], &b, &v[2]}, 50);
  EXPECT_TRUE(seq.valid[59]);
  EXPECT_FALSE(seq.valid[60]);
  EXPECT_FALSE(seq.valid[79]);
  EXPECT_TRUE(seq.valid[80]);
}

TEST(Derived, SourcesOnOtherTimesAreInterpolated) {
  // The current at a third of the voltage's rate and half a millisecond late still gives the
  // power of the two phasors; the curve follows the voltage's times.
  const double phi = 40 * kPi / 180;
  const Channel u =
      Sample("UA", "V", 3000, 0.2, [](double t) { return Sine(100 * kSqrt2, 50, 0, t); });
  const Channel i = Sample(
      "IA", "A", 1000, 0.2, [&](double t) { return Sine(5 * kSqrt2, 50, -phi, t); }, 0.5);
  const DerivedCurve p = Compute("p:1,2", {&u, &i}, 50);
  EXPECT_EQ(p.values.size(), u.times.size());
  ExpectAfter(
      p, u, 25, [&](double) { return 500 * std::cos(phi); }, 1e-3 * 500, "p", i.times.back());
  // Outside the current's samples there is no window of it.
  EXPECT_FALSE(p.valid.front());
  EXPECT_FALSE(p.valid.back());
}

TEST(Derived, ARecordShorterThanOneCycleGivesNothingValid) {
  // 15 samples are less than the 20 that a 50 Hz cycle needs at 1000 Hz.
  const Channel u = Sample("UA", "V", 1000, 0.015, [](double t) { return Sine(1, 50, 0, t); });
  for (const char* kind : {"rms:1", "thd:1", "freq:1", "rocof:1"}) {
    const DerivedCurve curve = Compute(kind, {&u}, 50);
    for (uint8_t v : curve.valid) EXPECT_FALSE(v) << kind;
  }
  const Channel one = Sample("UA", "V", 1000, 0.001, [](double) { return 1.0; });
  const DerivedCurve curve = Compute("rms:1", {&one}, 50);
  ASSERT_EQ(curve.valid.size(), 1u);
  EXPECT_FALSE(curve.valid[0]);
}

TEST(Derived, MismatchedInputsAreRefused) {
  const Channel u = Sample("UA", "V", 1000, 0.1, [](double t) { return Sine(1, 50, 0, t); });
  std::string error;
  // The error string is reused, and each refusal below is checked on the message of its own call.
  ComputeDerived(Request("p:1,2"), {u.Source()}, 50, error);
  EXPECT_NE(error.find("takes 2 sources, not 1"), std::string::npos) << error;
  ComputeDerived(Request("rms:1"), {u.Source()}, 0, error);
  EXPECT_NE(error.find("frequency"), std::string::npos) << error;
  DerivedSource shortValues = u.Source();
  // Keeping the first 10 values against 100 times makes the counts differ.
  shortValues.values = shortValues.values.first(10);
  ComputeDerived(Request("rms:1"), {shortValues}, 50, error);
  EXPECT_NE(error.find("differ in number"), std::string::npos) << error;
  Channel backwards = u;
  // Swapping two times leaves 3 ms after 4 ms.
  std::swap(backwards.times[3], backwards.times[4]);
  ComputeDerived(Request("rms:1"), {backwards.Source()}, 50, error);
  EXPECT_NE(error.find("not increasing"), std::string::npos) << error;
}

TEST(Derived, AFallOfAMillionTimesLeavesNoRoundingBehind) {
  // A 1 MA fault current falls to 1 A: the running sums must not keep the rounding of the
  // large values that left the window.
  const Channel i =
      Sample("IA", "A", 1000, 1.0, [](double t) { return Sine(t < 100 ? 1e6 : 1.0, 50, 0.3, t); });
  const double rms = 1 / kSqrt2;
  for (const char* kind : {"rms:1", "mag:1", "h:1:1"}) {
    ExpectAfter(
        Compute(kind, {&i}, 50), i, 120, [&](double) { return rms; }, 1e-9 * rms, kind);
  }
  ExpectAfter(
      Compute("thd:1", {&i}, 50), i, 120, [&](double) { return 0.0; }, 1e-6, "thd");
}
