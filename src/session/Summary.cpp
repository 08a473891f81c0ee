/*
 * Builds the batch summary of records in four stages. First, a depth-first walk turns the given
 * paths into entries, each record once, sorted by file. Worker threads then summarise the entries,
 * each loading one record, analysing it and locating its faults when a line is known, into one row
 * per event. The rows are gathered back in entry order and given priorities, and the writers turn
 * each row into cells shown as CSV or JSON lines. The walk's state lives in one Finder that Add
 * fills and a single Take empties, and SummaryColumns and SummaryCells must list the same columns
 * in the same order, since both writers pair them by position.
 */
#include "session/Summary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "analysis/Analysis.h"
#include "analysis/Location.h"
#include "session/LineSetup.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "shell/RecordOpening.h"
#include "support/ExceptionW.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// --- Finding the records ------------------------------------------------------------------------

using FileId = std::pair<dev_t, ino_t>;

// Lowercases ASCII letters only, so stems and extensions compare without regard to case: "REC.DAT"
// and "rec.cfg" share the stem "rec".
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An empty folder gives the bare name, and a trailing slash is not doubled: "a/" and "x" give
// "a/x".
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string SystemError(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

// A ".z01" … ".z99" extension: a continuation of the ZAV record of the same stem.
bool ContinuationExtension(const std::string& ext) {
  // Expects an extension already lowercased, so "Z05" must go through Lower first.
  return ext.size() == 3 && ext[0] == 'z' && ext[1] >= '0' && ext[1] <= '9' && ext[2] >= '0' &&
         ext[2] <= '9' && ext != "z00";
}

// Collects the entries a batch works through, kept unique three ways: records by the device and
// inode of the file that opens them, shown names by text, and folders by identity; path_ holds the
// folders being walked to spot links back up the tree. Call Add for each path, then Take once.
class Finder {
 public:
  explicit Finder(bool recursive) : recursive_(recursive) {}

  // stat follows links, so a link to a folder is walked and a link to a file is added as that
  // file; a path that cannot be stat'ed becomes an error row.
  void Add(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      AddError(path, SystemError(path, errno));
      return;
    }
    if (S_ISDIR(st.st_mode))
      Walk(path, st);
    else
      AddFile(path);
  }

  // The list is moved out, so Take is called once, after every Add.
  std::vector<SummaryEntry> Take() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const SummaryEntry& a, const SummaryEntry& b) { return a.file < b.file; });
    return std::move(entries_);
  }

 private:
  // A name already shown gives no second row.
  void AddError(const std::string& path, const std::string& message) {
    if (!named_.insert(path).second) return;
    entries_.push_back(SummaryEntry{path, path, message, {}});
  }

  // A record is summarised once, whatever name reached it: its configuration (or CFF, or ZAV)
  // file's identity decides, so a .dat beside its .cfg or a link to it adds nothing.
  void AddFile(const std::string& path) {
    const TRecordToOpen what = RecordToOpen(path);
    std::string shown = path;
    struct stat st {};
    // The record's own file decides identity only when the name's kind is known and that file
    // exists; otherwise a regular file stands for itself, and anything else goes by its name
    // alone.
    if (what.Kind != TRecordKind::None && ::stat(what.FileName.c_str(), &st) == 0) {
      shown = what.FileName;
      if (!files_.insert(FileId{st.st_dev, st.st_ino}).second) return;
    } else if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (!files_.insert(FileId{st.st_dev, st.st_ino}).second) return;
    }
    if (!named_.insert(shown).second) return;
    // Rows show the resolved name, while the reader gets the name as found and resolves it again
    // itself.
    entries_.push_back(SummaryEntry{shown, path, {}, {}});
  }

  // Reads one folder: a link back to a folder being walked gives a warning row naming that
  // ancestor, a folder already read is skipped, and otherwise the entries are visited in sorted
  // order, subfolders only when recursive_.
  void Walk(const std::string& folder, const struct stat& st) {
    const FileId id{st.st_dev, st.st_ino};
    for (const auto& [ancestor, name] : path_)
      if (ancestor == id) {
        // A link back up the tree: reading it again would never end.
        if (named_.insert(folder).second)
          entries_.push_back(SummaryEntry{
              folder,
              folder,
              {},
              FormatMessageText(Tr("a link back to the folder %s, not followed"), {name})});
        return;
      }
    // The same folder under another name (a link beside the tree) was read already.
    if (!folders_.insert(id).second) return;

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      AddError(folder, SystemError(folder, errno));
      return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes the walk the same on every run, and so also
    // which of two names for one record is found first and shown.
    std::sort(names.begin(), names.end());

    // The extensions each stem has here, to tell a record's companions from strays.
    std::map<std::string, std::set<std::string>> stems;
    // Example: "REC.DAT" and "rec.cfg" give stems["rec"] = {"cfg", "dat"}; a name without a dot,
    // or with a dot only at the front like ".hidden", has no stem.
    for (const std::string& name : names) {
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos && dot > 0)
        stems[Lower(name.substr(0, dot))].insert(Lower(name.substr(dot + 1)));
    }
    // A companion is skipped because its record is reached through the main file: a .dat, .inf or
    // .hdr beside a .cfg, .cff or .zav of the same stem, or a .z01 to .z99 beside a .zav. A lone
    // .dat is not a companion and goes to AddFile.
    auto companion = [&stems](const std::string& name) {
      const size_t dot = name.rfind('.');
      if (dot == std::string::npos || dot == 0) return false;
      const auto it = stems.find(Lower(name.substr(0, dot)));
      const std::string ext = Lower(name.substr(dot + 1));
      const auto has = [&it](const char* e) { return it->second.count(e) > 0; };
      if (ext == "dat" || ext == "inf" || ext == "hdr")
        return has("cfg") || has("cff") || has("zav");
      return ContinuationExtension(ext) && has("zav");
    };

    // Pushed only around the children, so the ancestor check sees exactly this folder and the
    // folders enclosing it.
    path_.emplace_back(id, folder);
    for (const std::string& name : names) {
      const std::string full = JoinPath(folder, name);
      struct stat entry {};
      if (::stat(full.c_str(), &entry) != 0) {
        // A dangling link or a link that points at itself.
        AddError(full, SystemError(full, errno));
        continue;
      }
      if (S_ISDIR(entry.st_mode)) {
        // Without recursive_ a subfolder is passed over silently; only folders named in the paths
        // are always read.
        if (recursive_) Walk(full, entry);
        continue;
      }
      if (!companion(name)) AddFile(full);
    }
    path_.pop_back();
  }

  bool recursive_;
  std::vector<SummaryEntry> entries_;
  // files_ holds the records already entered and folders_ the folders already read, both by device
  // and inode.
  std::set<FileId> files_, folders_;
  std::set<std::string> named_;
  std::vector<std::pair<FileId, std::string>> path_;  // the folders being walked, outermost first
};

// --- One record ------------------------------------------------------------------------------

// A message of several lines (a title and its detail) as one line of a table cell.
std::string OneLine(const std::string& text) {
  std::string out;
  // Example: "Title\r\nDetail\n" gives "Title Detail": CR is dropped, each LF becomes one space
  // unless one is already there or nothing precedes it, and trailing spaces go.
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Joins the non-empty parts with "; ", each flattened to one line: {"a", "", "b\nc"} gives "a; b
// c".
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += "; ";
    out += OneLine(p);
  }
  return out;
}

}  // namespace

// Works one entry through loading, analysis and location; each early return gives the single base
// row with whatever was filled before it, and only a record with events gives one row per event.
std::vector<SummaryRow> SummariseEntry(const SummaryEntry& entry, const SummaryOptions& options,
                                       const std::atomic<bool>* cancel) {
  SummaryRow base;
  base.file = entry.file;
  base.warnings = entry.warning;
  base.error = entry.error;
  // An entry found with an error or warning (an unreadable path, a link back up the tree) is a row
  // of its own and is never loaded.
  if (!entry.error.empty() || !entry.warning.empty()) return {base};
  try {
    TLoadedRecord record;
    // The progress callback reports false once cancel is set; a null cancel never stops.
    const TProgressFn progress = [cancel](double) {
      return !(cancel && cancel->load(std::memory_order_relaxed));
    };
    const std::string message =
        LoadRecordDocument(entry.load, options.settings, options.join, progress, record);
    // A cancelled load gives no row at all, whatever the message, so a stopped batch shows no
    // half-read record.
    if (cancel && cancel->load()) return {};
    if (!message.empty()) {
      base.error = OneLine(message);
      return {base};
    }
    base.opened = true;
    base.station = record.AllomasNev;
    base.device = record.DevID;
    base.revision = record.Revision;
    base.dataType = record.DataType;
    // Reader warnings come before notices, and analysis notes are appended later, so the warnings
    // cell keeps that order.
    std::vector<std::string> warnings = record.Warnings;
    warnings.insert(warnings.end(), record.Notices.begin(), record.Notices.end());

    const analysis::RecordInput input = AnalysisInputFrom(record);
    base.trigger = input.triggerTime;
    base.analog = static_cast<int>(input.analog.size());
    base.digital = static_cast<int>(input.digital.size());
    base.samples = static_cast<int64_t>(input.timesMs.size());
    // Example: sample times from -100 to 400 ms give recordMs 500; with no samples it stays NaN.
    if (!input.timesMs.empty()) base.recordMs = input.timesMs.back() - input.timesMs.front();
    base.statedHz = input.statedFrequency;

    analysis::AnalysisOptions analysisOptions;
    // Given roles must parse and fit this record's channels; a problem turns the row into an error
    // row that still carries the reader's warnings but no analysis.
    if (!options.roles.empty()) {
      analysis::Roles roles;
      std::string problem = analysis::ParseRoles(options.roles, roles);
      if (problem.empty()) problem = analysis::CheckRoles(roles, input);
      if (!problem.empty()) {
        base.error = OneLine(
            FormatMessageText(Tr("The channel roles do not fit this record: %s"), {problem}));
        base.warnings = Joined(warnings);
        return {base};
      }
      analysisOptions.roles = options.roles;
    } else {
      // The roles the record keeps, as its window's analysis takes them.
      analysisOptions.roles = record.Roles;
    }
    const analysis::AnalysisResult result = analysis::Analyze(input, analysisOptions);
    base.measuredHz = result.measuredHz;
    warnings.insert(warnings.end(), result.notes.begin(), result.notes.end());
    base.warnings = Joined(warnings);
    if (result.events.empty()) return {base};

    // NaN marks events the location gives no distance for, and stays for all of them when no line
    // is known.
    std::vector<double> distances(result.events.size(), kNoValue);
    // The line given for every record, else the one this record keeps (with its sources); the
    // current direction is always the record's own.
    std::optional<analysis::LineData> line = options.line;
    analysis::LocationOptions locationOptions;
    if (!line) {
      if (const std::optional<LineSetup> kept = KeptLineSetup(record.LineJson)) {
        line = kept->line;
        locationOptions = LocationOptionsOf(*kept);
      }
    }
    if (line) {
      const analysis::Terminal local{&input, &result, record.ReverseCurrent};
      const analysis::LocationResult location = analysis::Locate(local, *line, locationOptions);
      // Location results name events by index; one outside the events is ignored.
      for (const analysis::EventLocation& at : location.events)
        if (at.event < distances.size()) distances[at.event] = at.distanceKm;
    }
    std::vector<SummaryRow> rows;
    for (size_t k = 0; k < result.events.size(); ++k) {
      const analysis::FaultEvent& e = result.events[k];
      SummaryRow row = base;
      // Events count from 1, leaving 0 for rows without an event; the duration is clearing minus
      // inception time.
      row.event = static_cast<int>(k + 1);
      row.type = analysis::FaultTypeName(e.type);
      row.inceptionMs = e.inceptionMs;
      row.durationMs = e.clearingMs - e.inceptionMs;
      row.peak = e.peakCurrent;
      row.fault = e.faultCurrent;
      row.minVoltage = e.minVoltage;
      row.breakerMs = e.breakerMs;
      row.distanceKm = distances[k];
      rows.push_back(std::move(row));
    }
    return rows;
  } catch (const std::exception& e) {
    // Memory or anything else one record ran out of: that record's row, not the batch's end.
    base.error = entry.file + ": " + e.what();
    return {base};
  }
}

namespace {

// --- Ranking ---------------------------------------------------------------------------------

int Group(const SummaryRow& row) {
  // Groups for ranking, lower first: 0 earthed two-phase and three-phase (ABG, BCG, CAG, ABC), 1
  // phase-to-phase, 2 any other named type, 3 an event without a type, 4 a record without events,
  // 5 an error. Errors are checked first, so an error row never ranks by its event.
  if (!row.error.empty()) return 5;
  if (row.event == 0) return 4;
  const std::string& t = row.type;
  if (t == "ABG" || t == "BCG" || t == "CAG" || t == "ABC") return 0;
  if (t == "AB" || t == "BC" || t == "CA") return 1;
  if (!t.empty()) return 2;
  return 3;
}

// Only finite pole times count, so a missing one never makes a breaker slow; exactly 60 ms is not
// slow.
bool SlowBreaker(const SummaryRow& row) {
  return std::any_of(row.breakerMs.begin(), row.breakerMs.end(),
                     [](double v) { return std::isfinite(v) && v > kSlowBreakerMs; });
}

// Only phases A to C are compared; the neutral and NaN values are ignored, and a row with none
// finite gives 0. Example: {NaN, 1200, 800, 3000} gives 1200.
double LargestFaultCurrent(const SummaryRow& row) {
  double most = 0;
  for (int p = 0; p < 3; ++p)
    if (std::isfinite(row.fault[static_cast<size_t>(p)]))
      most = std::max(most, row.fault[static_cast<size_t>(p)]);
  return most;
}

// --- Writing ---------------------------------------------------------------------------------

double Round(double v, double unit) {
  // Rounds to a multiple of unit through its whole-number reciprocal: unit 0.001 gives scale 1000,
  // so 12.34567 becomes 12346 / 1000 = 12.346.
  const double scale = std::round(1 / unit);
  return std::round(v * scale) / scale;
}

double Significant(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  // Six significant digits: the unit is ten to the power of the leading digit's place minus 5.
  // Example: 0.0123456789 gives unit 1e-7 and 0.0123457; 12345678 gives unit 100 and 12345700.
  const double unit = std::pow(10.0, std::floor(std::log10(std::abs(v))) - 5);
  // Units of 1 and above divide instead, since 1 / unit would round to a scale of 0 for them.
  return unit >= 1 ? std::round(v / unit) * unit : Round(v, unit);
}

// Times to the microsecond, measured values to six significant digits: what analyze prints.
enum class Kind { Time, Value };

std::optional<double> Number(double v, Kind kind) {
  // Kind::Time also serves the frequencies, so they keep three decimals; infinite and NaN values
  // give no number.
  if (!std::isfinite(v)) return std::nullopt;
  const double r = kind == Kind::Time ? Round(v, 0.001) : Significant(v);
  return r == 0 ? 0.0 : r;  // no "-0"
}

std::string NumberText(double v, Kind kind) {
  const std::optional<double> n = Number(v, kind);
  if (!n) return {};
  char buf[64];
  // to_chars writes the shortest text that reads back as the same double, so 12.346 prints as
  // "12.346" without trailing digits.
  const auto res = std::to_chars(buf, buf + sizeof buf, *n);
  return std::string(buf, res.ptr);
}

using Cell = SummaryCell;

Cell Text(const std::string& s) {
  // An empty text is no value: blank in CSV and null in JSON.
  return Cell{s.empty() ? Cell::Kind::None : Cell::Kind::Text, s, 0, 0};
}
Cell Num(double v, Kind kind) {
  const std::optional<double> n = Number(v, kind);
  // A non-finite value gives an empty cell of kind None.
  return n ? Cell{Cell::Kind::Number, NumberText(v, kind), *n, 0} : Cell{};
}
// zeroIsNone: a count that is 0 only because nothing was read.
Cell Int(int64_t v, bool zeroIsNone = false) {
  if (zeroIsNone && v == 0) return Cell{};
  return Cell{Cell::Kind::Count, std::to_string(v), 0, v};
}

// The neutral "n" is used only by the four peak and four fault columns; minimum voltage and
// breaker columns take the first three.
const char* const kPhases[] = {"a", "b", "c", "n"};

std::string CsvField(const std::string& s) {
  // Quotes only a field holding a comma, quote or line break, doubling each quote: a"b,c becomes
  // "a""b,c".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

}  // namespace

std::vector<SummaryEntry> SummaryEntries(const std::vector<std::string>& paths, bool recursive) {
  // Every path goes through one Finder, so a record reached from two of the paths still gives one
  // entry.
  Finder finder(recursive);
  for (const std::string& p : paths) finder.Add(p);
  return finder.Take();
}

std::vector<SummaryRow> SummaryRows(const std::vector<std::string>& paths,
                                    const SummaryOptions& options,
                                    const SummaryProgressFn& progress,
                                    const std::atomic<bool>* cancel) {
  const std::vector<SummaryEntry> entries = SummaryEntries(paths, options.recursive);

  // Each worker takes the next entry and keeps one record in memory at a time; the rows wait
  // in their entry's slot so that the order never depends on the threads.
  std::vector<std::vector<SummaryRow>> results(entries.size());
  // finished marks the entries whose rows were stored before any cancel; only those are gathered
  // at the end.
  std::vector<uint8_t> finished(entries.size(), 0);
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  // done counts entries handed back, stored or not; it, results and finished are guarded by mutex.
  size_t done = 0;
  auto stopped = [cancel] { return cancel && cancel->load(); };
  auto work = [&] {
    while (!stopped()) {
      // fetch_add hands each index to exactly one worker, so entries are taken in order but finish
      // in any order.
      const size_t i = next.fetch_add(1);
      if (i >= entries.size()) break;
      std::vector<SummaryRow> rows = SummariseEntry(entries[i], options, cancel);
      const std::lock_guard<std::mutex> lock(mutex);
      // Rows that finish after a cancel are dropped, so the result holds only entries completed
      // before it.
      if (!stopped()) {
        results[i] = std::move(rows);
        finished[i] = 1;
      }
      // done still counts such an entry, and the notify wakes the calling thread to report
      // progress.
      ++done;
      changed.notify_all();
    }
  };

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Example: jobs 0 on 8 cores with 3 entries starts 3 threads; no entries start none.
  const size_t jobs = std::min<size_t>(options.jobs > 0 ? static_cast<size_t>(options.jobs) : cores,
                                       entries.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < jobs; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::exception&) {
      break;  // fewer threads than asked for still get the work done
    }
  }
  // If no thread could be started, or there are no entries, the calling thread does the work
  // itself; with no entries work returns at once.
  if (threads.empty()) work();
  {
    // The calling thread only waits and reports, a few times a second at most.
    constexpr auto kEvery = std::chrono::milliseconds(200);
    std::unique_lock<std::mutex> lock(mutex);
    // shown starts at SIZE_MAX and due at now, so the first pass reports 0 of the total at once.
    size_t shown = SIZE_MAX;
    auto due = std::chrono::steady_clock::now();
    while (done < entries.size() && !stopped()) {
      if (progress && done != shown && std::chrono::steady_clock::now() >= due) {
        shown = done;
        due = std::chrono::steady_clock::now() + kEvery;
        const SummaryProgress p{done, entries.size()};
        // The lock is released around the callback so workers storing their rows are not held up
        // by it; continue then rechecks the loop condition.
        lock.unlock();
        progress(p);
        lock.lock();
        continue;
      }
      // A changed count not yet due waits until due, so it is reported on time; otherwise a timed
      // wait lets a cancel set from outside, which notifies nobody, be seen within 200 ms.
      if (progress && done != shown)
        changed.wait_until(lock, due);
      else
        changed.wait_for(lock, kEvery);
    }
  }
  // Workers leave at their next loop check after a cancel, finishing only the entry in hand.
  for (std::thread& t : threads) t.join();
  // The final report gives the count after all workers ended, even when it repeats the last one.
  if (progress) progress(SummaryProgress{done, entries.size()});

  std::vector<SummaryRow> rows;
  for (size_t i = 0; i < results.size(); ++i)
    if (finished[i])
      for (SummaryRow& r : results[i]) rows.push_back(std::move(r));
  // RankRows only sets priority; the rows stay in file order.
  RankRows(rows);
  return rows;
}

// Sorts indices rather than rows, so the rows keep their order and only their priority changes.
// Example: an unreadable record, an ABC event of 5000 A and an AB event with a 75 ms pole get
// priorities 3, 1 and 2.
void RankRows(std::vector<SummaryRow>& rows) {
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
    const SummaryRow& x = rows[a];
    const SummaryRow& y = rows[b];
    const int gx = Group(x), gy = Group(y);
    if (gx != gy) return gx < gy;
    const bool sx = SlowBreaker(x), sy = SlowBreaker(y);
    // Within a group a slow breaker ranks first; returning sx is true only when x is slow and y is
    // not.
    if (sx != sy) return sx;
    return LargestFaultCurrent(x) > LargestFaultCurrent(y);
  });
  for (size_t rank = 0; rank < order.size(); ++rank)
    rows[order[rank]].priority = static_cast<int>(rank + 1);
}

std::vector<std::string> SummaryColumns(bool priority) {
  // The 16 fixed columns, then four peak and four fault current columns (a, b, c, n), three each
  // of minimum voltage and breaker time, and the last three: 33 names, 34 with priority.
  std::vector<std::string> c = {"file",     "station",   "device",          "trigger_time",
                                "revision", "data_type", "analog_channels", "digital_channels",
                                "samples",  "record_ms", "stated_hz",       "measured_hz",
                                "event",    "type",      "inception_ms",    "duration_ms"};
  for (const char* p : kPhases) c.push_back(std::string("peak_current_") + p);
  for (const char* p : kPhases) c.push_back(std::string("fault_current_") + p);
  for (int p = 0; p < 3; ++p) c.push_back(std::string("min_voltage_") + kPhases[p]);
  for (int p = 0; p < 3; ++p) c.push_back(std::string("breaker_ms_") + kPhases[p]);
  c.insert(c.end(), {"distance_km", "warnings", "error"});
  if (priority) c.push_back("priority");
  return c;
}

std::vector<SummaryCell> SummaryCells(const SummaryRow& r, bool priority) {
  // Counts are blank rather than 0 when the record was never opened, and revision, event and
  // priority are blank at 0; an opened record with no digital channels still shows 0.
  std::vector<Cell> c = {Text(r.file),
                         Text(r.station),
                         Text(r.device),
                         Text(r.trigger),
                         Int(r.revision, true),
                         Text(r.dataType),
                         Int(r.analog, !r.opened),
                         Int(r.digital, !r.opened),
                         Int(r.samples, !r.opened),
                         Num(r.recordMs, Kind::Time),
                         Num(r.statedHz, Kind::Time),
                         Num(r.measuredHz, Kind::Time),
                         Int(r.event, true),
                         Text(r.type),
                         Num(r.inceptionMs, Kind::Time),
                         Num(r.durationMs, Kind::Time)};
  for (double v : r.peak) c.push_back(Num(v, Kind::Value));
  for (double v : r.fault) c.push_back(Num(v, Kind::Value));
  for (double v : r.minVoltage) c.push_back(Num(v, Kind::Value));
  for (double v : r.breakerMs) c.push_back(Num(v, Kind::Time));
  c.push_back(Num(r.distanceKm, Kind::Value));
  c.push_back(Text(r.warnings));
  c.push_back(Text(r.error));
  if (priority) c.push_back(Int(r.priority, true));
  return c;
}

void WriteSummaryCsv(std::ostream& out, const std::vector<SummaryRow>& rows, bool priority) {
  const std::vector<std::string> columns = SummaryColumns(priority);
  for (size_t k = 0; k < columns.size(); ++k) out << (k ? "," : "") << columns[k];
  out << "\r\n";
  for (const SummaryRow& r : rows) {
    const std::vector<SummaryCell> cells = SummaryCells(r, priority);
    // The header names need no quoting; every field goes through CsvField, and a None cell writes
    // an empty field.
    for (size_t k = 0; k < cells.size(); ++k) out << (k ? "," : "") << CsvField(cells[k].text);
    out << "\r\n";
  }
}

// Builds an object with one key per column and dumps it compactly on one line, leaving non-ASCII
// text as UTF-8 rather than escaping it.
std::string SummaryJsonLine(const SummaryRow& row, bool priority) {
  const std::vector<std::string> columns = SummaryColumns(priority);
  const std::vector<SummaryCell> cells = SummaryCells(row, priority);
  // ordered_json keeps keys in column order instead of sorting them.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (size_t k = 0; k < cells.size(); ++k) {
    const SummaryCell& c = cells[k];
    // Numbers go out as doubles, counts as integers and None as null.
    switch (c.kind) {
      case SummaryCell::Kind::Text:
        j[columns[k]] = c.text;
        break;
      case SummaryCell::Kind::Number:
        j[columns[k]] = c.number;
        break;
      case SummaryCell::Kind::Count:
        j[columns[k]] = c.count;
        break;
      case SummaryCell::Kind::None:
        j[columns[k]] = nullptr;
        break;
    }
  }
  // File names are bytes: what is not UTF-8 is shown replaced rather than failing the line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void WriteSummaryJsonLines(std::ostream& out, const std::vector<SummaryRow>& rows, bool priority) {
  // Lines end in a bare LF, unlike the CRLF of the CSV writer.
  for (const SummaryRow& r : rows) out << SummaryJsonLine(r, priority) << '\n';
}

}  // namespace tavlon
