// tavlon-cli info: the header of a record as one JSON object, after reading the whole record.
#include <cstdio>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "recordwindow/TimeScale.h"

namespace tavlon::cli {

namespace {

// The colour holds red in its lowest byte, then green, then blue, so 0x0000FF prints as "#FF0000".
std::string ColorText(int32_t color) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return buf;
}

// Zero-padded day/month/year,hour:minute:second.microseconds; the buffer is far larger than the 26
// characters this needs for four-digit years.
std::string StampText(int day, int month, int year, int hour, int minute, int second, int micro) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", day, month, year, hour,
                minute, second, micro);
  return buf;
}

}  // namespace

namespace {

// The strips of a record window after a template or a units file: each curve with what they
// change.
nlohmann::ordered_json WindowJson(const TMDIChild& w, int unitsChanged, bool units) {
  using nlohmann::ordered_json;
  // One entry per strip in the window's order, each with its curves in strip order.
  ordered_json strips = ordered_json::array();
  for (const auto& g : w.ZirGraphs()) {
    ordered_json curves = ordered_json::array();
    for (int i = 0; i < g->CurveCount(); ++i) {
      const TZirCurve& c = *g->ZirCurve(i);
      const TKepzesLeiro& d = c.KepzesLeiro();
      // "calc" is an empty string for a curve with KepzesTipus 0, otherwise the curve's
      // calculation text.
      curves.push_back(
          {{"jelId", c.JelID()},
           {"name", c.Name()},
           {"unit", c.Units()},
           {"kind", c.JelTip() == JelTip_valos ? "analog" : "digital"},
           {"color", ColorText(c.Pen().Color)},
           {"zoom", c.JelNagyitas()},
           {"min", c.MinValue()},
           {"max", c.MaxValue()},
           {"calc", d.KepzesTipus == 0 ? std::string() : TCfgAdat2::KepzLeiroSzoveg(d)}});
    }
    strips.push_back({{"visible", g->Lathato()}, {"curves", curves}});
  }
  // A missing marker becomes JSON null, so the key is present either way.
  auto marker = [](const TMarker* m) -> ordered_json {
    if (!m) return nullptr;
    return m->PozicioIdo();
  };
  ordered_json j = {{"zoomIndex", w.XFelbIx()},
                    {"viewStart", w.PozToIdo(0)},
                    {"leftMarker", marker(w.BalMarker())},
                    {"rightMarker", marker(w.JobbMarker())},
                    {"strips", strips}};
  // "unitsChanged" appears only when a units file was given.
  if (units) j["unitsChanged"] = unitsChanged;
  return j;
}

}  // namespace

// argv[0] is the record; --inf takes no value, and any other option must be followed by a value
// that ParseWindowOption accepts. Status 2 for option errors, 1 when the record or window fails, 0
// after printing.
int RunInfo(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 1) return 2;
  bool withInf = false;
  TWindowOptions windowOptions;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--inf") {
      withInf = true;
    } else if (i + 1 < argc && ParseWindowOption(opt, argv[i + 1], windowOptions)) {
      ++i;
    } else {
      err << "unknown or incomplete option " << opt << '\n';
      return 2;
    }
  }
  // Without --template or --units the header goes straight to out.
  if (!windowOptions.Any()) return RunInfo(argv[0], withInf, out, err);
  // The header as always, then the window after the template and the units file.
  std::ostringstream header;
  // The header is written into a buffer and parsed back so that "window" can be added to the same
  // object; the record is read a second time, as a window.
  const int rc = RunInfo(argv[0], withInf, header, err);
  if (rc != 0) return rc;
  std::string message;
  const std::unique_ptr<TMDIChild> window = ReadWindow(argv[0], message);
  int changed = 0;
  if (!window || !ApplyWindowOptions(*window, windowOptions, message, &changed)) {
    err << message << '\n';
    return 1;
  }
  // Template notes are printed as warnings and do not change the status.
  for (const std::string& note : window->TemplateNotes()) err << "warning: " << note << '\n';
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(header.str());
  j["window"] = WindowJson(*window, changed, !windowOptions.Units.empty());
  // Text that is not valid UTF-8 is replaced during dump instead of making it throw.
  out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return 0;
}

// Reads the record alone, with no window, and prints its header, one entry per channel and the
// warnings.
int RunInfo(const std::string& record, bool withInf, std::ostream& out, std::ostream& err) {
  std::string message;
  const std::unique_ptr<TCfgAdat2> read = ReadRecord(record, message);
  if (!read) {
    err << message << '\n';
    return 1;
  }
  const TCfgAdat2& rec = *read;
  using nlohmann::ordered_json;
  ordered_json j;
  j["station"] = rec.FAllomasNev;
  j["device"] = rec.FDevID;
  j["revision"] = rec.RevisionClass();
  j["dataType"] = rec.DataTypeName();
  j["analog"] = rec.FAnDb;
  j["digital"] = rec.FDigitDb;
  j["samples"] = rec.FMintaDb;
  j["lineFrequency"] = rec.LineFrek().LineFrek();
  j["trigger"] =
      StampText(rec.FRNap, rec.FRHo, rec.FREv, rec.FROra, rec.FRPerc, rec.FRMp, rec.FRMicroSec);
  j["firstSample"] =
      StampText(rec.FKNap, rec.FKHo, rec.FKEv, rec.FKOra, rec.FKPerc, rec.FKMp, rec.FKMicroSec);
  j["firstSampleMs"] = rec.FKezdoIdo;
  j["timeMult"] = rec.TimeMult();
  j["encoding"] = CodePageName(rec.Encoding());
  ordered_json rates = ordered_json::array();
  for (const TFrek& f : rec.Frekvenciak())
    rates.push_back({{"rate", f.FFrekStr}, {"endsamp", f.FFrekMintaDb}});
  j["rates"] = rates;
  ordered_json channels = ordered_json::array();
  for (int32_t csat = 0; csat < rec.CsatDb(); ++csat) {
    ordered_json ch;
    // A channel for which Analog2 returns null is reported as digital.
    if (const TAnalog2* a = rec.Analog2(csat)) {
      ch = {{"kind", "analog"},
            {"name", a->FAnalogNev},
            {"unit", a->FAnalogDim},
            {"a", a->FSzorzo},
            {"b", a->FTag},
            {"skew", a->FSkew},
            {"primary", a->FPrimRatio},
            {"secondary", a->FSecRatio},
            {"ps", a->FPrimer}};
    } else {
      ch = {{"kind", "digital"},
            {"name", rec.GetNev(csat)},
            {"normalState", rec.GetNormalState(csat) ? 1 : 0}};
    }
    // The attributes a record window receives, after the INF side file is applied.
    ch["jelId"] = rec.GetJelID(csat);
    ch["color"] = ColorText(rec.GetSzin(csat));
    ch["min"] = rec.GetMin(csat);
    ch["max"] = rec.GetMax(csat);
    ch["zoom"] = rec.GetFuggFelb(csat);
    ch["hidden"] = rec.GetNemLathato(csat);
    // "analMax" is written only for channels of type JelTip_valos.
    if (rec.GetJelTip(csat) == JelTip_valos) ch["analMax"] = rec.GetAnalMax(csat);
    channels.push_back(ch);
  }
  j["channels"] = channels;
  j["warnings"] = rec.Warnings();
  if (withInf) {
    // Without format information the window opens at the settings' zoom with no stored view
    // and no markers; a stored index outside the table gives the default as well.
    const bool formatted = rec.FormazottFileByte() == 12;
    // The zoom falls back in two steps: the stored index when formatted and valid, else the
    // record's default when valid, else kDefaultZoomIx.
    const int defaultIx = TTimeScale::ValidZoomIx(rec.Defaults().ZoomIndex)
                              ? rec.Defaults().ZoomIndex
                              : TTimeScale::kDefaultZoomIx;
    const int zoomIx =
        formatted && TTimeScale::ValidZoomIx(rec.VizFelbMut()) ? rec.VizFelbMut() : defaultIx;
    auto time = [&](double ms) -> ordered_json {
      // An unformatted record, or a stored kNincsIdo, gives null rather than a number.
      if (!formatted || ms == kNincsIdo) return nullptr;
      return ms;
    };
    j["inf"] = {{"formatted", formatted},
                {"zoomIndex", zoomIx},
                {"viewStart", time(rec.MegjPozIdo())},
                {"leftMarker", time(rec.BalMarkerIdo())},
                {"rightMarker", time(rec.JobbMarkerIdo())}};
  }
  out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return 0;
}

}  // namespace tavlon::cli
