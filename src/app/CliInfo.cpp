// tavlon-cli info: the header of a record as one JSON object, after reading the whole record.
#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "recordwindow/TimeScale.h"

namespace tavlon::cli {

namespace {

std::string ColorText(int32_t color) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return buf;
}

std::string StampText(int day, int month, int year, int hour, int minute, int second, int micro) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", day, month, year, hour,
                minute, second, micro);
  return buf;
}

}  // namespace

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
    if (rec.GetJelTip(csat) == JelTip_valos) ch["analMax"] = rec.GetAnalMax(csat);
    channels.push_back(ch);
  }
  j["channels"] = channels;
  j["warnings"] = rec.Warnings();
  if (withInf) {
    // Without format information the window opens at the settings' zoom with no stored view
    // and no markers; a stored index outside the table gives the default as well.
    const bool formatted = rec.FormazottFileByte() == 12;
    const int defaultIx = TTimeScale::ValidZoomIx(rec.Defaults().ZoomIndex)
                              ? rec.Defaults().ZoomIndex
                              : TTimeScale::kDefaultZoomIx;
    const int zoomIx =
        formatted && TTimeScale::ValidZoomIx(rec.VizFelbMut()) ? rec.VizFelbMut() : defaultIx;
    auto time = [&](double ms) -> ordered_json {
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
