// The native part of the Python package tavlon: opening records, their channels as NumPy
// arrays, the marker measurements, the phasors and saving. NumPy and datetime are imported on
// first use, so that importing the package stays quick.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/Analysis.h"
#include "analysis/Derived.h"
#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "python/Arrays.h"
#include "python/Batch.h"
#include "python/Record.h"
#include "recordwindow/Vektor.h"
#include "session/LineSetup.h"
#include "session/RecordAnalysis.h"
#include "support/Calendar.h"
#include "support/TextHelpers.h"
#include "support/Version.h"

namespace tavlon::python {

namespace {

// What the program says about a record it cannot read or write, raised as tavlon.RecordError.
class RecordFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A long read or write keeps Ctrl+C working: the progress callback, which the reader calls a
// few times a second, looks for a signal on the calling thread and stops the work when one
// came, and the signal's exception is raised once the interpreter is back.
class Interruption {
 public:
  // The returned callback captures this, so the Interruption must outlive the load or save it is
  // handed to. The callback returns true to go on and false to stop, and it always goes on when
  // called from a thread other than the one that made the Interruption.
  TProgressFn Progress() {
    return [this](double) {
      if (std::this_thread::get_id() != caller_) return true;
      py::gil_scoped_acquire held;
      if (PyErr_CheckSignals() == 0) return true;
      // The default-constructed error_already_set takes over the error that PyErr_CheckSignals
      // left pending, typically KeyboardInterrupt.
      raised_.emplace();
      return false;
    };
  }
  // Call this only once the interpreter is held again, after the release scope has ended, because
  // throwing the stored error touches Python objects.
  void RaiseIfCaught() {
    if (raised_) throw *raised_;
  }

 private:
  // The thread that constructs the Interruption, which is the Python thread calling open or save.
  std::thread::id caller_ = std::this_thread::get_id();
  std::optional<py::error_already_set> raised_;
};

// os.fsdecode gives the path as a str whether it came as text, bytes or a path-like object. This
// is the decoding counterpart of the batch code's fsencode.
std::string PathText(const py::object& path) {
  return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

// No value gives None. Otherwise the microseconds are split into calendar fields and a datetime
// with no time zone is built, which raises ValueError for a year outside the range datetime
// accepts.
py::object DateTime(std::optional<int64_t> micros) {
  if (!micros) return py::none();
  int64_t year;
  int month, day, hour, minute, second, micro;
  MicrosToDateTime(*micros, year, month, day, hour, minute, second, micro);
  return py::module_::import("datetime")
      .attr("datetime")(year, month, day, hour, minute, second, micro);
}

struct KindName {
  const char* Name;
  TMerTip Type;
};
// The names accepted by measure, in the order its error message lists them. A new kind of
// measurement needs a row here.
constexpr KindName kKinds[] = {
    {"value", mtMinta}, {"rms", mtRMS},   {"p", mtP},       {"q", mtQ},       {"s", mtS},
    {"r", mtR},         {"x", mtX},       {"z", mtZ},       {"fft1", mtFFT1}, {"fft2", mtFFT2},
    {"fft3", mtFFT3},   {"fft5", mtFFT5}, {"fft7", mtFFT7},
};

// A linear search that collects the names as it goes. On a match the partial list is dropped; only
// when nothing matches is the full list complete for the error text.
TMerTip KindOf(const std::string& name) {
  std::string names;
  for (const KindName& k : kKinds) {
    if (name == k.Name) return k.Type;
    names += names.empty() ? "" : ", ";
    names += k.Name;
  }
  throw py::value_error("unknown measuring kind '" + name + "' (one of " + names + ")");
}

// One analog or digital curve of a record. The shared_ptr keeps the RecordData, and with it the
// curve the raw pointer points into, alive after Record.close(). A digital curve is read against
// the record's common time grid, while an analog curve uses its own times.
class Channel {
 public:
  Channel(std::shared_ptr<const RecordData> record, const TZirCurve& curve, bool digital, int index)
      : record_(std::move(record)), curve_(&curve), digital_(digital), index_(index) {}

  const RecordData& Data() const { return *record_; }
  const TZirCurve& Curve() const { return *curve_; }
  bool Digital() const { return digital_; }
  int Index() const { return index_; }

  // Gives None for a digital channel or for a text that TryPontStrToFloat cannot read once
  // trimmed, so an empty rating also comes out as None.
  std::optional<double> Ratio(const std::string& text) const {
    double value;
    if (digital_ || !TryPontStrToFloat(Trim(text), value)) return std::nullopt;
    return value;
  }
  // Digital curves give uint8 states sampled on the grid, and analog curves give scaled float64
  // values, so the dtype of the result depends on the kind.
  py::array Values() const {
    return digital_ ? py::array(States(*curve_, *record_->Grid))
                    : py::array(python::Values(*curve_));
  }
  // A digital channel has no invalid samples, so it gets an all-true array as long as the grid,
  // matching the length of its values.
  py::array Valid() const {
    if (!digital_) return Validity(*curve_);
    py::array_t<bool> all(static_cast<py::ssize_t>(record_->Grid->Count()));
    std::fill_n(all.mutable_data(), all.size(), true);
    return all;
  }
  // An analog channel's times come from its own curve, which is why Channel.time can differ from
  // Record.time.
  py::array Time() const { return Seconds(digital_ ? *record_->Grid : *curve_->Times()); }
  // The same length as values, valid and time for either kind, and the result of len() in Python.
  size_t Samples() const {
    return digital_ ? record_->Grid->Count() : static_cast<size_t>(curve_->PointCount());
  }

 private:
  std::shared_ptr<const RecordData> record_;
  const TZirCurve* curve_;
  bool digital_;
  int index_;
};

// Python's handle on a loaded record. data_ becomes null on close(), and every accessor goes
// through Share, so any use after close raises ValueError while Channels and arrays already taken
// keep their own shares.
class Record {
 public:
  explicit Record(std::shared_ptr<const RecordData> data) : data_(std::move(data)) {}

  // A share of the record for work that lets go of the interpreter, which a close() on another
  // thread cannot pull from under it.
  std::shared_ptr<const RecordData> Share() const {
    if (!data_) throw py::value_error("the record is closed");
    return data_;
  }
  const RecordData& Data() const { return *Share(); }
  bool Closed() const { return !data_; }
  void Close() { data_.reset(); }

  // Builds a new tuple on each access. Each Channel gets its own share of the record and its
  // position in the list.
  py::tuple Channels(bool digital) const {
    const std::shared_ptr<const RecordData> data = Share();
    const std::vector<const TZirCurve*>& curves = digital ? data->Digital : data->Analog;
    py::tuple out(curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
      out[i] = py::cast(Channel(data, *curves[i], digital, static_cast<int>(i)));
    return out;
  }

  // A channel of this record given as a Channel, a name or a position in `analog`.
  const TZirCurve& Find(const py::handle& which) const {
    const RecordData& data = Data();
    if (py::isinstance<Channel>(which)) {
      const Channel& c = which.cast<const Channel&>();
      if (&c.Data() != &data) throw py::value_error("the channel belongs to another record");
      return c.Curve();
    }
    if (py::isinstance<py::str>(which)) {
      const std::string name = which.cast<std::string>();
      const TZirCurve* found = nullptr;
      for (const auto* list : {&data.Analog, &data.Digital}) {
        for (const TZirCurve* c : *list) {
          if (c->Name() != name) continue;
          if (found) throw py::value_error("more than one channel is named '" + name + "'");
          found = c;
        }
      }
      if (!found) throw py::key_error("no channel is named '" + name + "'");
      return *found;
    }
    // Any integer (NumPy's too) but a truth value; from the end when negative, as in a list.
    if (PyIndex_Check(which.ptr()) && !PyBool_Check(which.ptr())) {
      const auto count = static_cast<py::ssize_t>(data.Analog.size());
      py::ssize_t i = py::int_(py::reinterpret_borrow<py::object>(which)).cast<py::ssize_t>();
      if (i < 0) i += count;
      if (i < 0 || i >= count)
        throw py::index_error("the record has " + std::to_string(data.Analog.size()) +
                              " analog channels");
      return *data.Analog[static_cast<size_t>(i)];
    }
    throw py::type_error("a channel is given as a Channel, its name or its index in analog");
  }

 private:
  std::shared_ptr<const RecordData> data_;
};

// None leaves the choice to the reader. UTF-16 names are refused even though CodePageFromName
// knows them, and the error lists UTF-8 followed by the legacy code pages.
std::optional<TCodePage> EncodingOf(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  TCodePage page;
  if (CodePageFromName(*name, page) && page != TCodePage::Utf16LE && page != TCodePage::Utf16BE)
    return page;
  std::string names = CodePageName(TCodePage::Utf8);
  for (TCodePage p : kLegacyCodePages) names += std::string(", ") + CodePageName(p);
  throw py::value_error("encoding is one of " + names + ", not '" + *name + "'");
}

// The encoding check and the path conversion need the interpreter, so they run before it is
// released. The progress callback is also made while the interpreter is held. A Ctrl+C is raised
// ahead of any load message, and an empty message means the record loaded.
Record Open(const py::object& path, const std::optional<std::string>& encoding, bool join) {
  const std::optional<TCodePage> page = EncodingOf(encoding);
  const std::string name = PathText(path);
  auto data = std::make_shared<RecordData>();
  Interruption interruption;
  std::string message;
  {
    const TProgressFn progress = interruption.Progress();
    py::gil_scoped_release unlocked;
    message = LoadRecord(name, page, join, progress, *data);
  }
  interruption.RaiseIfCaught();
  if (!message.empty()) throw RecordFailure(message);
  return Record(std::move(data));
}

// The station and device are quoted with Python's own repr, and the revision and data type appear
// only when set. This gives text such as <tavlon.Record 'S' device='D' 1999 BINARY: 6 analog, 8
// digital, 1200 samples>.
std::string Repr(const Record& r) {
  if (r.Closed()) return "<tavlon.Record closed>";
  const RecordData& d = r.Data();
  std::string s = "<tavlon.Record " + py::repr(py::str(d.Loaded.AllomasNev)).cast<std::string>();
  s += " device=" + py::repr(py::str(d.Loaded.DevID)).cast<std::string>();
  if (d.Loaded.Revision != 0) s += " " + std::to_string(d.Loaded.Revision);
  if (!d.Loaded.DataType.empty()) s += " " + d.Loaded.DataType;
  s += ": " + std::to_string(d.Analog.size()) + " analog, " + std::to_string(d.Digital.size()) +
       " digital, " + std::to_string(d.Grid->Count()) + " samples>";
  return s;
}

// Gives text such as <tavlon.Channel analog 0 'IA' [A] phase='A', 1200 samples>, leaving out the
// unit and the phase when they are empty.
std::string Repr(const Channel& c) {
  const TZirCurve& curve = c.Curve();
  std::string s = std::string("<tavlon.Channel ") + (c.Digital() ? "digital " : "analog ") +
                  std::to_string(c.Index()) + " " +
                  py::repr(py::str(curve.Name())).cast<std::string>();
  if (!curve.Units().empty()) s += " [" + curve.Units() + "]";
  if (!curve.Phase().empty()) s += " phase=" + py::repr(py::str(curve.Phase())).cast<std::string>();
  return s + ", " + std::to_string(c.Samples()) + " samples>";
}

// The magnitude is the modulus of z, and the angle is what FazorSzog gives for its real and
// imaginary parts.
py::dict Polar(std::complex<double> z) {
  py::dict d;
  d["magnitude"] = std::abs(z);
  d["angle"] = FazorSzog(z.real(), z.imag());
  return d;
}

// Only an ImportError from importing pandas becomes the message below, and any other failure while
// importing pandas passes through as it is. Analog channels come first, then digital, and every
// column is indexed by the record's grid.
py::object DataFrame(const Record& r) {
  py::module_ pandas;
  try {
    pandas = py::module_::import("pandas");
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error("Record.to_dataframe needs pandas, which is not installed");
  }
  py::dict columns;
  py::list names;
  int n = 0;
  for (bool digital : {false, true}) {
    for (const py::handle c : r.Channels(digital)) {
      const Channel& channel = c.cast<const Channel&>();
      // Columns are keyed by their position because a dict cannot hold two equal keys, and channel
      // names may repeat.
      columns[py::int_(n++)] = channel.Values();
      names.append(channel.Curve().Name());
    }
  }
  const py::object index = pandas.attr("Index")(Seconds(*r.Data().Grid), py::arg("name") = "time");
  py::object frame = pandas.attr("DataFrame")(columns, py::arg("index") = index);
  // Channels may share a name: the names go on after the columns are made.
  frame.attr("columns") = names;
  return frame;
}

// Every property is read-only. values, valid and time build a new array on each access, while raw
// is a view of the stored column.
void BindChannel(py::module_& m) {
  py::class_<Channel> c(m, "Channel", R"(One channel of a record.

Analog channels give their samples as NumPy arrays: ``values`` scaled to the channel's unit
(NaN where a sample is not valid), ``raw`` the stored column itself, without a copy.
Digital channels give ``values`` as 0 and 1 at every time of the record.)");
  // Shows the class as tavlon.Channel rather than under the extension module's name.
  c.attr("__module__") = "tavlon";
  c.def_property_readonly(
      "name", [](const Channel& ch) { return ch.Curve().Name(); }, "The channel's name.");
  c.def_property_readonly(
      "unit", [](const Channel& ch) { return ch.Curve().Units(); },
      "The unit of ``values`` (empty for a digital channel).");
  c.def_property_readonly(
      "phase", [](const Channel& ch) { return ch.Curve().Phase(); },
      "The phase the record gives (``ph``), or an empty text.");
  c.def_property_readonly(
      "circuit", [](const Channel& ch) { return ch.Curve().Circuit(); },
      "The circuit component the record gives (``ccbm``), or an empty text.");
  c.def_property_readonly(
      "kind", [](const Channel& ch) { return ch.Digital() ? "digital" : "analog"; },
      "``'analog'`` or ``'digital'``.");
  c.def_property_readonly("index", &Channel::Index,
                          "The position in the record's ``analog`` or ``digital`` sequence.");
  c.def_property_readonly(
      "primary", [](const Channel& ch) { return ch.Ratio(ch.Curve().InfPrimRatio()); },
      "The transformer's primary rating; None for a digital channel.");
  c.def_property_readonly(
      "secondary", [](const Channel& ch) { return ch.Ratio(ch.Curve().InfSecRatio()); },
      "The transformer's secondary rating; None for a digital channel.");
  c.def_property_readonly(
      "is_primary",
      [](const Channel& ch) -> std::optional<bool> {
        if (ch.Digital()) return std::nullopt;
        // True when the trimmed primary/secondary flag equals P in either case; any other text,
        // including an empty one, gives False.
        return SameTextAscii(Trim(ch.Curve().InfPrimer()), "P");
      },
      "Whether the values are primary quantities (``P`` of the record); None for a digital "
      "channel.");
  c.def_property_readonly(
      "scale",
      [](const Channel& ch) -> std::optional<std::pair<double, double>> {
        if (ch.Digital()) return std::nullopt;
        return std::make_pair(ch.Curve().ScaleA(), ch.Curve().ScaleB());
      },
      "``(a, b)`` with ``values == raw * a + b`` for the valid samples; None for a digital "
      "channel.");
  c.def_property_readonly("values", &Channel::Values,
                          "The samples as float64 in the channel's unit, NaN where not valid; "
                          "for a digital channel its state as uint8 0 or 1 at each time of the "
                          "record. Computed on each access.");
  c.def_property_readonly(
      "raw",
      [](const Channel& ch) -> std::optional<py::array> {
        if (ch.Digital()) return std::nullopt;
        return RawView(ch.Curve());
      },
      R"(The stored samples in their own type (int16, int32, float32 or float64), read-only
and without a copy; a sample that is not valid holds the type's missing-data marker (see
``valid``). The array keeps the samples alive after the record is gone. None for a digital
channel, which the record keeps as its changes only.)");
  c.def_property_readonly("valid", &Channel::Valid, "Whether each sample is valid (bool).");
  c.def_property_readonly(
      "time", &Channel::Time,
      "The time of each sample in seconds from the trigger, as Record.time (float64).");
  // len(channel) equals the length of values.
  c.def("__len__", &Channel::Samples);
  c.def("__repr__", [](const Channel& ch) { return Repr(ch); });
}

// Each property reads through Data(), so every one of them raises ValueError once the record is
// closed.
void BindRecord(py::class_<Record>& r) {
  r.attr("__module__") = "tavlon";
  r.def_property_readonly(
      "path", [](const Record& rec) { return rec.Data().Loaded.FileName; },
      "The file the record was read from (the .cfg of a .dat or .inf name).");
  r.def_property_readonly(
      "station", [](const Record& rec) { return rec.Data().Loaded.AllomasNev; },
      "The station name.");
  r.def_property_readonly(
      "device", [](const Record& rec) { return rec.Data().Loaded.DevID; },
      "The recording device's identification.");
  r.def_property_readonly(
      "revision",
      [](const Record& rec) -> std::optional<int> {
        const int v = rec.Data().Loaded.Revision;
        // A revision of 0 is shown as None.
        return v == 0 ? std::nullopt : std::optional<int>(v);
      },
      "The COMTRADE revision, 1991, 1999 or 2013; None for a ZAV record.");
  r.def_property_readonly(
      "data_type",
      [](const Record& rec) -> std::optional<std::string> {
        const std::string& v = rec.Data().Loaded.DataType;
        return v.empty() ? std::nullopt : std::optional<std::string>(v);
      },
      "``'ASCII'``, ``'BINARY'``, ``'BINARY32'`` or ``'FLOAT32'`` for COMTRADE data, "
      "``'ZAV'`` for a ZAV record.");
  r.def_property_readonly(
      "encoding",
      [](const Record& rec) -> std::optional<std::string> {
        const std::string& v = rec.Data().Loaded.Encoding;
        return v.empty() ? std::nullopt : std::optional<std::string>(v);
      },
      "The encoding the header's text was read in, such as ``'UTF-8'`` or "
      "``'windows-1251'``: the one given to open(), else the reader's; None for a ZAV "
      "record.");
  r.def_property_readonly(
      "trigger_time", [](const Record& rec) { return DateTime(rec.Data().Trigger); },
      "The trigger's date and time as the recorder wrote it (no time zone); None when the "
      "record gives no valid date.");
  r.def_property_readonly(
      "start_time", [](const Record& rec) { return DateTime(rec.Data().Start); },
      "The date and time of the first sample; None when the record gives no valid date.");
  r.def_property_readonly(
      "frequency", [](const Record& rec) { return rec.Data().Loaded.LineFrek.LineFrek(); },
      "The line frequency the record states, in Hz (50 when it states none that is usable); "
      "one period of it is the window of the measurements.");
  r.def_property_readonly(
      "warnings",
      [](const Record& rec) {
        const TLoadedRecord& l = rec.Data().Loaded;
        // The reader's warnings followed by its notices, as one new list.
        std::vector<std::string> all = l.Warnings;
        all.insert(all.end(), l.Notices.begin(), l.Notices.end());
        return all;
      },
      "What the reader worked around while the record still opened, and continuation files "
      "that could not be joined.");
  r.def_property_readonly(
      "analog", [](const Record& rec) { return rec.Channels(false); },
      "The analog channels in the record's order.");
  r.def_property_readonly(
      "digital", [](const Record& rec) { return rec.Channels(true); },
      "The digital channels in the record's order.");
  r.def_property_readonly(
      "time", [](const Record& rec) { return Seconds(*rec.Data().Grid); },
      R"(The time of each sample in seconds from the trigger (float64), to the microsecond of
``trigger_time``. When the trigger lies too far from the samples, from the first sample
(``warnings`` says so).)");
  r.def_property_readonly("closed", &Record::Closed, "Whether close() was called.");
  r.def("close", &Record::Close,
        "Lets go of the record's samples. Channels and arrays taken from it keep what they use.");
  // __enter__ returns the record itself. __exit__ closes it and returns False, so an exception
  // raised in the with block still propagates.
  r.def("__enter__", [](py::object self) { return self; });
  r.def("__exit__", [](Record& rec, const py::args&) {
    rec.Close();
    return false;
  });
  r.def("__repr__", [](const Record& rec) { return Repr(rec); });
  r.def("to_dataframe", &DataFrame,
        R"(to_dataframe() -> pandas.DataFrame

Every channel as a column (analog ones first, then digital ones), indexed by ``time`` in
seconds. Needs pandas.)");
}

// A JSON value of the analysis as the plain Python objects json.loads gives: the very
// structure tavlon-cli prints.
py::object FromJson(const nlohmann::json& value) {
  // Serialises to text and parses it with json.loads, so the caller gets plain dicts, lists,
  // numbers and strings at the cost of one round trip through text.
  return py::module_::import("json").attr("loads")(value.dump());
}

void BindAnalysis(py::class_<Record>& r) {
  r.def(
      "analyze",
      [](const Record& rec, const std::optional<std::string>& roles, bool nominalFrequency) {
        // The share is taken while the interpreter is held, so a close() from another thread
        // during the analysis cannot free the data.
        const std::shared_ptr<const RecordData> data = rec.Share();
        analysis::AnalysisOptions options;
        options.roles = roles.value_or("");
        options.nominalFrequency = nominalFrequency;
        nlohmann::json json;
        {
          py::gil_scoped_release unlocked;
          const analysis::RecordInput input = AnalysisInputFrom(data->Loaded);
          // Both None and an empty text mean the roles the record keeps. Given roles must both
          // parse and fit the record's channels.
          if (options.roles.empty()) {
            options.roles = data->Loaded.Roles;
          } else {
            analysis::Roles parsed;
            std::string problem = analysis::ParseRoles(options.roles, parsed);
            if (problem.empty()) problem = analysis::CheckRoles(parsed, input);
            if (!problem.empty()) {
              // The ValueError is built while the interpreter is held. As it unwinds, the acquire
              // scope lets the interpreter go and the end of the release scope takes it back.
              py::gil_scoped_acquire locked;
              throw py::value_error("roles \"" + options.roles + "\": " + problem);
            }
          }
          json = analysis::ToJson(analysis::Analyze(input, options));
        }
        return FromJson(json);
      },
      py::kw_only(), py::arg("roles") = py::none(), py::arg("nominal_frequency") = false,
      R"(analyze(*, roles=None, nominal_frequency=False) -> dict

The automatic fault analysis, the same object ``tavlon-cli analyze`` prints: ``frequency``
(stated, measured, used), ``roles`` (channel names), ``events`` (inception_ms, clearing_ms,
type, phases, earthed, currents, voltages, trip and breaker times) and ``notes``.

roles: ``"VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1,CB=D2"`` (analog channels from 1, digital
ones as D1, D2, ...) instead of the roles the record keeps (set in its window) or, without
those, the ones found from the channels; ValueError when it does not fit the record.)");
  r.def(
      "locate",
      [](const Record& rec, const std::optional<std::string>& line, const py::object& otherEnd,
         const std::optional<std::string>& roles, bool reverseCurrent) {
        const std::shared_ptr<const RecordData> data = rec.Share();
        analysis::LineData lineData;
        analysis::LocationOptions locationOptions;
        // A given line uses default location options. Without one, the kept setup supplies both
        // the line and the options, or ValueError if the record keeps none.
        if (line) {
          if (const std::string problem = analysis::ParseLine(*line, lineData); !problem.empty())
            throw py::value_error("line \"" + *line + "\": " + problem);
        } else {
          // The line the record keeps (set in its window), with its sources.
          std::string problem = "the record keeps no line data";
          const std::optional<LineSetup> kept = KeptLineSetup(data->Loaded.LineJson, &problem);
          if (!kept)
            throw py::value_error("locate needs the line data (line=\"R1,X1,R0,X0,LENGTH\"): " +
                                  problem);
          lineData = kept->line;
          locationOptions = LocationOptionsOf(*kept);
        }
        std::shared_ptr<const RecordData> other;
        // Any other object raises on the cast, and a closed other record raises in Share, both
        // before the interpreter is released.
        if (!otherEnd.is_none()) other = py::cast<const Record&>(otherEnd).Share();
        nlohmann::json json;
        {
          py::gil_scoped_release unlocked;
          analysis::AnalysisOptions options;
          options.roles = roles.value_or(data->Loaded.Roles);
          const analysis::RecordInput input = AnalysisInputFrom(data->Loaded);
          const analysis::AnalysisResult result = analysis::Analyze(input, options);
          // Terminal keeps pointers to input and result, which live until the end of this block,
          // so Locate must finish inside it. The local end counts as reversed when either the
          // argument or the record says so, while the other end uses only its own record's flag
          // and roles.
          const analysis::Terminal local{&input, &result,
                                         reverseCurrent || data->Loaded.ReverseCurrent};
          if (other) {
            const analysis::RecordInput otherInput = AnalysisInputFrom(other->Loaded);
            analysis::AnalysisOptions otherOptions;
            otherOptions.roles = other->Loaded.Roles;
            const analysis::AnalysisResult otherResult =
                analysis::Analyze(otherInput, otherOptions);
            const analysis::Terminal remote{&otherInput, &otherResult,
                                            other->Loaded.ReverseCurrent};
            json = analysis::ToJson(analysis::Locate(local, lineData, locationOptions, &remote),
                                    lineData);
          } else {
            json = analysis::ToJson(analysis::Locate(local, lineData, locationOptions, nullptr),
                                    lineData);
          }
        }
        return FromJson(json);
      },
      py::arg("line") = py::none(), py::kw_only(), py::arg("other_end") = py::none(),
      py::arg("roles") = py::none(), py::arg("reverse_current") = false,
      R"(locate(line=None, *, other_end=None, roles=None, reverse_current=False) -> dict

The fault location of every event, the same object ``tavlon-cli locate`` prints. line:
``"R1,X1,R0,X0,LENGTH"`` (ohm/km, km); without it the line the record keeps (set in its window),
ValueError when it keeps none; other_end: the Record of the line's other end for the two-ended
methods. Each record's kept roles and reversed current direction count as given.)");
}

void BindMeasurements(py::class_<Record>& r) {
  r.def(
      "measure",
      [](const Record& rec, const std::string& kind, const py::object& channel, double left,
         std::optional<double> right, const py::object& second) -> std::optional<double> {
        // The kind is checked first, then the channels. Kinds for which KetGorbesMerTip is true
        // need a second channel. The measurement itself runs with the interpreter held.
        const TMerTip type = KindOf(kind);
        const TZirCurve& curve = rec.Find(channel);
        const TZirCurve* other = second.is_none() ? nullptr : &rec.Find(second);
        if (KetGorbesMerTip(type) && !other)
          throw py::value_error("'" + kind + "' needs the current channel as second");
        return Measure(rec.Data(), type, curve, other, left, right);
      },
      py::arg("kind"), py::arg("channel"), py::arg("left_ms"), py::arg("right_ms") = py::none(),
      py::arg("second") = py::none(),
      R"(measure(kind, channel, left_ms, right_ms=None, second=None) -> float | None

One measurement as the marker read-outs show it, with the left marker at ``left_ms`` and the
right one at ``right_ms``, in milliseconds from the trigger (without a right marker, ``'rms'``
takes the line period after the left one). None when it cannot be computed there.

kind: ``'value'`` (the value at the left marker, interpolated between samples), ``'rms'``
(over whole periods between the markers), ``'p'``, ``'q'``, ``'s'``, ``'r'``, ``'x'``, ``'z'``
(``channel`` the voltage, ``second`` the current), ``'fft1'``, ``'fft2'``, ``'fft3'``,
``'fft5'``, ``'fft7'`` (the harmonic's peak amplitude over the period before the left marker).

channel, second: a Channel of this record, a channel's name, or an index into ``analog``.

The line period is that of the frequency a record window measures at: the signals' own when
it is more than 2 % off the one the record states.)");
  r.def(
      "phasors",
      [](const Record& rec, double left, std::optional<double> right,
         const std::optional<std::vector<std::string>>& phases) {
        const std::shared_ptr<const RecordData> data = rec.Share();
        // With no right marker the window is one period of the used frequency after left. At 50 Hz
        // that is 1000 / 50 = 20 ms, so left_ms 10 gives to = 30.
        const double to = right.value_or(left + 1000.0 / UsedFrequency(*data));
        // Written as !(to > left) so that a NaN bound, for which every comparison is false, is
        // refused as well.
        if (!(to > left)) throw py::value_error("right_ms must lie after left_ms");
        if (phases && phases->size() != 3)
          throw py::value_error("phases names three analog channels (L1, L2, L3)");
        PhasorSet set;
        try {
          // The release scope lives inside the try, so by the time the catch runs the interpreter
          // is held again and the ValueError can be built.
          py::gil_scoped_release unlocked;
          set = Phasors(*data, left, to, phases.value_or(std::vector<std::string>()));
        } catch (const std::invalid_argument& e) {
          throw py::value_error(e.what());
        }
        py::list list;
        for (const Phasor& p : set.Phasors) {
          py::dict d;
          d["name"] = p.Name;
          d["re"] = p.Re;
          d["im"] = p.Im;
          d["magnitude"] = p.Magnitude;
          d["angle"] = p.Angle;
          list.append(d);
        }
        py::dict out;
        out["phasors"] = list;
        // Components is empty when the sequence components cannot be formed; sequence is then None
        // rather than missing from the dict.
        if (set.Components) {
          py::dict s;
          s["zero"] = Polar(set.Components->Zero);
          s["positive"] = Polar(set.Components->Positive);
          s["negative"] = Polar(set.Components->Negative);
          out["sequence"] = s;
        } else {
          out["sequence"] = py::none();
        }
        return out;
      },
      py::arg("left_ms"), py::arg("right_ms") = py::none(), py::kw_only(),
      py::arg("phases") = py::none(),
      R"(phasors(left_ms, right_ms=None, *, phases=None) -> dict

The phasor diagram at the markers: the fundamental of each analog channel over the last line
period before ``right_ms`` (one period after ``left_ms`` when not given), its angle referred to
``left_ms``. Returns ``{"phasors": [{"name", "re", "im", "magnitude", "angle"}, ...],
"sequence": {"zero", "positive", "negative"} or None}``, each sequence component as
``{"magnitude", "angle"}``, angles in degrees 0 to 360. The sequence components are those of
the three channels named in ``phases`` (L1, L2, L3), else of the first three. The line period
is that of the frequency ``measure`` uses.)");
}

// --- Derived curves -----------------------------------------------------------------------------

// A channel of a derived curve as given: a number for the text, and the curve when it was
// given as a Channel or a name (a number is looked up once the text is read).
struct DerivedItem {
  // The channel's number as decimal text, which goes into the derive text.
  std::string number;
  // Stays null for a number given directly, whose curve is found later by its identifier.
  const TZirCurve* curve = nullptr;
};

// The same integer test as Record.Find: any index-capable object except a truth value.
bool IsWholeNumber(const py::handle& h) {
  return PyIndex_Check(h.ptr()) && !PyBool_Check(h.ptr());
}

// Unlike Find, a whole number here is a channel number counted from 1 and passes unchecked as
// text, and an unknown name is a ValueError rather than a KeyError. A Channel or name resolves to
// its curve at once.
DerivedItem DerivedItemOf(const Record& rec, const py::handle& which) {
  const RecordData& data = rec.Data();
  if (IsWholeNumber(which))
    return {py::str(py::int_(py::reinterpret_borrow<py::object>(which))).cast<std::string>()};
  const TZirCurve* curve = nullptr;
  if (py::isinstance<Channel>(which)) {
    const Channel& c = which.cast<const Channel&>();
    if (&c.Data() != &data) throw py::value_error("the channel belongs to another record");
    curve = &c.Curve();
  } else if (py::isinstance<py::str>(which)) {
    const std::string name = which.cast<std::string>();
    for (const auto* list : {&data.Analog, &data.Digital}) {
      for (const TZirCurve* c : *list) {
        if (c->Name() != name) continue;
        if (curve) throw py::value_error("more than one channel is named '" + name + "'");
        curve = c;
      }
    }
    if (!curve) throw py::value_error("no channel is named '" + name + "'");
  } else {
    throw py::type_error("a channel is given as a Channel, its name or its number from 1");
  }
  // The curve's own number stands for it in the text: the engine's messages name it so.
  const int id = std::clamp<int>(curve->JelID(), 1, 65535);
  return {std::to_string(id), curve};
}

// Builds tavlon-cli's text "KIND:CHANNELS[:PARAM]" from the arguments, parses it, resolves each
// number to an analog curve and computes the curve without the interpreter. For example, kind "z",
// six channels with identifiers 1 to 6 and param "AG" give "z:1,2,3,4,5,6:AG".
py::dict Derive(const Record& rec, const std::string& kind, const py::object& channels,
                const py::object& param, const std::optional<std::string>& line,
                bool reverseCurrent) {
  const std::shared_ptr<const RecordData> data = rec.Share();
  std::string text = kind;
  std::vector<DerivedItem> items;
  // The loop of r, x and z is named, not counted: "AG", "BC", ...
  const std::string trimmed = Trim(kind);
  // The upper and lower case forms are both listed, so "z" and " Z " count as loop kinds.
  const bool loop =
      trimmed.size() == 1 && std::string_view("rRxXzZ").find(trimmed[0]) != std::string_view::npos;
  if (!channels.is_none()) {
    // The channels come either in the text after a colon or as the argument, never both.
    if (kind.find(':') != std::string::npos)
      throw py::value_error("the channels are given either in the text \"" + kind +
                            "\" or as channels, not both");
    // A str, a Channel or a whole number is one channel even though a str is iterable. Any other
    // non-iterable object is also treated as one and then raises TypeError in DerivedItemOf.
    const bool one = IsWholeNumber(channels) || py::isinstance<py::str>(channels) ||
                     py::isinstance<Channel>(channels) || !py::isinstance<py::iterable>(channels);
    if (one) {
      items.push_back(DerivedItemOf(rec, channels));
    } else {
      for (const py::handle c : channels) items.push_back(DerivedItemOf(rec, c));
    }
    text += ':';
    for (size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i].number;
    // For r, x and z the param is the loop's name and goes into the text as it stands. For any
    // other kind it becomes one more item, so "h" with channel 4 and param 2 gives "h:4:2".
    if (!param.is_none() && loop) {
      if (!py::isinstance<py::str>(param))
        throw py::type_error("the loop of " + trimmed + " is named: 'AG', 'BC', ...");
      text += ':' + param.cast<std::string>();
    } else if (!param.is_none()) {
      items.push_back(DerivedItemOf(rec, param));
      text += ':' + items.back().number;
    }
  } else if (!param.is_none()) {
    // A param without channels cannot be placed in the text.
    throw py::value_error("param needs the channels: derive(kind, channels, param)");
  }

  std::string error;
  const analysis::DerivedRequest request = analysis::ParseDerived(text, error);
  if (!error.empty()) throw py::value_error(error);
  // Without line, the line the record keeps (set in its window); its reversed current direction
  // counts as given.
  analysis::DerivedOptions options =
      DerivedOptionsOf(line ? std::string() : data->Loaded.LineJson, reverseCurrent);
  options.reverseCurrent = reverseCurrent || data->Loaded.ReverseCurrent;
  if (line) {
    analysis::LineData lineData;
    std::string problem = analysis::ParseLine(*line, lineData);
    if (problem.empty()) problem = analysis::CheckLine(lineData);
    if (!problem.empty()) throw py::value_error("line \"" + *line + "\": " + problem);
    options.residualFactor = lineData.ResidualFactor();
  }
  const std::string quoted = "\"" + text + "\": ";
  // A harmonic order given as a channel is no order.
  if (request.kind != analysis::DerivedKind::Angle && !loop && !items.empty() &&
      items.back().curve && !param.is_none())
    throw py::type_error(quoted + "the order is a whole number");

  // Numbers name the curves as tavlon-cli's do: the record's channels from 1 by their
  // identifiers.
  const std::vector<int> numbers = analysis::DerivedChannels(request);
  std::vector<const TZirCurve*> curves;
  // The k-th number uses the curve its item already resolved. Numbers with no resolved curve are
  // found by identifier among all the record's curves, so a number that matches no identifier
  // fails.
  for (size_t k = 0; k < numbers.size(); ++k) {
    const TZirCurve* c = k < items.size() ? items[k].curve : nullptr;
    if (!c) {
      const TZirCurves& all = *data->Loaded.Curves;
      for (int i = 0; i < all.Count() && !c; ++i)
        if (all.Items(i).JelID() == numbers[k]) c = &all.Items(i);
    }
    if (!c)
      throw py::value_error(quoted + "the record has no channel " + std::to_string(numbers[k]));
    // Only curves whose JelTip is JelTip_valos are taken; any other is refused as digital.
    if (c->JelTip() != JelTip_valos)
      throw py::value_error(quoted + "channel " + std::to_string(numbers[k]) + " (" + c->Name() +
                            ") is digital");
    curves.push_back(c);
  }

  analysis::DerivedCurve curve;
  {
    py::gil_scoped_release unlocked;
    // The frequency passed is the used one, the same that measure and phasors use.
    curve = DeriveFromCurves(request, curves, UsedFrequency(*data), error, options);
  }
  if (!error.empty()) throw py::value_error(quoted + error);
  py::dict out;
  out["name"] = curve.name;
  out["unit"] = curve.unit;
  // The times are the first channel's own. The values come from the derived curve and are moved
  // into the array without a copy.
  out["time"] = Seconds(*curves.front()->Times());
  out["values"] = Owned(std::move(curve.values));
  return out;
}

void BindDerived(py::class_<Record>& r) {
  r.def("derive", &Derive, py::arg("kind"), py::arg("channels") = py::none(),
        py::arg("param") = py::none(), py::kw_only(), py::arg("line") = py::none(),
        py::arg("reverse_current") = false,
        R"doc(derive(kind, channels=None, param=None, *, line=None, reverse_current=False) -> dict

A quantity over time, one value per sample over a sliding window of one cycle: the curve
``tavlon-cli csv --derive`` prints. Returns ``{"name", "unit", "time", "values"}``: the
curve's name (``"RMS(IA)"``, ``"P(UA,IA)"``, ...), its unit (the source's, or W, var, VA with
k, M or G by size, Hz, Hz/s, %, degrees), the first channel's sample times in seconds (as
``time``) and the values as float64, NaN where there is none (within the first cycle, where the
window holds a sample that is not valid, or where the quantity is not defined).

kind: ``'rms'``, ``'mag'`` (RMS of the fundamental), ``'angle'`` (the fundamental's angle
against ``param``'s, degrees), ``'h'`` (RMS of harmonic ``param``, 0 to 50), ``'hpct'`` (in %
of the fundamental), ``'thd'``, ``'seq0'``, ``'seq1'``, ``'seq2'``, ``'seq0angle'``,
``'seq2angle'``, ``'unb'`` (three phases), ``'p'``, ``'q'``, ``'s'``, ``'pf'`` (voltage and
current), ``'p3'``, ``'q3'``, ``'s3'``, ``'pf3'`` (three voltages, three currents), ``'freq'``,
``'rocof'``, ``'r'``, ``'x'``, ``'z'`` (a loop's resistance, reactance and impedance in ohms
as the channels give them: three voltages, three currents and optionally the residual current,
``param`` the loop ``'AG'``, ``'BG'``, ``'CG'``, ``'AB'``, ``'BC'`` or ``'CA'``); or the whole
text as tavlon-cli takes it, ``"KIND:CHANNELS[:PARAM]"`` such as ``"h:4:2"`` or
``"z:1,2,3,4,5,6:AG"``, without ``channels``.

line: ``"R1,X1,R0,X0,LENGTH"`` in ohm/km and km as ``tavlon-cli --line`` takes it; the earth
loops need it for kL = (Z0 - Z1) / (3 Z1); without it they take the line the record keeps (set
in its window). reverse_current: the currents count the other way (transformers pointing into
the bus), for the power and loop kinds; a record that keeps that direction counts so anyway.

channels: one analog channel or a sequence of them, each a Channel of this record, its name,
or its number from 1 as tavlon-cli counts them. The curve is computed at the frequency the
record window measures at (the signals' own when more than 2 % off the stated one), without
holding the interpreter. ValueError with the program's message for a text, channel or
parameter that does not fit.)doc");
}

void BindSaving(py::class_<Record>& r) {
  r.def(
      "save",
      [](const Record& rec, const py::object& path, int revision, const std::string& dataType) {
        // Revision and data type are checked before the record is shared or the path converted, so
        // bad options fail without touching the data.
        if (revision != 1999 && revision != 2013) throw py::value_error("revision is 1999 or 2013");
        TCmtdDataType type;
        if (!CmtdDataTypeFromName(Trim(dataType), type))
          throw py::value_error("data_type is ASCII, BINARY, BINARY32 or FLOAT32");
        const std::shared_ptr<const RecordData> data = rec.Share();
        const std::string name = PathText(path);
        Interruption interruption;
        TSaveReport report;
        {
          const TProgressFn progress = interruption.Progress();
          py::gil_scoped_release unlocked;
          // The bool argument is true for revision 1999 and false for 2013.
          report = SaveRecord(*data, name, revision == 1999, type, progress);
        }
        interruption.RaiseIfCaught();
        // A Ctrl+C is raised first. Otherwise a report with Saved false becomes RecordError with
        // the program's text.
        if (!report.Saved) throw RecordFailure(report.Text);
      },
      py::arg("path"), py::kw_only(), py::arg("revision") = 1999, py::arg("data_type") = "BINARY",
      R"(save(path, *, revision=1999, data_type="BINARY") -> None

Writes the record as the record window saves it: a ``.cfg`` name as COMTRADE (the header, the
data file and the .inf side file, each written beside its target and renamed into place), a
``.cff`` name as one combined COMTRADE file (always revision 2013), a ``.zav`` name as a ZAV
record. ``revision`` is 1999 or 2013; ``data_type`` is the data file's coding: ``"ASCII"``,
``"BINARY"``, ``"BINARY32"`` or ``"FLOAT32"``. Raises RecordError with the program's message
when nothing was saved.)");
}

}  // namespace

void Bind(py::module_& m) {
  // The docstrings open with the signatures as Python users write them.
  py::options options;
  // py::options restores the earlier setting when it goes out of scope, so signatures are left out
  // of every docstring defined within Bind.
  options.disable_function_signatures();
  m.doc() = "Disturbance records (COMTRADE and ZAV) read with Tavlon's own reader.";
  m.attr("__version__") = kTavlonVersion;

  // RecordFailure thrown from C++ reaches Python as RecordError, a subclass of Exception, shown as
  // belonging to tavlon.
  py::register_exception<RecordFailure>(m, "RecordError", PyExc_Exception);
  m.attr("RecordError").attr("__module__") = "tavlon";
  m.attr("RecordError").attr("__doc__") =
      "A record that cannot be read or written; the text is the program's message.";

  BindChannel(m);
  // The one Record class object; each Bind function below adds its group of methods to it.
  py::class_<Record> record(m, "Record", R"(A disturbance record read into memory.

Made by tavlon.open(); the record no longer needs its files. Use it in a ``with`` block, or
call close(), to let go of its samples early.)");
  BindRecord(record);
  BindMeasurements(record);
  BindAnalysis(record);
  BindDerived(record);
  BindSaving(record);
  BindBatch(m);

  // join_continuations is passed to LoadRecord as the join flag.
  m.def("open", &Open, py::arg("path"), py::kw_only(), py::arg("encoding") = py::none(),
        py::arg("join_continuations") = true,
        "open(path, *, encoding=None, join_continuations=True) -> Record\n\n"
        "The reading behind tavlon.open(), which says what it reads.");
}

}  // namespace tavlon::python

// The extension module is named _core, and all of its contents are set up by Bind.
PYBIND11_MODULE(_core, m) {
  tavlon::python::Bind(m);
}
