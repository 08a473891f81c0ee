/*
 * Turns one record into a fault analysis and its JSON form. Analyze reads the role channels,
 * resamples them onto an even grid kept within a sample budget, and measures the frequency from
 * zero crossings. It then builds sliding phasors at the chosen frequency and finds the events.
 * Next it measures the frequency again over the steady stretches between events, and rebuilds
 * phasors and events only when that changes whether the stated frequency is used. MeasureFrequency
 * is a lighter path over at most two seconds. ToJson rounds every figure through Value, writes NaN
 * as null, and uses IsoTimeAfter for absolute event times.
 */
#include "analysis/Analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "analysis/Samples.h"
#include "support/Calendar.h"

namespace tavlon::analysis {

namespace {

// Beyond this many grid samples a record is analysed at fewer samples per cycle (never fewer
// than 16): an hour-long record then costs seconds, not gigabytes.
constexpr size_t kGridBudget = 4'000'000;
// At 50 Hz this caps the step at 1000 / (50 * 16) = 1.25 ms.
constexpr int kFewestPerCycle = 16;
// How much of a record the quick frequency measurement reads.
constexpr double kQuickSpanMs = 2000;

// Dividing by an exact power of ten gives the double nearest the decimal, which prints short.
double Round(double v, double unit) {
  // Steps below 1 are applied through the whole number round(1 / unit): for 0.001 the scale is
  // 1000, so 12.34567 becomes 12346 / 1000 = 12.346.
  if (unit >= 1) return std::round(v / unit) * unit;
  const double scale = std::round(1 / unit);
  return std::round(v * scale) / scale;
}

// Six significant digits: enough for any measurement, short to read.
double Significant(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  // For 12345.678, floor(log10) is 4, so the unit is 10^-1 and the result is 12345.7. Zero and
  // non-finite values pass through unchanged.
  const double unit = std::pow(10.0, std::floor(std::log10(std::abs(v))) - 5);
  return Round(v, unit);
}

// Non-finite values become JSON null. A positive unit gives fixed rounding; otherwise six
// significant digits are kept.
nlohmann::json Value(double v, double unit = 0) {
  if (!std::isfinite(v)) return nullptr;
  return unit > 0 ? Round(v, unit) : Significant(v);
}

template <size_t N>
nlohmann::json PerPhase(const std::array<double, N>& v, double unit = 0) {
  // Keys A, B and C, plus N only for four-entry arrays, such as residual quantities.
  nlohmann::json j = {{"A", Value(v[0], unit)}, {"B", Value(v[1], unit)}, {"C", Value(v[2], unit)}};
  if constexpr (N == 4) j["N"] = Value(v[3], unit);
  return j;
}

template <size_t N>
bool Any(const std::array<double, N>& v) {
  // ToJson uses this to write a plain null instead of an object whose every phase is null.
  return std::any_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// Steady stretches for the frequency: before the first event and after each one's clearing,
// two cycles clear of either.
std::vector<Span> SteadySpans(const std::vector<FaultEvent>& events, double startMs, double endMs,
                              double periodMs) {
  // At 50 Hz (period 20 ms) with a record from -100 to 500, and one event from 0 to 80: -10 > -60
  // gives [-100, -10], then from = 120 gives [120, 500]. An event that never clears ends the spans
  // at endMs.
  std::vector<Span> spans;
  double from = startMs;
  for (const FaultEvent& e : events) {
    if (e.inceptionMs - 0.5 * periodMs > from + 2 * periodMs)
      spans.push_back({from, e.inceptionMs - 0.5 * periodMs});
    from = std::isfinite(e.clearingMs) ? e.clearingMs + 2 * periodMs : endMs;
  }
  if (endMs > from + 2 * periodMs) spans.push_back({from, endMs});
  return spans;
}

// The sliding phasors at the used frequency: on the record's grid when it holds a whole
// number of samples per cycle (an even one for half cycles), else on a grid resampled so, which
// makes the one-cycle sum exact at this frequency. Null with too few samples per cycle.
std::shared_ptr<const PhasorSet> MakePhasors(const Samples& s, const Waveforms& wide, double used,
                                             bool halfCycle, std::vector<std::string>& notes) {
  // Samples per cycle at the used frequency: a 0.2 ms step at 50 Hz gives 100. Fewer than 8 gives
  // null and a note.
  const double exact = 1000.0 / (used * wide.stepMs);
  long perCycle = std::lround(exact);
  if (perCycle < 8) {
    notes.push_back("only " + std::to_string(perCycle) +
                    " samples per cycle: too few for phasors and events");
    return nullptr;
  }
  // Within 0.01 of a whole number counts as whole. At 49.9 Hz with a 0.2 ms step, exact is 100.2,
  // so the record is resampled at 100 per cycle, a step of 0.2004 ms. Half-cycle phasors also need
  // an even count, so an odd one is raised by one. The new grid is built from the original
  // samples, not from the wide grid.
  const bool whole = std::abs(exact - static_cast<double>(perCycle)) < 0.01;
  if (whole && !(halfCycle && perCycle % 2))
    return std::make_shared<PhasorSet>(wide, used, halfCycle);
  if (halfCycle && perCycle % 2) ++perCycle;
  const double step = 1000.0 / (used * static_cast<double>(perCycle));
  const double span = s.timesMs.back() - s.timesMs.front();
  const size_t count = static_cast<size_t>(std::floor(span / step + 1e-9)) + 1;
  return std::make_shared<PhasorSet>(Resample(s, s.timesMs.front(), step, count), used, halfCycle);
}

}  // namespace

// Letters follow FaultPhases in A, B, C order; a type with no phase gives an empty string.
std::string PhaseLetters(FaultType type) {
  const std::array<bool, 3> f = FaultPhases(type);
  std::string s;
  for (int p = 0; p < 3; ++p)
    if (f[p]) s += static_cast<char>('A' + p);
  return s;
}

// Accepts T or a space between date and time, and needs all six fields. %n records where the
// seconds end, so a fraction can follow.
std::string IsoTimeAfter(const std::string& iso, double ms) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  if (std::sscanf(iso.c_str(), "%d-%d-%d%*1[T ]%d:%d:%d%n", &year, &month, &day, &hour, &minute,
                  &second, &used) != 6)
    return {};
  // Up to 60 seconds is accepted, which lets a leap second through. A non-finite offset is refused
  // like an unreadable time.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
      hour < 0 || minute < 0 || second < 0 || !std::isfinite(ms))
    return {};
  int64_t micros = 0;
  // The first six fraction digits are used, later ones are skipped, and shorter fractions are
  // padded: ".1" gives 100000 microseconds.
  if (static_cast<size_t>(used) < iso.size() && iso[used] == '.') {
    int digits = 0;
    for (size_t i = used + 1; i < iso.size() && std::isdigit(static_cast<unsigned char>(iso[i]));
         ++i, ++digits)
      if (digits < 6) micros = micros * 10 + (iso[i] - '0');
    for (int k = std::min(digits, 6); k < 6; ++k) micros *= 10;
  }
  // Everything is counted in microseconds from the day count DaysFromCivil gives, with the offset
  // rounded to the nearest microsecond.
  const int64_t total =
      (DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) * 1000000 +
      micros + std::llround(ms * 1000.0);
  // Floor division, so a negative total still leaves rest within one day: a total of -1 gives days
  // -1 and rest 86399999999.
  int64_t days = total >= 0 ? total / 86400000000LL : -((-total + 86399999999LL) / 86400000000LL);
  int64_t rest = total - days * 86400000000LL;
  int64_t y;
  int m, d;
  CivilFromDays(days, y, m, d);
  char buf[64];
  // Always six fraction digits, whatever precision the input had.
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d.%06d", static_cast<long long>(y),
                m, d, static_cast<int>(rest / 3600000000LL),
                static_cast<int>(rest / 60000000LL % 60), static_cast<int>(rest / 1000000 % 60),
                static_cast<int>(rest % 1000000));
  return buf;
}

// A missing or non-positive stated frequency is treated as 50 Hz for the crossings and the budget.
// Returns kNone with fewer than two samples or an empty window.
double MeasureFrequency(const RecordInput& record) {
  std::vector<std::string> notes;
  const Roles roles = DetectRoles(record, &notes);
  const Samples s = ReadSamples(record, roles, notes);
  if (s.size() < 2) return kNone;
  const double stated = std::isfinite(record.statedFrequency) && record.statedFrequency > 0
                            ? record.statedFrequency
                            : 50.0;
  const double period = 1000.0 / stated;
  // The last seconds before the trigger, where the record has them (the usual prefault), else
  // its first seconds: enough cycles for a figure good to a few mHz.
  const double first = s.timesMs.front(), last = s.timesMs.back();
  // By default the window is the first two seconds. If the record starts more than three periods
  // before the trigger, for example -500 ms at 50 Hz, it is instead the stretch [-500, 0], clipped
  // to two seconds and to the last sample.
  Span window{first, std::min(last, first + kQuickSpanMs)};
  if (first < -3 * period) window = {std::max(first, -kQuickSpanMs), std::min(0.0, last)};
  double step = s.stepMs;
  const double span = window.toMs - window.fromMs;
  if (!(step > 0) || !(span > 0)) return kNone;
  if (span / step > static_cast<double>(kGridBudget))
    step = std::max(step, std::min(span / static_cast<double>(kGridBudget),
                                   1000.0 / (stated * kFewestPerCycle)));
  const size_t count = static_cast<size_t>(std::floor(span / step + 1e-9)) + 1;
  const Waveforms part = Resample(s, window.fromMs, step, count);
  return MeanFrequency(RecordCrossings(part, stated), {window});
}

// A role text is parsed and checked against the record. If either step fails, the error goes into
// the notes and detection is used instead.
AnalysisResult Analyze(const RecordInput& record, const AnalysisOptions& options) {
  AnalysisResult result;
  std::vector<std::string>& notes = result.notes;
  result.statedHz = record.statedFrequency;
  result.triggerTime = record.triggerTime;
  if (!(std::isfinite(record.statedFrequency) && record.statedFrequency > 0))
    notes.push_back("the record states no usable line frequency");

  bool given = false;
  if (!options.roles.empty()) {
    Roles roles;
    std::string error = ParseRoles(options.roles, roles);
    if (error.empty()) error = CheckRoles(roles, record);
    if (error.empty()) {
      result.roles = roles;
      given = true;
    } else {
      notes.push_back("the role text is not used: " + error);
    }
  }
  if (!given) result.roles = DetectRoles(record, &notes);
  // Channel indexes outside the record leave the role's name empty.
  for (int r = 0; r < kRoleCount; ++r) {
    const auto& c = result.roles.channel[r];
    if (!c) continue;
    const bool analog = IsAnalog(static_cast<Role>(r));
    if (analog && static_cast<size_t>(*c) < record.analog.size())
      result.roleNames[r] = record.analog[*c].name;
    if (!analog && static_cast<size_t>(*c) < record.digital.size())
      result.roleNames[r] = record.digital[*c].name;
  }
  if (!result.roles.HasCurrents()) notes.push_back("no set of three phase currents found");
  if (!result.roles[Role::VA] && !result.roles[Role::VB] && !result.roles[Role::VC])
    notes.push_back("no phase voltage found");

  const double stated = std::isfinite(record.statedFrequency) && record.statedFrequency > 0
                            ? record.statedFrequency
                            : 50.0;
  result.usedHz = stated;
  Samples s = ReadSamples(record, result.roles, notes);
  bool anyTrace = false;
  for (const Trace& t : s.values) anyTrace |= t != nullptr;
  // Without samples or without any role trace there is nothing to measure, so the used frequency
  // is chosen with no measurement.
  if (s.size() < 2 || !anyTrace) {
    if (s.size() < 2) notes.push_back("the record has fewer than two samples");
    result.usedHz = UsedFrequency(record.statedFrequency, kNone, true);
    return result;
  }

  // The wide grid: the record's own rate where it is even, the usual step where it is not.
  const double span = s.timesMs.back() - s.timesMs.front();
  double step = s.stepMs;
  // A 0.1 ms hour-long record has 36e6 samples. Here span / budget is 0.9 ms, below the 1.25 ms
  // cap, so the step becomes 0.9 ms and a note says so. A coarse step that is not larger than the
  // record's own step changes nothing.
  if (span / step > static_cast<double>(kGridBudget)) {
    const double coarse =
        std::min(span / static_cast<double>(kGridBudget), 1000.0 / (stated * kFewestPerCycle));
    if (coarse > step) {
      step = coarse;
      notes.push_back("a long record: analysed at " + std::to_string(std::lround(1000.0 / step)) +
                      " samples per second");
    }
  }
  if (!s.uniform && s.size() > 2)
    notes.push_back("the samples are not evenly spaced: resampled at " +
                    std::to_string(std::lround(1000.0 / step)) + " Hz");
  // The 1e-9 keeps an exact multiple from losing its last sample: a span of 10 at step 0.1 gives
  // 101 samples.
  const size_t count = static_cast<size_t>(std::floor(span / step + 1e-9)) + 1;
  const Waveforms wide = Resample(s, s.timesMs.front(), step, count);

  // First the frequency before the trigger (the usual prefault); the events then give the
  // steady stretches for the final figure.
  const std::vector<std::vector<double>> crossings = RecordCrossings(wide, stated);
  const double period = 1000.0 / stated;
  double measured = kNone;
  // Prefault frequency only when the record starts more than three periods before the trigger. If
  // that gives nothing, the whole record is used.
  if (s.timesMs.front() < -3 * period)
    measured = MeanFrequency(crossings, {{s.timesMs.front(), 0.0}});
  if (!std::isfinite(measured))
    measured = MeanFrequency(crossings, {{s.timesMs.front(), s.timesMs.back()}});
  if (crossings.empty())
    notes.push_back("no voltage or current crosses zero: frequency not measured");

  double used = UsedFrequency(record.statedFrequency, measured, options.nominalFrequency);
  std::shared_ptr<const PhasorSet> phasors = MakePhasors(s, wide, used, options.halfCycle, notes);
  std::vector<FaultEvent> events;
  std::vector<std::string> eventNotes;
  if (phasors) events = FindEvents(record, result.roles, s, *phasors, measured, eventNotes);

  // The refined figure always replaces measured. Phasors and events are rebuilt only when it
  // switches between the stated and a measured frequency; otherwise the first events are kept.
  const double refined =
      MeanFrequency(crossings, SteadySpans(events, s.timesMs.front(), s.timesMs.back(), period));
  if (std::isfinite(refined)) {
    const double again = UsedFrequency(record.statedFrequency, refined, options.nominalFrequency);
    const bool flips = (again == stated) != (used == stated);
    measured = refined;
    if (flips) {
      used = again;
      phasors = MakePhasors(s, wide, used, options.halfCycle, notes);
      events.clear();
      eventNotes.clear();
      if (phasors) events = FindEvents(record, result.roles, s, *phasors, measured, eventNotes);
    }
  }
  // Event notes come after every other note, and only those of the last FindEvents run are kept.
  notes.insert(notes.end(), eventNotes.begin(), eventNotes.end());
  result.measuredHz = measured;
  result.usedHz = used;
  result.frequencyTrack = FrequencyTrack(crossings);
  result.events = std::move(events);
  result.phasors = phasors;
  return result;
}

namespace {

// The phasors one cycle after inception: RMS magnitudes in the channels' units, angles in
// degrees (-180, 180] against the first phase voltage there is (else the first phase current),
// and the sequence components of the voltages and the currents.
nlohmann::json PhasorsJson(const FaultEvent& e) {
  // The reference is the first of VA, VB, VC, IA, IB, IC with a finite, non-zero magnitude. With
  // none, the whole phasor entry is null.
  const Role order[] = {Role::VA, Role::VB, Role::VC, Role::IA, Role::IB, Role::IC};
  std::optional<Role> reference;
  for (Role role : order)
    if (!reference && std::isfinite(std::abs(e.phasors[static_cast<int>(role)])) &&
        std::abs(e.phasors[static_cast<int>(role)]) > 0)
      reference = role;
  if (!reference) return nullptr;
  const double zero = std::arg(e.phasors[static_cast<int>(*reference)]);
  auto one = [zero](Phasor x) -> nlohmann::json {
    if (!std::isfinite(std::abs(x))) return nullptr;
    // remainder brings the angle into [-180, 180], and -180 is moved to 180, giving (-180, 180]. A
    // zero phasor gets angle 0.
    double degrees = (std::arg(x) - zero) * 180.0 / std::numbers::pi;
    degrees = std::remainder(degrees, 360.0);
    if (degrees <= -180.0) degrees += 360.0;
    return {{"magnitude", Value(std::abs(x))},
            {"angle_deg", std::abs(x) > 0 ? Value(degrees, 0.01) : nlohmann::json(0.0)}};
  };
  nlohmann::json j = {{"reference", RoleName(*reference)}};
  // Only analog roles with a finite phasor appear, keyed by RoleName.
  for (int k = 0; k < kAnalogRoleCount; ++k)
    if (std::isfinite(std::abs(e.phasors[k])))
      j[RoleName(static_cast<Role>(k))] = one(e.phasors[k]);
  // A non-finite positive component makes the whole sequence entry null.
  auto sequence = [&](const Sequence& q) -> nlohmann::json {
    if (!std::isfinite(std::abs(q.positive))) return nullptr;
    return {{"zero", one(q.zero)}, {"positive", one(q.positive)}, {"negative", one(q.negative)}};
  };
  j["voltage_sequence"] = sequence(e.voltageSequence);
  j["current_sequence"] = sequence(e.currentSequence);
  return j;
}

}  // namespace

// Frequencies are rounded to 0.001 Hz, and a missing one becomes null.
nlohmann::json ToJson(const AnalysisResult& r) {
  nlohmann::json j;
  j["frequency"] = {{"stated", Value(r.statedHz, 0.001)},
                    {"measured", Value(r.measuredHz, 0.001)},
                    {"used", Value(r.usedHz, 0.001)}};
  nlohmann::json roles = nlohmann::json::object();
  // Only roles with an assigned channel are listed.
  for (int k = 0; k < kRoleCount; ++k)
    if (r.roles.channel[k]) roles[RoleName(static_cast<Role>(k))] = r.roleNames[k];
  j["roles"] = roles;
  nlohmann::json events = nlohmann::json::array();
  for (const FaultEvent& e : r.events) {
    nlohmann::json ev;
    ev["inception_ms"] = Value(e.inceptionMs, 0.001);
    // Null when the trigger time is empty or unreadable.
    const std::string iso = IsoTimeAfter(r.triggerTime, e.inceptionMs);
    ev["inception_time"] = iso.empty() ? nlohmann::json(nullptr) : nlohmann::json(iso);
    ev["clearing_ms"] = Value(e.clearingMs, 0.001);
    // An event without a finite clearing gets null durations. duration_cycles uses the used
    // frequency: 100 ms at 50 Hz gives 5.
    const double duration = e.clearingMs - e.inceptionMs;
    ev["duration_ms"] = Value(duration, 0.001);
    ev["duration_cycles"] = Value(duration * r.usedHz / 1000.0, 0.001);
    ev["type"] = FaultTypeName(e.type);
    ev["phases"] = PhaseLetters(e.type);
    ev["earthed"] = IsEarthed(e.type);
    ev["peak_current"] = PerPhase(e.peakCurrent);
    ev["fault_current_rms"] = PerPhase(e.faultCurrent);
    ev["prefault_current_rms"] = PerPhase(e.prefaultCurrent);
    ev["min_voltage_rms"] = PerPhase(e.minVoltage);
    ev["trip_ms"] = Value(e.tripMs, 0.001);
    ev["pole_open_ms"] = Any(e.poleOpenMs) ? PerPhase(e.poleOpenMs, 0.001) : nullptr;
    ev["breaker_ms"] = Any(e.breakerMs) ? PerPhase(e.breakerMs, 0.001) : nullptr;
    ev["breaker_change_ms"] = Value(e.breakerChangeMs, 0.001);
    // Null unless a breaker change time was found.
    ev["breaker_opened"] =
        std::isfinite(e.breakerChangeMs) ? nlohmann::json(e.breakerOpened) : nlohmann::json();
    ev["phasors"] = PhasorsJson(e);
    events.push_back(ev);
  }
  j["events"] = events;
  j["notes"] = r.notes;
  return j;
}

}  // namespace tavlon::analysis
