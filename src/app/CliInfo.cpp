// tavlon-cli info: the header of a record as one JSON object, after reading the whole record.
#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "records/CfgAdat.h"
#include "records/FileNames.h"

namespace tavlon::cli {

namespace {

std::string StampText(int day, int month, int year, int hour, int minute, int second, int micro) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", day, month, year, hour,
                minute, second, micro);
  return buf;
}

}  // namespace

int RunInfo(const std::string& record, std::ostream& out, std::ostream& err) {
  TCfgAdat rec(CmtdRecordPath(record));
  const std::string message = rec.CmtdFilesRead();
  if (!message.empty()) {
    err << message << '\n';
    return 1;
  }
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
  ordered_json rates = ordered_json::array();
  for (const TFrek& f : rec.Frekvenciak())
    rates.push_back({{"rate", f.FFrekStr}, {"endsamp", f.FFrekMintaDb}});
  j["rates"] = rates;
  ordered_json channels = ordered_json::array();
  for (const auto& a : rec.Analogok()) {
    channels.push_back({{"kind", "analog"},
                        {"name", a->FAnalogNev},
                        {"unit", a->FAnalogDim},
                        {"a", a->FSzorzo},
                        {"b", a->FTag},
                        {"skew", a->FSkew},
                        {"primary", a->FPrimRatio},
                        {"secondary", a->FSecRatio},
                        {"ps", a->FPrimer}});
  }
  for (const auto& d : rec.Digits())
    channels.push_back(
        {{"kind", "digital"}, {"name", d->FDigitNev}, {"normalState", d->FNormalState ? 1 : 0}});
  j["channels"] = channels;
  out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return 0;
}

}  // namespace tavlon::cli
