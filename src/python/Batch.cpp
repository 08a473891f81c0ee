/*
 * Binds the batch summary to Python in two forms: one call that summarises every file on the
 * engine's own threads and returns dicts, and a split form in which entries and rows travel
 * between processes as byte strings. Packer writes a mark character and then each field in call
 * order, and Unpacker reads the fields back in that same order. A wrong mark, a short input or
 * trailing bytes raises ValueError. Each Pack function and its Unpack function must therefore list
 * the same fields in the same order. The local run releases the interpreter while the engine works
 * and checks for Ctrl+C through the engine's progress callback.
 */
#include "python/Batch.h"

#include <pybind11/stl.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/LineData.h"
#include "analysis/Roles.h"
#include "session/Summary.h"

namespace tavlon::python {

namespace py = pybind11;

namespace {

// --- Entries and rows as bytes ---------------------------------------------------------------
// A cluster hands an entry to a worker and its rows back as plain bytes, which any transport
// pickles. File names are bytes too (not always UTF-8), so texts go as they are.

constexpr char kEntryMark = 'E';
// The first byte tells an entry from a row, so a row's bytes handed to _summarise_entry fail at
// once rather than being misread field by field.
constexpr char kRowMark = 'R';
// Far beyond any file name, message or warning text: a bound on what a damaged token costs.
constexpr uint32_t kLongestText = 1u << 24;

// Builds one byte string with no separators or field tags: the mark, then a text as an int64
// length followed by its bytes, and a count or number as its 8 bytes in the machine's own byte
// order. The reader can only follow the same sequence of calls.
class Packer {
 public:
  explicit Packer(char mark) { out_ += mark; }
  void Text(const std::string& s) {
    Count(static_cast<int64_t>(s.size()));
    out_ += s;
  }
  // Counts and numbers are copied byte for byte from memory, so both ends must share a byte order
  // and a double format.
  void Count(int64_t v) { Raw(&v, sizeof v); }
  void Number(double v) { Raw(&v, sizeof v); }
  py::bytes Bytes() const { return py::bytes(out_); }

 private:
  void Raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string out_;
};

// Reads a packed string through a view, with at_ as the next byte to read. Every read first checks
// that many bytes remain, so at_ never passes in_.size() and the subtraction in_.size() - at_
// cannot wrap.
class Unpacker {
 public:
  Unpacker(std::string_view in, char mark) : in_(in) {
    // An empty input or a wrong first byte fails before any field is read. Reading starts just
    // after the mark.
    if (in_.empty() || in_[0] != mark) Fail();
    at_ = 1;
  }
  std::string Text() {
    const int64_t n = Count();
    // Rejects a negative length, a length over kLongestText, and a length longer than the bytes
    // left. For example, a 20-byte input with at_ at 9 after the count allows at most 11 bytes, so
    // n = 12 fails.
    if (n < 0 || n > kLongestText || static_cast<size_t>(n) > in_.size() - at_) Fail();
    std::string s(in_.substr(at_, static_cast<size_t>(n)));
    at_ += static_cast<size_t>(n);
    return s;
  }
  int64_t Count() {
    int64_t v;
    Raw(&v, sizeof v);
    return v;
  }
  double Number() {
    double v;
    Raw(&v, sizeof v);
    return v;
  }
  // Bytes left over mean the input was not exactly one entry or one row, so it is refused rather
  // than partly read.
  void End() const {
    if (at_ != in_.size()) Fail();
  }

 private:
  [[noreturn]] static void Fail() {
    throw py::value_error("not an entry or a row of tavlon's summary");
  }
  // The check is written as n > remaining rather than at_ + n > size, so a huge n cannot overflow
  // the sum.
  void Raw(void* p, size_t n) {
    if (n > in_.size() - at_) Fail();
    std::memcpy(p, in_.data() + at_, n);
    at_ += n;
  }
  std::string_view in_;
  size_t at_ = 0;
};

// The four texts go in the order file, load, error, warning, which is the order UnpackEntry reads
// them.
py::bytes PackEntry(const SummaryEntry& e) {
  Packer p(kEntryMark);
  p.Text(e.file);
  p.Text(e.load);
  p.Text(e.error);
  p.Text(e.warning);
  return p.Bytes();
}

SummaryEntry UnpackEntry(std::string_view bytes) {
  Unpacker u(bytes, kEntryMark);
  SummaryEntry e;
  e.file = u.Text();
  e.load = u.Text();
  e.error = u.Text();
  e.warning = u.Text();
  u.End();
  return e;
}

// Writes the eight texts, then the six integer fields widened to int64, then the six scalar
// numbers, then every element of the four number arrays. UnpackRow loops over the same members, so
// the array lengths come from SummaryRow itself and are never written.
py::bytes PackRow(const SummaryRow& r) {
  Packer p(kRowMark);
  for (const std::string* s :
       {&r.file, &r.station, &r.device, &r.trigger, &r.dataType, &r.type, &r.warnings, &r.error})
    p.Text(*s);
  // opened, a truth value, is written as 0 or 1.
  for (int64_t v : {int64_t{r.revision}, int64_t{r.opened}, int64_t{r.analog}, int64_t{r.digital},
                    r.samples, int64_t{r.event}})
    p.Count(v);
  for (double v : {r.recordMs, r.statedHz, r.measuredHz, r.inceptionMs, r.durationMs, r.distanceKm})
    p.Number(v);
  for (double v : r.peak) p.Number(v);
  for (double v : r.fault) p.Number(v);
  for (double v : r.minVoltage) p.Number(v);
  for (double v : r.breakerMs) p.Number(v);
  return p.Bytes();
}

SummaryRow UnpackRow(std::string_view bytes) {
  Unpacker u(bytes, kRowMark);
  SummaryRow r;
  for (std::string* s :
       {&r.file, &r.station, &r.device, &r.trigger, &r.dataType, &r.type, &r.warnings, &r.error})
    *s = u.Text();
  // The counts are narrowed back to int with a cast. opened is true for any nonzero count.
  r.revision = static_cast<int>(u.Count());
  r.opened = u.Count() != 0;
  r.analog = static_cast<int>(u.Count());
  r.digital = static_cast<int>(u.Count());
  r.samples = u.Count();
  r.event = static_cast<int>(u.Count());
  for (double* v :
       {&r.recordMs, &r.statedHz, &r.measuredHz, &r.inceptionMs, &r.durationMs, &r.distanceKm})
    *v = u.Number();
  for (double& v : r.peak) v = u.Number();
  for (double& v : r.fault) v = u.Number();
  for (double& v : r.minVoltage) v = u.Number();
  for (double& v : r.breakerMs) v = u.Number();
  u.End();
  return r;
}

// --- Options ---------------------------------------------------------------------------------

// A file name as the operating system takes it: a text in the file system's encoding, or bytes.
std::string FileName(const py::handle& path) {
  // os.fsencode turns a text or path-like object into bytes in the file system's encoding and
  // passes bytes through as they are. The resulting std::string carries those bytes with no
  // decoding.
  return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

// The records' names: one path, or any sequence of them.
std::vector<std::string> FileNames(const py::object& paths) {
  // A single str, bytes or path-like object is one name and must be checked before iterating,
  // because a str is itself iterable and would otherwise yield one name per character. Any other
  // object is iterated, and a non-iterable raises from Python's iteration.
  const py::object os = py::module_::import("os");
  if (py::isinstance<py::str>(paths) || py::isinstance<py::bytes>(paths) ||
      py::isinstance(paths, os.attr("PathLike")))
    return {FileName(paths)};
  std::vector<std::string> names;
  for (const py::handle p : paths) names.push_back(FileName(p));
  return names;
}

// What the engine is asked for, checked as tavlon-cli checks its options. The records are
// read with the program's default settings, as tavlon.open reads them.
SummaryOptions OptionsOf(bool recursive, const std::optional<std::string>& roles,
                         const std::optional<std::string>& line) {
  // The roles text is parsed only to reject bad input, and the parsed form is discarded while the
  // text is kept. The line data is kept in its parsed form.
  SummaryOptions options;
  options.recursive = recursive;
  if (roles) {
    analysis::Roles parsed;
    if (const std::string problem = analysis::ParseRoles(*roles, parsed); !problem.empty())
      throw py::value_error("roles \"" + *roles + "\": " + problem);
    options.roles = *roles;
  }
  if (line) {
    analysis::LineData parsed;
    if (const std::string problem = analysis::ParseLine(*line, parsed); !problem.empty())
      throw py::value_error("line \"" + *line + "\": " + problem);
    options.line = parsed;
  }
  return options;
}

// The rows as tavlon-cli summary --out FILE.jsonl writes them, each as the dict json.loads
// makes of its line.
py::list RowDicts(const std::vector<SummaryRow>& rows, bool priority) {
  // All rows are joined into one JSON array text so that json.loads runs once for the batch. No
  // rows gives "[]" and so an empty list.
  std::string text = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += ',';
    text += SummaryJsonLine(rows[i], priority);
  }
  text += ']';
  return py::module_::import("json").attr("loads")(text);
}

py::list Summary(const py::object& paths, bool recursive, std::optional<int> jobs,
                 const std::optional<std::string>& roles, const std::optional<std::string>& line,
                 bool priority) {
  // Options are checked before any file is listed, so bad roles or line data fail without touching
  // the disk. A jobs value outside 1 to 1024 is refused, and no jobs leaves the engine's own
  // setting.
  SummaryOptions options = OptionsOf(recursive, roles, line);
  if (jobs) {
    if (*jobs < 1 || *jobs > 1024)
      throw py::value_error("jobs is a number of threads from 1 to 1024");
    options.jobs = *jobs;
  }
  const std::vector<std::string> names = FileNames(paths);
  // Ctrl+C stops the batch: the progress, which the engine reports on this thread a few times
  // a second, looks for a signal and cancels the work when one came.
  std::atomic<bool> cancel{false};
  // Holds the KeyboardInterrupt or other signal error, captured while the interpreter's error is
  // pending and raised again once the engine has returned.
  std::optional<py::error_already_set> interrupted;
  const std::thread::id caller = std::this_thread::get_id();
  // Calls from other threads are ignored, and so is every call after the first signal. The
  // interpreter lock is taken because it was released around the engine's work.
  const SummaryProgressFn progress = [&](const SummaryProgress&) {
    if (std::this_thread::get_id() != caller || interrupted) return;
    py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() != 0) {
      interrupted.emplace();
      cancel = true;
    }
  };
  std::vector<SummaryRow> rows;
  {
    // The interpreter is released for the whole run, so the callback above must take the lock back
    // before it touches Python.
    py::gil_scoped_release unlocked;
    rows = SummaryRows(names, options, progress, &cancel);
  }
  // A caught signal wins over the rows, so an interrupted batch raises rather than returning
  // partial results.
  if (interrupted) throw *interrupted;
  return RowDicts(rows, priority);
}

}  // namespace

// A cluster calls these in order: _summary_entries on the client, _summarise_entry once per entry
// on any worker, then _summary_rows on the client with every row in the order of its entries.
// _check_summary_options lets the client refuse bad options before any work is sent out.
void BindBatch(py::module_& m) {
  m.def(
      "_check_summary_options",
      [](const std::optional<std::string>& roles, const std::optional<std::string>& line) {
        // recursive plays no part in the check. Only whether OptionsOf throws matters.
        OptionsOf(false, roles, line);
      },
      py::kw_only(), py::arg("roles"), py::arg("line"),
      "ValueError when a role text or the line data of a summary cannot be read.");
  m.def("_summary", &Summary, py::arg("paths"), py::kw_only(), py::arg("recursive"),
        py::arg("jobs"), py::arg("roles"), py::arg("line"), py::arg("priority"),
        "The rows of tavlon.summary run on the engine's own worker threads.");
  m.def(
      "_summary_entries",
      [](const py::object& paths, bool recursive) {
        const std::vector<std::string> names = FileNames(paths);
        std::vector<SummaryEntry> entries;
        {
          py::gil_scoped_release unlocked;
          entries = SummaryEntries(names, recursive);
        }
        py::list out;
        for (const SummaryEntry& e : entries) out.append(PackEntry(e));
        return out;
      },
      py::arg("paths"), py::kw_only(), py::arg("recursive"),
      "What a summary works through, in its order, each as bytes for _summarise_entry.");
  m.def(
      "_summarise_entry",
      [](const py::bytes& entry, const std::optional<std::string>& roles,
         const std::optional<std::string>& line) {
        // The entry and the options are decoded and checked while the interpreter is held, because
        // their errors are Python exceptions.
        const SummaryEntry e = UnpackEntry(std::string_view(entry));
        const SummaryOptions options = OptionsOf(false, roles, line);
        std::vector<SummaryRow> rows;
        {
          py::gil_scoped_release unlocked;
          rows = SummariseEntry(e, options);
        }
        py::list out;
        for (const SummaryRow& r : rows) out.append(PackRow(r));
        return out;
      },
      py::arg("entry"), py::kw_only(), py::arg("roles"), py::arg("line"),
      "The rows of one entry of _summary_entries, each as bytes for _summary_rows.");
  m.def(
      "_summary_rows",
      [](const std::vector<py::bytes>& packed, bool priority) {
        std::vector<SummaryRow> rows;
        rows.reserve(packed.size());
        for (const py::bytes& b : packed) rows.push_back(UnpackRow(std::string_view(b)));
        // Ranking runs over the rows of all entries together, which is why it happens here on the
        // client and not per entry on a worker.
        RankRows(rows);
        return RowDicts(rows, priority);
      },
      py::arg("rows"), py::kw_only(), py::arg("priority"),
      "The rows of _summarise_entry, in the order of their entries, ranked and as dicts.");
}

}  // namespace tavlon::python
