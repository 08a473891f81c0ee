// The batch summary: every record under some files and folders opened and analysed on worker
// threads, one row per record and fault event, ranked, and written as CSV or JSON lines; the
// command line, the window and Python share it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/LineData.h"
#include "recordwindow/RecordWindowSettings.h"

namespace tavlon {

struct SummaryOptions {
  TRecordWindowSettings settings;  // the channel defaults records are read with
  bool join = true;                // a ZAV record with its continuation files
  bool recursive = false;          // folders with their subfolders
  int jobs = 0;                    // worker threads; 0: one per core
  std::string roles;               // a role text for every record (see analysis::ParseRoles)
  // The line every record is taken to be on: its faults are then located (without it, on the
  // line a record keeps with it, when it keeps one).
  std::optional<analysis::LineData> line;
};

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One record and one of its events (or the record alone when it has none, or the entry that
// could not be read). NaN and empty texts stand for what the record does not tell.
struct SummaryRow {
  std::string file;
  std::string station, device;
  std::string trigger;  // ISO time of the record's time 0
  int revision = 0;     // 1991, 1999, 2013; 0 for a legacy record or none
  std::string dataType;
  bool opened = false;  // the record was read: the counts below are its own
  int analog = 0, digital = 0;
  int64_t samples = 0;
  double recordMs = kNoValue;  // first to last sample
  double statedHz = kNoValue, measuredHz = kNoValue;
  int event = 0;  // from 1; 0 for a row without an event
  std::string type;
  double inceptionMs = kNoValue, durationMs = kNoValue;
  std::array<double, 4> peak{kNoValue, kNoValue, kNoValue, kNoValue};   // A, B, C, N
  std::array<double, 4> fault{kNoValue, kNoValue, kNoValue, kNoValue};  // RMS
  std::array<double, 3> minVoltage{kNoValue, kNoValue, kNoValue};
  std::array<double, 3> breakerMs{kNoValue, kNoValue, kNoValue};
  double distanceKm = kNoValue;  // from the record's end, with a line to locate on
  std::string warnings;          // what the reader worked around and what the analysis noted
  std::string error;             // why the entry could not be summarised
  int priority = 0;              // 1 is the event to look at first (see RankRows)
};

struct SummaryProgress {
  size_t done = 0;   // records finished
  size_t total = 0;  // records found
};
// Called on the caller's thread a few times a second and once at the end.
using SummaryProgressFn = std::function<void(const SummaryProgress&)>;

// One thing the batch works through: a record to read, or a path that is a row of its own
// (a folder that could not be read, a link back up the tree).
struct SummaryEntry {
  std::string file;     // the name the rows show
  std::string load;     // the name handed to the reader
  std::string error;    // set: a row with this error, nothing is read
  std::string warning;  // set: a row with this warning, nothing is read
};

// What SummaryRows works through for the paths, sorted by file: files as they are, folders by
// their entries (with `recursive` their subfolders too, following links but never a folder
// twice), a data or side file beside its configuration file as that record, a continuation
// file as part of its ZAV record, and every record once whatever names reach it.
std::vector<SummaryEntry> SummaryEntries(const std::vector<std::string>& paths, bool recursive);

// The rows of one entry in event order, not ranked (see RankRows); empty when `cancel` was set
// while the record was read. Never throws for what it reads. Any number of threads may call it
// at once.
std::vector<SummaryRow> SummariseEntry(const SummaryEntry& entry, const SummaryOptions& options,
                                       const std::atomic<bool>* cancel = nullptr);

// The rows of every record the paths name: files as they are, folders by their entries (with
// `recursive` their subfolders too, following links but never a folder twice). A data or side
// file beside its configuration file is that record, a continuation file part of its ZAV
// record. Rows are sorted by file, then event. Setting `cancel` stops the work: the rows of the
// records finished so far come back. Never throws for what it reads.
std::vector<SummaryRow> SummaryRows(const std::vector<std::string>& paths,
                                    const SummaryOptions& options,
                                    const SummaryProgressFn& progress = {},
                                    const std::atomic<bool>* cancel = nullptr);

// Gives every row its priority: earthed two-phase and three-phase faults first, then
// phase-to-phase, then single-phase faults, then records without a fault, rows that could not
// be read last; within a group events with a slow breaker (a pole over 60 ms after the trip)
// first, then the larger fault current first; ties keep the rows' order.
void RankRows(std::vector<SummaryRow>& rows);
inline constexpr double kSlowBreakerMs = 60.0;

// The column names, in the order of both writers.
std::vector<std::string> SummaryColumns(bool priority);

// One value of a row as both writers give it: a text, a number (times to the microsecond,
// measured values to six significant digits), a count, or nothing; `text` is what the CSV shows.
struct SummaryCell {
  enum class Kind { Text, Number, Count, None };
  Kind kind = Kind::None;
  std::string text;
  double number = 0;
  int64_t count = 0;
};
// A row's cells in the order of SummaryColumns.
std::vector<SummaryCell> SummaryCells(const SummaryRow& row, bool priority);

// A header row and one row per SummaryRow, quoted as RFC 4180 says (CRLF line ends).
void WriteSummaryCsv(std::ostream& out, const std::vector<SummaryRow>& rows, bool priority);
// One JSON object a line with the columns as keys; missing values are null.
void WriteSummaryJsonLines(std::ostream& out, const std::vector<SummaryRow>& rows, bool priority);
// One row as the JSON object WriteSummaryJsonLines writes for it, without the line end.
std::string SummaryJsonLine(const SummaryRow& row, bool priority);

}  // namespace tavlon
