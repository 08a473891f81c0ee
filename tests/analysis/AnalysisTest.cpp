// The analysis as the command line and the report see it: the JSON of a fault record, absolute
// times, records that lack what the analysis needs, odd and hostile records (each must answer
// with notes, never crash or hang), an hour-long record, and the cost of a minute at 10 kHz.
#include "analysis/Analysis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>

#include "Synthetic.h"

using namespace tavlon::analysis;
using namespace tavlon::analysis::test;

namespace {

// Seconds before SIGALRM ends the whole test process, far above any time bound the tests check, so
// only a real hang trips it.
constexpr unsigned kWatchdogSeconds = 300;

// A fault after a prefault state: trip 20 ms after inception, contacts parting 40 ms after the
// trip (inception 2 ms gives trip 22 and parting 62), and the feeder's source voltage after
// clearing.
Scenario Fault(const std::string& type, double inceptionMs = 1.0) {
  const Feeder f;
  Scenario sc;
  sc.pieces = {PrefaultState(f), FaultState(f, type, 0, inceptionMs)};
  sc.tripMs = inceptionMs + 20;
  sc.partingMs = sc.tripMs + 40;
  sc.afterVoltage = f.Source();
  sc.afterGiven = true;
  sc.Finish();
  return sc;
}

// The key names of a JSON object as a set, so field lists compare regardless of order.
std::set<std::string> Keys(const nlohmann::json& j) {
  std::set<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.insert(k);
  return keys;
}

std::string Joined(const std::vector<std::string>& notes) {
  std::string s;
  // Every note is followed by " | ", the last one too, so one substring search and one failure
  // message cover all notes.
  for (const std::string& n : notes) s += n + " | ";
  return s;
}

// Runs f under a watchdog (SIGALRM ends the process) and returns the seconds it took.
double Timed(const std::function<void()>& f) {
  // The alarm is armed just before f and cleared just after; the steady clock measures elapsed
  // time unaffected by changes to the system clock.
  alarm(kWatchdogSeconds);
  const auto start = std::chrono::steady_clock::now();
  f();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  alarm(0);
  return took.count();
}

}  // namespace

TEST(Analysis, TheJsonOfAFaultRecord) {
  const Scenario sc = Fault("CG", 2.0);
  Sampling s;
  s.triggerTime = "2024-01-01T10:00:00.101211";
  const AnalysisResult result = Analyze(Sample(sc, s));
  const nlohmann::json j = ToJson(result);
  // Exactly these four keys: an extra or missing top-level field fails.
  EXPECT_EQ(Keys(j), (std::set<std::string>{"frequency", "roles", "events", "notes"}));
  EXPECT_EQ(Keys(j["frequency"]), (std::set<std::string>{"stated", "measured", "used"}));
  EXPECT_EQ(j["frequency"]["stated"], 50.0);
  EXPECT_NEAR(j["frequency"]["measured"].get<double>(), 50.0, 0.002);
  EXPECT_EQ(j["roles"]["VA"], "VA");
  EXPECT_EQ(j["roles"]["IN"], "IN");
  EXPECT_EQ(j["roles"]["TRIP"], "TRIP");
  EXPECT_EQ(j["roles"]["CB"], "CB closed");
  EXPECT_FALSE(j["roles"].contains("VN"));
  ASSERT_EQ(j["events"].size(), 1u);
  const nlohmann::json& e = j["events"][0];
  EXPECT_EQ(Keys(e),
            (std::set<std::string>{"inception_ms", "inception_time", "clearing_ms", "duration_ms",
                                   "duration_cycles", "type", "phases", "earthed", "peak_current",
                                   "fault_current_rms", "prefault_current_rms", "min_voltage_rms",
                                   "trip_ms", "pole_open_ms", "breaker_ms", "breaker_change_ms",
                                   "breaker_opened", "phasors"}));
  EXPECT_EQ(e["type"], "CG");
  EXPECT_EQ(e["phases"], "C");
  EXPECT_EQ(e["earthed"], true);
  EXPECT_EQ(e["inception_ms"], 2.0);
  // Inception 2 ms after the trigger moves the fractional seconds from .101211 to .103211.
  EXPECT_EQ(e["inception_time"], "2024-01-01T10:00:00.103211");
  const double clearing = e["clearing_ms"].get<double>();
  EXPECT_NEAR(clearing, sc.LastOpenMs(), 0.5);
  // Duration is clearing minus inception, and cycles divide it by the 20 ms period of 50 Hz:
  // clearing at 72 ms would give 70 ms and 3.5 cycles.
  EXPECT_NEAR(e["duration_ms"].get<double>(), clearing - 2.0, 0.0011);
  EXPECT_NEAR(e["duration_cycles"].get<double>(), (clearing - 2.0) / 20, 0.0011);
  EXPECT_EQ(Keys(e["peak_current"]), (std::set<std::string>{"A", "B", "C", "N"}));
  EXPECT_EQ(Keys(e["fault_current_rms"]), (std::set<std::string>{"A", "B", "C", "N"}));
  EXPECT_EQ(Keys(e["prefault_current_rms"]), (std::set<std::string>{"A", "B", "C", "N"}));
  EXPECT_EQ(Keys(e["min_voltage_rms"]), (std::set<std::string>{"A", "B", "C"}));
  // pieces[1] is the fault state and index 2 its phase C; the reported RMS must be within 2 % of
  // that phasor's magnitude.
  const double fault = std::abs(sc.pieces[1].current[2]);
  EXPECT_NEAR(e["fault_current_rms"]["C"].get<double>(), fault, 0.02 * fault);
  // Exactly the scenario's tripMs, 2 + 20.
  EXPECT_EQ(e["trip_ms"], 22.0);
  for (const char* p : {"A", "B", "C"}) {
    // p[0] - 'A' turns the letter into phase 0, 1 or 2; breaker_ms is the pole opening measured
    // from the trip at 22 ms.
    EXPECT_NEAR(e["pole_open_ms"][p].get<double>(), sc.OpenMs(p[0] - 'A'), 0.5) << p;
    EXPECT_NEAR(e["breaker_ms"][p].get<double>(), sc.OpenMs(p[0] - 'A') - 22.0, 0.5) << p;
  }
  EXPECT_TRUE(j["notes"].is_array());
  // Six significant digits or whole microseconds: short numbers.
  EXPECT_LE(e["prefault_current_rms"]["A"].dump().size(), 8u);
  EXPECT_LE(e["pole_open_ms"]["A"].dump().size(), 7u);
}

TEST(Analysis, WithoutTripOrClearingTheirFieldsAreNull) {
  // A fault still on at the record's end, in a record without digital channels.
  const Feeder f;
  Scenario sc;
  sc.pieces = {PrefaultState(f), FaultState(f, "AB", 0, 5)};
  sc.Finish();
  Sampling s;
  // An empty trigger time gives no absolute times, so inception_time must be null as well.
  s.triggerTime = "";
  RecordInput r = Sample(sc, s);
  // With no digital channels there is no trip or breaker signal, and this scenario sets no trip,
  // so the fault lasts to the record's end.
  r.digital.clear();
  const nlohmann::json j = ToJson(Analyze(r));
  ASSERT_EQ(j["events"].size(), 1u);
  const nlohmann::json& e = j["events"][0];
  EXPECT_EQ(e["type"], "AB");
  EXPECT_EQ(e["earthed"], false);
  for (const char* key :
       {"clearing_ms", "duration_ms", "duration_cycles", "trip_ms", "pole_open_ms", "breaker_ms",
        "inception_time", "breaker_change_ms", "breaker_opened"})
    EXPECT_TRUE(e[key].is_null()) << key;
  EXPECT_NE(j["notes"].dump().find("still on at the end of the record"), std::string::npos);
  // The fault current comes from the last cycle of the record.
  const double current = std::abs(sc.pieces[1].current[0]);
  EXPECT_NEAR(e["fault_current_rms"]["A"].get<double>(), current, 0.02 * current);
}

TEST(Analysis, AbsoluteTimes) {
  struct Case {
    const char* trigger;
    double ms;
    const char* expected;
  };
  // Covers microsecond carries, a negative offset into the previous minute, carries across a year
  // end and across leap and non-leap February, a space instead of T, extra digits cut rather than
  // rounded, and unreadable or out-of-range triggers giving an empty string.
  const Case cases[] = {
      {"2024-01-01T10:00:00.101211", 0, "2024-01-01T10:00:00.101211"},
      {"2024-01-01T10:00:00.101211", 1.5, "2024-01-01T10:00:00.102711"},
      {"2024-01-01T10:00:00.101211", -102, "2024-01-01T09:59:59.999211"},
      {"2023-12-31T23:59:59.9995", 0.7, "2024-01-01T00:00:00.000200"},
      {"2024-02-28 23:59:59", 1000.000001, "2024-02-29T00:00:00.000000"},
      {"2023-02-28T23:59:59.5", 500, "2023-03-01T00:00:00.000000"},
      {"1999-12-31T00:00:00.123456789", 0, "1999-12-31T00:00:00.123456"},
      {"", 0, ""},
      {"yesterday", 0, ""},
      {"2024-13-01T00:00:00", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(IsoTimeAfter(c.trigger, c.ms), c.expected) << c.trigger;
}

TEST(Analysis, MissingRolesAreSaidAndGiveNoEvents) {
  const Scenario sc = Fault("AG");
  struct Case {
    std::vector<std::string> drop;  // channels taken out
    const char* says;
  };
  // One missing phase current is already enough for no event; each case's notes must contain its
  // phrase.
  const Case cases[] = {
      {{"IB"}, "three phase currents"},
      {{"IA", "IB", "IC", "IN"}, "no set of three phase currents"},
      {{"VA", "VB", "VC", "IA", "IB", "IC", "IN"}, "no phase voltage"},
  };
  for (const Case& c : cases) {
    RecordInput r = Sample(sc, Sampling{});
    std::erase_if(r.analog, [&](const AnalogInput& a) {
      return std::find(c.drop.begin(), c.drop.end(), a.name) != c.drop.end();
    });
    const AnalysisResult result = Analyze(r);
    EXPECT_TRUE(result.events.empty());
    EXPECT_NE(Joined(result.notes).find(c.says), std::string::npos) << Joined(result.notes);
    // Even with no events, the JSON holds an empty array rather than null.
    EXPECT_EQ(ToJson(result)["events"], nlohmann::json::array());
  }
  // Without voltages the currents still give the event.
  RecordInput r = Sample(sc, Sampling{});
  // The first three analog channels go; the fault must still be typed AG and the frequency
  // measured to within 0.01 Hz.
  r.analog.erase(r.analog.begin(), r.analog.begin() + 3);
  const AnalysisResult currentsOnly = Analyze(r);
  ASSERT_EQ(currentsOnly.events.size(), 1u);
  EXPECT_EQ(currentsOnly.events[0].type, FaultType::AG);
  EXPECT_NEAR(currentsOnly.measuredHz, 50, 0.01);
}

TEST(Analysis, OddAndHostileRecordsAnswerWithNotes) {
  const Scenario sc = Fault("BC");
  static const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(RecordInput&)> spoil;
    bool event;  // the fault must still be found
  };
  // Reads the channel once with its old reader, passes every sample through f and installs a
  // reader that returns the result; the shared_ptr keeps the data alive in the new reader after
  // this lambda returns.
  auto values = [](RecordInput& r, int channel, std::function<double(size_t, double)> f) {
    auto data = std::make_shared<std::vector<double>>();
    std::vector<uint8_t> valid;
    r.analog[channel].read(*data, valid);
    for (size_t i = 0; i < data->size(); ++i) (*data)[i] = f(i, (*data)[i]);
    r.analog[channel].read = [data](std::vector<double>& v, std::vector<uint8_t>&) { v = *data; };
  };
  // Cases marked false leave too little or unusable data: they must give no event and at least one
  // note explaining why.
  const Case cases[] = {
      {"empty", [](RecordInput& r) { r = RecordInput{}; }, false},
      {"ten samples", [](RecordInput& r) { r.timesMs.resize(10); }, false},
      {"one sample", [](RecordInput& r) { r.timesMs.resize(1); }, false},
      {"IA all zero", [&](RecordInput& r) { values(r, 3, [](size_t, double) { return 0.0; }); },
       true},
      {"VA constant", [&](RecordInput& r) { values(r, 0, [](size_t, double) { return 7.0; }); },
       true},
      {"IC all NaN", [&](RecordInput& r) { values(r, 5, [&](size_t, double) { return nan; }); },
       false},
      {"IB with NaN stretches",
       [&](RecordInput& r) {
         // Three NaN samples in every 50, short gaps the analysis must bridge and still find the
         // fault.
         values(r, 4, [&](size_t i, double v) { return i % 50 < 3 ? nan : v; });
       },
       true},
      {"invalid mask",
       [](RecordInput& r) {
         auto old = r.analog[1].read;
         r.analog[1].read = [old](std::vector<double>& v, std::vector<uint8_t>& valid) {
           old(v, valid);
           valid.assign(v.size(), 1);
           // Every seventh sample is marked invalid, starting with the first.
           for (size_t i = 0; i < valid.size(); i += 7) valid[i] = 0;
         };
       },
       true},
      {"reader throws",
       [](RecordInput& r) {
         r.analog[2].read = [](std::vector<double>&, std::vector<uint8_t>&) {
           // The throw must be handled inside Analyze; the fault is still found from the other
           // channels.
           throw std::runtime_error("disk gone");
         };
       },
       true},
      {"reader gives too few",
       [](RecordInput& r) {
         // Five samples where a full record's worth is expected.
         r.analog[6].read = [](std::vector<double>& v, std::vector<uint8_t>&) { v.assign(5, 1); };
       },
       true},
      {"no reader", [](RecordInput& r) { r.analog[0].read = nullptr; }, true},
      {"times backwards", [](RecordInput& r) { std::reverse(r.timesMs.begin(), r.timesMs.end()); },
       true},
      {"times with NaN", [&](RecordInput& r) { r.timesMs[100] = nan; }, true},
      {"a time far beyond the rest", [](RecordInput& r) { r.timesMs.back() = 1e15; }, true},
      {"times all equal",
       [](RecordInput& r) { std::fill(r.timesMs.begin(), r.timesMs.end(), 1.0); }, false},
      {"huge values",
       [&](RecordInput& r) { values(r, 0, [](size_t, double v) { return v * 1e300; }); }, true},
      {"no stated frequency", [](RecordInput& r) { r.statedFrequency = nan; }, true},
      {"digital changes past the end",
       [](RecordInput& r) {
         // A change index of 2^30 lies far past the last sample, and the second channel keeps its
         // indices but loses its values, so its two lists differ in length.
         r.digital[0].changeIndex.push_back(1u << 30);
         r.digital[0].changeValue.push_back(1);
         r.digital[1].changeValue.clear();
       },
       true},
  };
  for (const Case& c : cases) {
    RecordInput r = Sample(sc, Sampling{});
    c.spoil(r);
    AnalysisResult result;
    // Each spoiled record runs under the watchdog and must finish within 10 s.
    const double seconds = Timed([&] { result = Analyze(r); });
    EXPECT_LT(seconds, 10) << c.what;
    const nlohmann::json j = ToJson(result);
    EXPECT_TRUE(j["events"].is_array()) << c.what;
    if (c.event) {
      ASSERT_EQ(result.events.size(), 1u) << c.what << ": " << Joined(result.notes);
      EXPECT_EQ(result.events[0].type, FaultType::BC) << c.what;
    } else {
      EXPECT_TRUE(result.events.empty()) << c.what;
      EXPECT_FALSE(result.notes.empty()) << c.what;
    }
  }
}

TEST(Analysis, AnHourLongRecordAnswers) {
  // An hour at 1 kHz with a fault after 50 minutes: analysed at fewer samples per cycle, and
  // the fault is still found where it is.
  const Feeder f;
  Scenario sc;
  // 3,000,000 ms is 50 minutes into a 3,600,000 ms record, giving 3.6 million samples per channel
  // at 1 kHz.
  const double at = 3'000'000;
  sc.pieces = {PrefaultState(f), FaultState(f, "ABC", 0, at)};
  sc.tripMs = at + 20;
  sc.partingMs = at + 60;
  sc.Finish();
  Sampling s;
  s.rateHz = 1000;
  s.fromMs = 0;
  s.toMs = 3'600'000;
  const RecordInput r = Sample(sc, s);
  AnalysisResult result;
  const double seconds = Timed([&] { result = Analyze(r); });
  // The elapsed seconds are kept as a test property, so the timing can be read even when the test
  // passes.
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_LT(seconds, 60);
  ASSERT_EQ(result.events.size(), 1u) << Joined(result.notes);
  EXPECT_EQ(result.events[0].type, FaultType::ABC);
  // Inception within 1 ms, one sample at 1 kHz; clearing within 2 ms of the last pole opening.
  EXPECT_NEAR(result.events[0].inceptionMs, at, 1);
  EXPECT_NEAR(result.events[0].clearingMs, sc.LastOpenMs(), 2);
}

TEST(Analysis, AMinuteAtTenKilohertzIsQuick) {
  // A fault 30 s into a 60 s noisy record, giving 600,000 samples per channel at 10 kHz.
  const Scenario sc = Fault("CAG", 30000);
  Sampling s;
  s.rateHz = 10000;
  s.fromMs = 0;
  s.toMs = 60000;
  s.noise = 0.01;
  const RecordInput r = Sample(sc, s);
  AnalysisResult result;
  double best = 1e9;
  // The best of three runs is compared, so a one-off stall does not fail the test; result keeps
  // the last run's answer.
  for (int run = 0; run < 3; ++run) best = std::min(best, Timed([&] { result = Analyze(r); }));
  RecordProperty("seconds", std::to_string(best));
  ASSERT_EQ(result.events.size(), 1u);
  EXPECT_EQ(result.events[0].type, FaultType::CAG);
  // The goal is well under 0.1 s in an optimised build; the bound leaves room for sanitizers
  // and machines where fresh memory is slow to come by.
  EXPECT_LT(best, 2.0);
}
