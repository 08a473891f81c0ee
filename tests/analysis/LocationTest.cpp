// Fault location against the two-source network generator: every distance is checked against
// the fault position the network was solved for, and every impedance against the loop
// impedances of its solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/GeneratedLine.h"
#include "analysis/Location.h"
#include "analysis/SampledPlan.h"
#include "recgen/FaultNetwork.h"

using namespace tavlon;
using namespace tavlon::analysis;

namespace {

// The eleven generator fault types, ABCG included; the bolted and resistive tests run every one of
// them at each distance.
const gen::FaultType kTypes[] = {gen::FaultType::AG,  gen::FaultType::BG,  gen::FaultType::CG,
                                 gen::FaultType::AB,  gen::FaultType::BC,  gen::FaultType::CA,
                                 gen::FaultType::ABG, gen::FaultType::BCG, gen::FaultType::CAG,
                                 gen::FaultType::ABC, gen::FaultType::ABCG};

// One end's record with its analysis; a Terminal points at both, so a Recorded stays where it
// is.
struct Recorded {
  RecordInput record;
  AnalysisResult analysis;
  // Builds a Terminal that points at this object's record and analysis, with the current-reversal
  // flag passed through. ReversedCurrents is the only test here that passes true.
  Terminal At(bool reverse = false) const { return {&record, &analysis, reverse}; }
};

// Samples the plan into a record first and only then analyses it, because Analyze reads the record
// that must already be filled. Both halves live on the heap, so the Terminals later made from them
// keep valid pointers while the unique_ptr is moved around.
std::unique_ptr<Recorded> Record(const gen::RecordPlan& plan) {
  auto end = std::make_unique<Recorded>();
  end->record = Sampled(plan);
  end->analysis = Analyze(end->record);
  return end;
}

// One end of a generated fault case, built from the generator's plan for that end.
std::unique_ptr<Recorded> Record(const gen::FaultCase& c, gen::LineEnd side) {
  return Record(gen::FaultRecordPlan(c, side));
}

using tavlon::test::LineOf;

// The sources as seen from one end: its own behind it, the other's beyond the line.
LocationOptions SourcesOf(const gen::FaultCase& c, gen::LineEnd side) {
  // For end S the local source is sourceS and the remote one is sourceR; for end R the two swap.
  // TheFarEndLocatesFromItsOwnSide relies on this swap so that R sees its own source behind it.
  const gen::SourceData& near = side == gen::LineEnd::S ? c.sourceS : c.sourceR;
  const gen::SourceData& far = side == gen::LineEnd::S ? c.sourceR : c.sourceS;
  LocationOptions o;
  o.localSource = SourceImpedance{near.z1, near.z0};
  o.remoteSource = SourceImpedance{far.z1, far.z0};
  return o;
}

// Gives a one-line label for failure messages, such as "AG at 10 %, 0.01 ohm, load 0 deg" for type
// AG at distance 0.1 with Rf 0.01. The distance is shown as a whole percent and the resistance
// with two decimals; snprintf cuts anything longer than the 128-byte buffer.
std::string Describe(const gen::FaultCase& c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s at %.0f %%, %.2f ohm, load %.0f deg",
                gen::FaultTypeName(c.type), c.distance * 100, c.faultResistance, c.loadAngleDeg);
  return buf;
}

// The network's impedance of the loop a location was made on.
std::complex<double> NetworkLoop(const gen::ExpectedAnswers& want, const std::string& loop) {
  // Returns the first network loop whose name matches the loop the locator chose.
  for (const auto& [l, z] : want.loopImpedances)
    if (l.Name() == loop) return z;
  // A loop name the network lacks is a non-fatal failure, and the zero impedance returned makes
  // the caller's comparison fail too instead of stopping the test.
  ADD_FAILURE() << "the network has no loop " << loop;
  return {};
}

// The single event of a location, or a failure.
std::optional<EventLocation> Only(const LocationResult& r, const std::string& what) {
  // A count other than one is reported without aborting. The nullopt lets the caller skip the rest
  // of that case with continue while the other cases still run.
  EXPECT_EQ(r.events.size(), 1u) << what;
  if (r.events.size() != 1) return std::nullopt;
  return r.events[0];
}

}  // namespace

// Rf is 0.01 ohm rather than zero. Single-ended methods must land within 1 % of the line length
// and the two-ended ones within 0.5 %, each case both without and with source impedances.
TEST(Location, BoltedFaultsEveryMethodWithinOnePercent) {
  for (gen::FaultType type : kTypes)
    for (double distance : {0.1, 0.5, 0.9}) {
      gen::FaultCase c;
      c.type = type;
      c.distance = distance;
      c.faultResistance = 0.01;
      const std::string what = Describe(c);
      const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
      const auto s = Record(c, gen::LineEnd::S);
      const auto r = Record(c, gen::LineEnd::R);
      const Terminal far = r->At();
      const double L = c.line.lengthKm;
      for (bool sources : {false, true}) {
        // Empty options give no source data, so the angle correction must stay off; with SourcesOf
        // it must be on, as checked below.
        const LocationOptions options = sources ? SourcesOf(c, gen::LineEnd::S) : LocationOptions{};
        // Passing the far terminal is what gives the double-ended and unsynchronised methods an
        // answer.
        const auto e = Only(Locate(s->At(), LineOf(c), options, &far), what);
        if (!e) continue;
        EXPECT_NEAR(e->methods.reactance, want.distanceKm, 0.01 * L) << what;
        EXPECT_NEAR(e->methods.takagi, want.distanceKm, 0.01 * L) << what;
        EXPECT_NEAR(e->methods.modifiedTakagi, want.distanceKm, 0.01 * L) << what;
        EXPECT_EQ(e->correctionAngle, sources) << what;
        EXPECT_NEAR(e->methods.doubleEnded, want.distanceKm, 0.005 * L) << what;
        EXPECT_NEAR(e->methods.unsynchronised, want.distanceKm, 0.005 * L) << what;
        EXPECT_NEAR(e->distanceKm, want.distanceKm, 0.005 * L) << what;
        EXPECT_NEAR(e->fraction, want.distanceFraction, 0.005) << what;
        // With both records taken straight from the generator, alignment must come from the time
        // stamps, with no offset applied.
        EXPECT_EQ(e->alignment, "time stamps") << what;
        EXPECT_NEAR(e->alignmentOffsetMs, 0.0, 1e-9) << what;
        // The loop impedance is compared with the network's impedance of whichever loop the
        // locator picked, within 0.5 % of that loop's magnitude.
        const std::complex<double> z = NetworkLoop(want, e->loop);
        EXPECT_NEAR(std::abs(e->loopImpedance - z), 0.0, 0.005 * std::abs(z)) << what;
      }
    }
}

// 2 resistances × 2 load angles × 11 types × 3 distances give 132 cases. Each is located twice,
// once from the local end alone and once with the far end.
TEST(Location, ResistiveFaultsUnderLoad) {
  for (double rf : {10.0, 20.0})
    for (double load : {10.0, 15.0})
      for (gen::FaultType type : kTypes)
        for (double distance : {0.1, 0.5, 0.9}) {
          gen::FaultCase c;
          c.type = type;
          c.distance = distance;
          c.faultResistance = rf;
          c.loadAngleDeg = load;
          const std::string what = Describe(c);
          const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
          const auto s = Record(c, gen::LineEnd::S);
          const auto r = Record(c, gen::LineEnd::R);
          const double L = c.line.lengthKm;
          const Terminal far = r->At();
          const auto alone = Only(Locate(s->At(), LineOf(c), SourcesOf(c, gen::LineEnd::S)), what);
          const auto both =
              Only(Locate(s->At(), LineOf(c), SourcesOf(c, gen::LineEnd::S), &far), what);
          // Only has already reported the failure, so an absent event just skips that case.
          if (!alone || !both) continue;
          // The single-ended answer may miss by up to 3 % under load and Rf, but the modified
          // Takagi method with source data must stay within 1 %.
          EXPECT_NEAR(alone->singleEndedKm, want.distanceKm, 0.03 * L) << what;
          // With no far end the median of the single-ended methods is chosen, and the final
          // distance is exactly that value.
          EXPECT_EQ(alone->selected, "median") << what;
          EXPECT_NEAR(alone->distanceKm, alone->singleEndedKm, 1e-9) << what;
          EXPECT_TRUE(alone->correctionAngle) << what;
          EXPECT_NEAR(alone->methods.modifiedTakagi, want.distanceKm, 0.01 * L) << what;
          // The double-ended method gives NaN when no far terminal is given.
          EXPECT_TRUE(std::isnan(alone->methods.doubleEnded)) << what;
          EXPECT_NEAR(both->methods.doubleEnded, want.distanceKm, 0.005 * L) << what;
          // Once the far end is present its double-ended result takes precedence over the median.
          EXPECT_EQ(both->selected, "double_ended") << what;
          EXPECT_NEAR(both->distanceKm, want.distanceKm, 0.005 * L) << what;
          const std::complex<double> z = NetworkLoop(want, both->loop);
          EXPECT_NEAR(std::abs(both->loopImpedance - z), 0.0, 0.005 * std::abs(z)) << what;
        }
}

// The fault resistance seen through the remote infeed is what the reactance method cannot
// tell from line: the tests above would pass for a method that ignored Rf only if this fails.
TEST(Location, TheReactanceMethodFeelsTheRemoteInfeed) {
  gen::FaultCase c;
  c.type = gen::FaultType::AG;
  c.distance = 0.9;
  c.faultResistance = 20;
  // An AG fault at 90 % with 20 ohm is a case where the remote infeed greatly distorts what the
  // local end sees.
  const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
  const auto s = Record(c, gen::LineEnd::S);
  const auto e = Only(Locate(s->At(), LineOf(c), SourcesOf(c, gen::LineEnd::S)), "");
  ASSERT_TRUE(e.has_value());
  // The network's own apparent reactance, as a share of the line's: the reactance method's
  // answer, and well off the fault.
  const double apparent = want.apparentImpedance.imag() / c.line.Z1().imag() * c.line.lengthKm;
  EXPECT_NEAR(e->methods.reactance, apparent, 0.002 * c.line.lengthKm);
  // This guards the test itself: the apparent point must lie more than 5 % of the line length from
  // the fault, or the check above would prove nothing.
  EXPECT_GT(std::abs(apparent - want.distanceKm), 0.05 * c.line.lengthKm);
}

TEST(Location, TheFarEndLocatesFromItsOwnSide) {
  for (gen::FaultType type : {gen::FaultType::AG, gen::FaultType::BC, gen::FaultType::ABC})
    for (double distance : {0.2, 0.7}) {
      gen::FaultCase c;
      c.type = type;
      c.distance = distance;
      c.faultResistance = 10;
      const std::string what = Describe(c);
      // The expected answers are taken from end R, so the distance is counted from R's side. S is
      // passed as the other terminal.
      const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::R);
      const auto s = Record(c, gen::LineEnd::S);
      const auto r = Record(c, gen::LineEnd::R);
      const Terminal near = s->At();
      const double L = c.line.lengthKm;
      const auto e = Only(Locate(r->At(), LineOf(c), SourcesOf(c, gen::LineEnd::R), &near), what);
      if (!e) continue;
      EXPECT_NEAR(e->methods.modifiedTakagi, want.distanceKm, 0.01 * L) << what;
      EXPECT_NEAR(e->methods.doubleEnded, want.distanceKm, 0.005 * L) << what;
      const std::complex<double> z = NetworkLoop(want, e->loop);
      EXPECT_NEAR(std::abs(e->loopImpedance - z), 0.0, 0.005 * std::abs(z)) << what;
    }
}

// The far recorder's clock runs 3 ms ahead; its samples may also fall between this end's
// (another first sample) or come at another rate. The inception seen at both ends aligns the
// records, the prefault state the rest of a sample.
TEST(Location, ClocksThreeMillisecondsApart) {
  struct Grid {
    // This is added to the far case's prefault length, which moves where its samples fall against
    // this end's.
    double shiftMs;  // the far record's first sample later by this
    double rate;     // its sampling rate
  };
  // 4 grids × 4 types × 2 distances give 32 cases. Empty location options mean no source data is
  // used.
  for (const Grid grid : {Grid{0.0, 4000}, Grid{0.1, 4000}, Grid{0.37, 1000}, Grid{0.05, 2400}})
    for (gen::FaultType type :
         {gen::FaultType::AG, gen::FaultType::BC, gen::FaultType::CAG, gen::FaultType::ABC})
      for (double distance : {0.1, 0.9}) {
        gen::FaultCase c;
        c.type = type;
        c.distance = distance;
        c.faultResistance = 10;
        c.clockOffsetMs = 3;
        // The far case is a copy of the local one, so the fault and network stay the same and only
        // its prefault length and rate change.
        gen::FaultCase far = c;
        far.prefaultMs += grid.shiftMs;
        far.sampleRate = grid.rate;
        const std::string what = Describe(c) + ", far grid +" + std::to_string(grid.shiftMs) +
                                 " ms at " + std::to_string(grid.rate) + " Hz";
        const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
        // The expected clock offset comes from the far case's own answers, because its prefault
        // length was changed.
        const gen::ExpectedAnswers wantFar = gen::Expected(far, gen::LineEnd::R);
        const auto s = Record(c, gen::LineEnd::S);
        const auto r = Record(far, gen::LineEnd::R);
        const Terminal other = r->At();
        const auto e = Only(Locate(s->At(), LineOf(c), {}, &other), what);
        if (!e) continue;
        EXPECT_EQ(e->alignment, "inception") << what;
        // One sample of the slower recorder is the coarsest step of inception alignment. With the
        // 1000 Hz far grid that is at least 1 ms.
        const double sample = 1000.0 / std::min(c.sampleRate, far.sampleRate);
        EXPECT_NEAR(e->alignmentOffsetMs, wantFar.clockOffsetMs, sample) << what;
        // The prefault state takes the rest of the sample out.
        EXPECT_NEAR(e->alignmentOffsetMs, wantFar.clockOffsetMs, 0.02) << what;
        EXPECT_NEAR(e->methods.doubleEnded, want.distanceKm, 0.005 * c.line.lengthKm) << what;
        EXPECT_NEAR(e->methods.unsynchronised, want.distanceKm, 0.005 * c.line.lengthKm) << what;
      }
}

// Clocks half a millisecond apart pass for synchronised (within the tolerance), but the
// prefault state shows the disagreement and says so.
TEST(Location, ClocksWithinTheToleranceAreTrustedButChecked) {
  gen::FaultCase c;
  c.type = gen::FaultType::BG;
  c.distance = 0.5;
  // Half a millisecond is taken as synchronised by the locator, so the offset applied must be
  // exactly zero and only a note may report it.
  c.clockOffsetMs = 0.5;
  const auto s = Record(c, gen::LineEnd::S);
  const auto r = Record(c, gen::LineEnd::R);
  const Terminal other = r->At();
  const LocationResult got = Locate(s->At(), LineOf(c), {}, &other);
  const auto e = Only(got, Describe(c));
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->alignment, "time stamps");
  EXPECT_EQ(e->alignmentOffsetMs, 0.0);
  // The note must carry both the warning and the offset printed to two decimals, "(0.50 ms)".
  EXPECT_TRUE(std::any_of(got.notes.begin(), got.notes.end(), [](const std::string& n) {
    return n.find("the clocks may differ by that much") != std::string::npos &&
           n.find("(0.50 ms)") != std::string::npos;
  }));
}

// Current transformers pointing into the bus: the option turns the currents round; without it
// the fault lies behind the relay and no method places it on the line.
TEST(Location, ReversedCurrents) {
  for (gen::FaultType type : {gen::FaultType::AG, gen::FaultType::BC}) {
    gen::FaultCase c;
    c.type = type;
    c.distance = 0.4;
    // Rf is near zero so the distance from turned-round currents can be held to 1 % of the line.
    c.faultResistance = 0.01;
    gen::RecordPlan plan = gen::FaultRecordPlan(c, gen::LineEnd::S);
    for (gen::AnalogChannel& a : plan.analog)
      if (a.unit == "A") a.signal = [f = a.signal](double t) { return -f(t); };
    const auto s = Record(plan);
    const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
    // Locating with At(true) turns the currents round, undoing the negation done above.
    const auto turned = Only(Locate(s->At(true), LineOf(c)), Describe(c));
    ASSERT_TRUE(turned.has_value());
    EXPECT_NEAR(turned->distanceKm, want.distanceKm, 0.01 * c.line.lengthKm);
    // The tolerance is 0.5 % of the network's apparent impedance rather than of the chosen loop.
    EXPECT_NEAR(std::abs(turned->loopImpedance - NetworkLoop(want, turned->loop)), 0.0,
                0.005 * std::abs(want.apparentImpedance));
    // Without the flag the fault appears behind the relay: negative reactance, a NaN distance and
    // a note, but still exactly one event.
    const LocationResult asIs = Locate(s->At(false), LineOf(c));
    const auto e = Only(asIs, Describe(c));
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(std::isnan(e->distanceKm));
    EXPECT_LT(e->methods.reactance, 0);
    EXPECT_LT(e->loopImpedance.imag(), 0);
    EXPECT_TRUE(std::any_of(asIs.notes.begin(), asIs.notes.end(), [](const std::string& n) {
      return n.find("no method places the fault on the line") != std::string::npos;
    }));
  }
}

// The same fault whatever side of the transformers the record and the line data are on, in
// whatever units and forms: the impedances come out in the line data's ohms.
TEST(Location, RatiosUnitsAndLineForms) {
  // With these ratios, secondary ohms are primary ohms × 1000/1100. For example, 30 ohm primary is
  // about 27.27 ohm secondary.
  const double ct = 1000.0 / 1.0, vt = 110000.0 / 100.0;  // the generator's ratios
  auto secondaryValues = [](gen::RecordPlan plan) {
    for (gen::AnalogChannel& a : plan.analog) {
      // A kV channel is first turned into volts and then scaled by secondary/primary. For example,
      // 110 kV becomes 110000 V × 100/110000 = 100 V, and a current of 1000 A becomes 1 A.
      const double k = (a.unit == "kV" ? 1000.0 : 1.0) * a.secondary / a.primary;
      a.signal = [f = a.signal, k](double t) { return f(t) * k; };
      if (a.unit == "kV") a.unit = "V";
      // Marks the channel as holding secondary values, matching the scaled signal.
      a.ps = 'S';
    }
    return plan;
  };
  auto volts = [](gen::RecordPlan plan) {
    for (gen::AnalogChannel& a : plan.analog)
      if (a.unit == "kV") {
        a.signal = [f = a.signal](double t) { return f(t) * 1000.0; };
        a.unit = "V";
      }
    return plan;
  };
  auto same = [](gen::RecordPlan plan) { return plan; };
  auto secondaryOhms = [&](LineData line) {
    // Converts the per-km primary impedances to secondary ohms and flags the line data as
    // secondary.
    for (double* v : {&line.r1, &line.x1, &line.r0, &line.x0}) *v *= ct / vt;
    line.secondary = true;
    return line;
  };
  auto miles = [](LineData line) {
    // Ohms per km × km per mile give ohms per mile, and the length shrinks by the same factor.
    // LengthKm is therefore unchanged, as checked below; for example, 100 km becomes about 62.14
    // miles.
    for (double* v : {&line.r1, &line.x1, &line.r0, &line.x0}) *v *= kKmPerMile;
    line.length /= kKmPerMile;
    line.unit = LengthUnit::Mile;
    return line;
  };
  auto total = [](LineData line) {
    // Per-km values times the length give whole-line ohms. For example, 0.3 ohm/km over 100 km
    // gives 30 ohm.
    for (double* v : {&line.r1, &line.x1, &line.r0, &line.x0}) *v *= line.length;
    line.total = true;
    return line;
  };
  auto asGiven = [](LineData line) { return line; };
  struct Variant {
    const char* name;
    std::function<gen::RecordPlan(gen::RecordPlan)> plan;
    std::function<LineData(LineData)> line;
    // This one factor scales the source impedances and the expected loop impedance, so every
    // comparison is made in the line data's ohms.
    double ohms;  // the line data's ohms per primary ohm
  };
  const Variant variants[] = {
      {"secondary values", secondaryValues, asGiven, 1.0},
      {"secondary ohms", same, secondaryOhms, ct / vt},
      {"secondary values and ohms", secondaryValues, secondaryOhms, ct / vt},
      {"volts", volts, asGiven, 1.0},
      {"per mile", same, miles, 1.0},
      {"whole line", same, total, 1.0},
  };
  // 6 variants × 2 fault types. Both ends' records go through the same plan change.
  for (const Variant& v : variants)
    for (gen::FaultType type : {gen::FaultType::BG, gen::FaultType::CA}) {
      gen::FaultCase c;
      c.type = type;
      c.distance = 0.3;
      c.faultResistance = 5;
      const std::string what = std::string(v.name) + ", " + Describe(c);
      const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
      const auto s = Record(v.plan(gen::FaultRecordPlan(c, gen::LineEnd::S)));
      const auto r = Record(v.plan(gen::FaultRecordPlan(c, gen::LineEnd::R)));
      const Terminal far = r->At();
      LocationOptions options = SourcesOf(c, gen::LineEnd::S);
      // Both optionals must be set here, which SourcesOf ensures, because they are dereferenced.
      for (auto* source : {&*options.localSource, &*options.remoteSource}) {
        source->z1 *= v.ohms;
        source->z0 *= v.ohms;
      }
      const LineData line = v.line(LineOf(c));
      EXPECT_NEAR(line.LengthKm(), c.line.lengthKm, 1e-9) << what;
      const auto e = Only(Locate(s->At(), line, options, &far), what);
      if (!e) continue;
      EXPECT_NEAR(e->methods.modifiedTakagi, want.distanceKm, 0.01 * c.line.lengthKm) << what;
      EXPECT_NEAR(e->methods.doubleEnded, want.distanceKm, 0.005 * c.line.lengthKm) << what;
      const std::complex<double> z = NetworkLoop(want, e->loop) * v.ohms;
      EXPECT_NEAR(std::abs(e->loopImpedance - z), 0.0, 0.005 * std::abs(z)) << what;
    }
}

// The sliding one-cycle impedances of all six loops, before the fault and once a full cycle
// of it is in the window, against the network's prefault and fault states. Without a decaying
// offset the one-cycle phasors are exact there.
TEST(Location, LoopImpedancesOverTime) {
  for (gen::FaultType type : {gen::FaultType::AG, gen::FaultType::BCG, gen::FaultType::ABC}) {
    gen::FaultCase c;
    c.type = type;
    c.distance = 0.6;
    c.faultResistance = 5;
    c.dcOffset = false;
    const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
    const auto s = Record(c, gen::LineEnd::S);
    // Without explicit bounds the track covers the record. Each of the six loops has r and x
    // series as long as timesMs.
    const LoopTrack track = LoopImpedances(s->At(), LineOf(c));
    ASSERT_FALSE(track.timesMs.empty());
    ASSERT_EQ(track.r[0].size(), track.timesMs.size());
    const double periodMs = 1000.0 / c.frequency;
    struct Moment {
      double timeMs;
      const gen::EndState* state;
    };
    // Two cycles before inception the window holds only prefault samples. 1.5 cycles after
    // inception it holds a full cycle of fault, matching the network's steady fault state.
    for (const Moment m : {Moment{c.inceptionMs - 2 * periodMs, &want.solution.prefaultS},
                           Moment{c.inceptionMs + 1.5 * periodMs, &want.solution.faultS}}) {
      // lower_bound picks the first track time at or after the moment, so the window compared is
      // never earlier than intended.
      const size_t i = static_cast<size_t>(
          std::lower_bound(track.timesMs.begin(), track.timesMs.end(), m.timeMs) -
          track.timesMs.begin());
      ASSERT_LT(i, track.timesMs.size());
      for (int k = 0; k < 6; ++k) {
        const Loop loop = AllLoops()[k];
        // Each of the six loops is rebuilt as the generator's loop and evaluated with the
        // solution's residual factor. Both resistance and reactance must agree within 0.2 % of
        // |z|.
        const std::complex<double> z = gen::LoopImpedance(
            *m.state, gen::Loop{loop.first, loop.second}, want.solution.residualFactor);
        const std::string what = Describe(c) + ", loop " + loop.Name() + " at " +
                                 std::to_string(track.timesMs[i]) + " ms";
        EXPECT_NEAR(track.r[k][i], z.real(), 0.002 * std::abs(z)) << what;
        EXPECT_NEAR(track.x[k][i], z.imag(), 0.002 * std::abs(z)) << what;
      }
    }
  }
}

TEST(Location, LoopImpedancesOfASpan) {
  gen::FaultCase c;
  const auto s = Record(c, gen::LineEnd::S);
  // Asks for the span from 10 to 30 ms only. All times must fall inside it, and it must be covered
  // to within one sample period.
  const LoopTrack track = LoopImpedances(s->At(), LineOf(c), 10.0, 30.0);
  ASSERT_FALSE(track.timesMs.empty());
  EXPECT_GE(track.timesMs.front(), 10.0);
  EXPECT_LE(track.timesMs.back(), 30.0);
  EXPECT_NEAR(track.timesMs.back() - track.timesMs.front(), 20.0, 1000.0 / c.sampleRate);
  // The JSON keys the r and x series by loop name, with one value per track time.
  const nlohmann::json j = ToJson(track);
  EXPECT_EQ(j["loops"].size(), 6u);
  EXPECT_EQ(j["r"]["AG"].size(), track.timesMs.size());
  EXPECT_EQ(j["x"]["CA"].size(), track.timesMs.size());
}

// A fault lasting many cycles is measured over the four steadiest ones, inside the fault; one
// cleared within a cycle is measured over what there is, with a note.
TEST(Location, WindowFollowsTheFaultDuration) {
  struct Duration {
    double relayMs, breakerMs;
    bool longFault;
  };
  // Relay 150 ms with breaker 40 ms leaves many cycles of fault. Relay 20 ms with breaker 12 ms
  // clears within about a cycle.
  for (const Duration d : {Duration{150, 40, true}, Duration{20, 12, false}}) {
    gen::FaultCase c;
    c.type = gen::FaultType::CG;
    c.distance = 0.7;
    c.faultResistance = 10;
    c.relayMs = d.relayMs;
    c.remoteRelayMs = d.relayMs;
    c.breakerMs = d.breakerMs;
    c.durationMs = 500;
    const gen::ExpectedAnswers want = gen::Expected(c, gen::LineEnd::S);
    const auto s = Record(c, gen::LineEnd::S);
    const auto r = Record(c, gen::LineEnd::R);
    const Terminal far = r->At();
    const LocationResult got = Locate(s->At(), LineOf(c), SourcesOf(c, gen::LineEnd::S), &far);
    const auto e = Only(got, Describe(c));
    ASSERT_TRUE(e.has_value());
    const double periodMs = 1000.0 / c.frequency;
    // The window must end at or before the first pole to open, so it never holds post-clearing
    // samples.
    const double firstOpen = *std::min_element(want.poleOpenMs.begin(), want.poleOpenMs.end());
    EXPECT_LE(e->toMs, firstOpen) << d.relayMs;
    const bool noted = std::any_of(got.notes.begin(), got.notes.end(), [](const std::string& n) {
      return n.find("too little for a settled cycle") != std::string::npos;
    });
    if (d.longFault) {
      // A long fault gets exactly four cycles, starting no earlier than 1.5 cycles after
      // inception, and no note.
      EXPECT_NEAR(e->toMs - e->fromMs, 4 * periodMs, 1e-6);
      EXPECT_GE(e->fromMs, want.inceptionMs + 1.5 * periodMs);
      EXPECT_FALSE(noted);
    } else {
      // A short fault's window starts earlier and is at least half a cycle long. The shortage is
      // reported in the notes.
      EXPECT_LT(e->fromMs, want.inceptionMs + 1.5 * periodMs);
      EXPECT_GE(e->toMs - e->fromMs, 0.5 * periodMs);
      EXPECT_TRUE(noted);
    }
    // Both windows must still meet the usual 1 % and 0.5 % distance tolerances.
    EXPECT_NEAR(e->methods.modifiedTakagi, want.distanceKm, 0.01 * c.line.lengthKm) << d.relayMs;
    EXPECT_NEAR(e->methods.doubleEnded, want.distanceKm, 0.005 * c.line.lengthKm) << d.relayMs;
  }
}

// What cannot be located says why and gives no number.
TEST(Location, WithoutWhatItNeeds) {
  gen::FaultCase c;
  c.type = gen::FaultType::AG;

  // Voltages only: no events at all.
  gen::RecordPlan voltages = gen::FaultRecordPlan(c, gen::LineEnd::S);
  // Keeping the first three analog channels leaves only voltages, so the analysis finds no event
  // and the location explains why in a note.
  voltages.analog.resize(3);
  const auto v = Record(voltages);
  const LocationResult none = Locate(v->At(), LineOf(c));
  EXPECT_TRUE(none.events.empty());
  EXPECT_FALSE(none.notes.empty());

  // An event typed BC on a record whose B and C carry nothing: no current in its loop.
  gen::RecordPlan plan = gen::FaultRecordPlan(c, gen::LineEnd::S);
  for (gen::AnalogChannel& a : plan.analog)
    if (a.name == "IB" || a.name == "IC") a.signal = [](double) { return 0.0; };
  auto end = Record(plan);
  ASSERT_EQ(end->analysis.events.size(), 1u);
  // The event's type is overwritten after analysis, so the locator is asked for a BC loop whose
  // currents are zero.
  end->analysis.events[0].type = FaultType::BC;
  const LocationResult result = Locate(end->At(), LineOf(c));
  ASSERT_EQ(result.events.size(), 1u);
  EXPECT_TRUE(std::isnan(result.events[0].distanceKm));
  EXPECT_TRUE(std::isnan(result.events[0].methods.reactance));
  EXPECT_TRUE(std::any_of(result.notes.begin(), result.notes.end(), [](const std::string& n) {
    return n.find("no current in the BC loop") != std::string::npos;
  }));
  // The NaN distance and method results appear as JSON null.
  const nlohmann::json j = ToJson(result, LineOf(c));
  EXPECT_TRUE(j["events"][0]["distance_km"].is_null());
  EXPECT_TRUE(j["events"][0]["methods"]["takagi"].is_null());

  // One record given as both ends.
  const auto s = Record(c, gen::LineEnd::S);
  const Terminal self = s->At();
  // The same terminal as both ends gives no double-ended result. The single-ended answer is still
  // kept within 1 % and a note is written.
  const LocationResult twice = Locate(s->At(), LineOf(c), {}, &self);
  ASSERT_EQ(twice.events.size(), 1u);
  EXPECT_TRUE(std::isnan(twice.events[0].methods.doubleEnded));
  EXPECT_NEAR(twice.events[0].distanceKm, gen::Expected(c, gen::LineEnd::S).distanceKm,
              0.01 * c.line.lengthKm);
  EXPECT_TRUE(std::any_of(twice.notes.begin(), twice.notes.end(), [](const std::string& n) {
    return n.find("the same record twice") != std::string::npos;
  }));

  // Line data that cannot describe a line.
  LineData bad = LineOf(c);
  // A zero length is refused before any event is located. The first note names the LENGTH field.
  bad.length = 0;
  // This reuses the record from the BC case above; the line data alone makes it fail.
  const LocationResult refused = Locate(end->At(), bad);
  EXPECT_TRUE(refused.events.empty());
  ASSERT_FALSE(refused.notes.empty());
  EXPECT_NE(refused.notes[0].find("LENGTH"), std::string::npos);
}

TEST(LineData, ParsesTheFiveNumbers) {
  struct Case {
    const char* text;
    const char* error;  // a part of the message; empty: accepted
  };
  // The fields are R1, X1, R0, X0 and LENGTH, separated by commas. Decimal commas or semicolons
  // change the count of fields and are refused as such.
  const Case cases[] = {
      {"0.03,0.3,0.1,1.0,100", ""},
      {" 0.03 , 0.3 ,0.1, 1 , 100 ", ""},
      {"0,0.3,0,1,+2.5e1", ""},
      {"", "no values"},
      {"0.03,0.3,0.1,1.0", "expected 5 numbers"},
      {"0.03,0.3,0.1,1.0,100,7", "expected 5 numbers"},
      {"0.03,0.3,abc,1.0,100", "R0 is not a number: \"abc\""},
      {"0.03,0,3,0.1,1.0,100", "expected 5 numbers"},
      {"0.03,0.3,0.1,1.0,", "LENGTH is not a number"},
      {"0.03;0.3;0.1;1.0;100", "expected 5 numbers"},
      {"0.03,0.3,0.1,1.0,0", "LENGTH must be positive"},
      {"0.03,0.3,0.1,1.0,-5", "LENGTH must be positive"},
      {"-0.03,0.3,0.1,1.0,100", "R1 must not be negative"},
      {"0.03,-0.3,0.1,1.0,100", "X1 must be positive"},
      {"0.03,0.3,0.1,0,100", "X0 must be positive"},
      {"0.03,inf,0.1,1.0,100", "X1 is not a finite number"},
      {"0.03,0.3,nan,1.0,100", "R0 is not a finite number"},
      {"0,03,0,3,0,1,1,0,100", "expected 5 numbers"},
      {"0.03,1e300,0.1,1.0,1e300", "no usable line impedance"},
      {"0.03,1e-300,0.1,1.0,1e-300", "no usable line impedance"},
  };
  for (const Case& k : cases) {
    LineData line;
    line.name = "kept";
    // ParseLine returns an empty string on success or a message on failure.
    const std::string error = ParseLine(k.text, line);
    if (std::string(k.error).empty()) {
      EXPECT_EQ(error, "") << k.text;
      // Parsing must not touch the name.
      EXPECT_EQ(line.name, "kept") << k.text;
      LineData again;
      // LineText must round-trip exactly: parsing its text again gives the same text and the same
      // doubles.
      EXPECT_EQ(ParseLine(LineText(line), again), "") << k.text;
      EXPECT_EQ(LineText(again), LineText(line)) << k.text;
      EXPECT_EQ(again.x1, line.x1) << k.text;
      EXPECT_EQ(again.length, line.length) << k.text;
    } else {
      EXPECT_NE(error.find(k.error), std::string::npos) << k.text << ": " << error;
      // A fresh LineData reads length 0 here, so 0 after a failure shows that no field was
      // written.
      EXPECT_EQ(line.length, 0) << k.text;  // untouched
    }
  }
  LineData line;
  ASSERT_EQ(ParseLine("0.03,0.3,0.1,1.0,100", line), "");
  // With 0.3 ohm/km over 100 km, Z1 has 30 ohm of reactance; Z0 has 0.1 × 100 = 10 ohm of
  // resistance.
  EXPECT_NEAR(line.Z1().imag(), 30.0, 1e-12);
  EXPECT_NEAR(line.Z0().real(), 10.0, 1e-12);
  // kL = (Z0 - Z1) / (3 Z1) = (7 + 70j) / (9 + 90j) = 7/9.
  EXPECT_NEAR(std::abs(line.ResidualFactor() - std::complex<double>(7.0 / 9.0, 0)), 0, 1e-12);
}

TEST(LineData, JsonBothWays) {
  LineData line;
  line.name = "North 2";
  line.r1 = 0.05;
  line.x1 = 0.41;
  line.r0 = 0.2;
  line.x0 = 1.3;
  line.length = 31.5;
  line.unit = LengthUnit::Mile;
  line.secondary = true;
  LineData back;
  // A full round trip through JSON keeps every field, the mile unit and the secondary flag
  // included.
  EXPECT_EQ(FromJson(ToJson(line), back), "");
  EXPECT_EQ(back, line);
  // 31.5 miles at 1.609344 km a mile is 50.694336 km.
  EXPECT_NEAR(back.LengthKm(), 31.5 * 1.609344, 1e-12);
  line.total = true;
  EXPECT_EQ(FromJson(ToJson(line), back), "");
  EXPECT_EQ(back, line);
  EXPECT_NEAR(back.Z1().imag(), 0.41, 1e-12);  // whole-line ohms do not scale with the length

  struct Bad {
    const char* json;
    const char* error;
  };
  // Each bad input must name the field at fault, and the LineData given must stay as it was.
  const Bad bad[] = {
      {R"([1,2])", "not a JSON object"},
      {R"({"x1":0.3,"r0":0.1,"x0":1,"length":100})", "\"r1\" is missing"},
      {R"({"r1":"a","x1":0.3,"r0":0.1,"x0":1,"length":100})", "\"r1\" is not a number"},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":100,"unit":"ft"})", "\"unit\""},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":100,"per":"m"})", "\"per\""},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":100,"side":2})", "\"side\""},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":-1})", "LENGTH must be positive"},
  };
  for (const Bad& b : bad) {
    LineData kept = line;
    const std::string error = FromJson(nlohmann::json::parse(b.json), kept);
    EXPECT_NE(error.find(b.error), std::string::npos) << b.json << ": " << error;
    EXPECT_EQ(kept, line) << b.json;
  }
  LineData plain;
  EXPECT_EQ(
      FromJson(nlohmann::json::parse(R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":9})"), plain),
      "");
  // Leaving out unit, total and side gives km, per-unit-length ohms and primary values.
  EXPECT_EQ(plain.unit, LengthUnit::Km);
  EXPECT_FALSE(plain.total);
  EXPECT_FALSE(plain.secondary);
}

TEST(LineData, Sources) {
  SourceImpedance s;
  // Four numbers R1, X1, R0, X0 become the complex z1 and z0.
  EXPECT_EQ(ParseSource("0.4, 6, 0.3, 4", s), "");
  EXPECT_EQ(s.z1, std::complex<double>(0.4, 6));
  EXPECT_EQ(s.z0, std::complex<double>(0.3, 4));
  SourceImpedance back;
  EXPECT_EQ(FromJson(ToJson(s), back), "");
  EXPECT_EQ(back, s);
  EXPECT_NE(ParseSource("0.4,6,0.3", s).find("expected 4 numbers"), std::string::npos);
  EXPECT_NE(ParseSource("0.4,-6,0.3,4", s).find("X1 must be positive"), std::string::npos);
  // The source parsed first is kept through both refused inputs.
  EXPECT_EQ(s, back);  // untouched by what failed
}
