/*
 * Turns a LineSetup into one line of JSON text and reads it back, and keeps one such text per
 * station and recorder in the per-user store. Reading is all or nothing: problems are returned as
 * text and the target is left unchanged. Store paths are built from trimmed names, and every byte
 * other than letters, digits and "_.-" is escaped, so one name cannot run into another's group.
 */
#include "session/LineSetup.h"

#include <nlohmann/json.hpp>

#include "shell/UserStore.h"

namespace tavlon {

namespace {

constexpr const char* kLocal = "local_source";
constexpr const char* kRemote = "remote_source";

// Only spaces and tabs are trimmed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A station's or recorder's name as one part of a store path: letters, digits and "_.-" as
// they are, every other byte as %XX, so that no name can reach into another's path (a "/" would
// open a group) and any bytes at all come back the same.
std::string PathPart(std::string_view name) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string part;
  for (const char ch : Trim(name)) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '.' || c == '-') {
      part += ch;
    } else {
      part += '%';
      // For example, "A/B" becomes "A%2FB" and a space becomes "%20". '%' and '|' are escaped too,
      // so the separator in StationGroup is never ambiguous.
      part += kHex[c >> 4];
      part += kHex[c & 15];
    }
  }
  return part;
}

// "Lines/<station>|<recorder>": the group of one station's recorder.
std::string StationGroup(std::string_view station, std::string_view device) {
  // For example, station "North 1" with device "R2" gives "Lines/North%201|R2".
  return "Lines/" + PathPart(station) + "|" + PathPart(device);
}

std::string ReadSource(const nlohmann::json& json, const char* key,
                       std::optional<analysis::SourceImpedance>& source) {
  // The source is cleared first, so a missing or null key leaves no earlier value behind.
  source.reset();
  if (!json.contains(key) || json[key].is_null()) return "";
  analysis::SourceImpedance s;
  const std::string problem = analysis::FromJson(json[key], s);
  // The problem is prefixed with the key's name, so the caller can tell which source failed.
  if (!problem.empty()) return std::string("\"") + key + "\": " + problem;
  source = s;
  return "";
}

}  // namespace

std::string LineSetupText(const LineSetup& setup) {
  nlohmann::json json = analysis::ToJson(setup.line);
  if (setup.localSource) json[kLocal] = analysis::ToJson(*setup.localSource);
  if (setup.remoteSource) json[kRemote] = analysis::ToJson(*setup.remoteSource);
  // ASCII with escapes: the text sits on one line of a side file whatever the name holds.
  return json.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string ReadLineSetup(std::string_view text, LineSetup& setup) {
  if (text.size() > kMaxLineSetupText)
    return "the line data is longer than " + std::to_string(kMaxLineSetupText) + " characters";
  // With exceptions off, bad JSON yields a discarded value rather than a throw.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return "the line data is not JSON";
  // Everything is read into a local copy in the order line, local, remote. The first problem stops
  // the reading, and `setup` is assigned only when all three succeed.
  LineSetup read;
  std::string problem = analysis::FromJson(json, read.line);
  if (problem.empty()) problem = ReadSource(json, kLocal, read.localSource);
  if (problem.empty()) problem = ReadSource(json, kRemote, read.remoteSource);
  if (problem.empty()) setup = read;
  return problem;
}

analysis::LocationOptions LocationOptionsOf(const LineSetup& setup) {
  analysis::LocationOptions options;
  options.localSource = setup.localSource;
  options.remoteSource = setup.remoteSource;
  return options;
}

std::optional<LineSetup> KeptLineSetup(std::string_view text, std::string* problem) {
  // Empty text means no line is kept. It is not an error, so `problem` is left untouched.
  if (text.empty()) return std::nullopt;
  LineSetup setup;
  const std::string why = ReadLineSetup(text, setup);
  if (why.empty()) return setup;
  if (problem) *problem = why;
  return std::nullopt;
}

std::optional<StationLine> ReadStationLine(TUserStore& store, std::string_view station,
                                           std::string_view device) {
  if (Trim(station).empty()) return std::nullopt;
  const std::string group = StationGroup(station, device);
  std::optional<std::string> json = store.ReadString(group + "/Line");
  const bool reverse = store.ReadBool(group + "/ReverseCurrent", false);
  // Either key alone is enough. A reversed flag without line data yields an empty lineJson.
  if (!json && !reverse) return std::nullopt;
  return StationLine{json.value_or(""), reverse};
}

void WriteStationLine(TUserStore& store, std::string_view station, std::string_view device,
                      const StationLine& line) {
  if (Trim(station).empty()) return;
  const std::string group = StationGroup(station, device);
  if (line.lineJson.empty() && !line.reverseCurrent) {
    store.Remove(group);
    return;
  }
  // The old Line key is removed, so a later read does not find stale JSON beside the reversed
  // flag.
  if (line.lineJson.empty())
    store.Remove(group + "/Line");
  else
    store.WriteString(group + "/Line", line.lineJson);
  // The flag is written even when false, so it overwrites an earlier true.
  store.WriteBool(group + "/ReverseCurrent", line.reverseCurrent);
}

}  // namespace tavlon
