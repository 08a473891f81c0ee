// The protected line as a record keeps it for fault location: the line data with, when known,
// the source impedances behind both ends, as the JSON text a record's side file and a template
// hold; and the copy the per-user store keeps for the records of one station and recorder, so
// that the next record of that recorder finds its line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/LineData.h"
#include "analysis/Location.h"

namespace tavlon {

class TUserStore;

struct LineSetup {
  analysis::LineData line;
  // The sources behind this end and behind the other one, in the ohms of the line data; the
  // modified Takagi method turns its reference by their angle when both are given.
  std::optional<analysis::SourceImpedance> localSource, remoteSource;
  bool operator==(const LineSetup&) const = default;
};

// Longer texts are refused: a line's data takes a few hundred characters.
inline constexpr size_t kMaxLineSetupText = 64 * 1024;

// The line data's JSON object (analysis::ToJson) with "local_source" and "remote_source" beside
// its keys when they are given, so that a reader of the line data alone reads it too. One line
// of plain ASCII.
std::string LineSetupText(const LineSetup& setup);
// Reads what LineSetupText writes: "" or what is wrong, the setup then unchanged.
std::string ReadLineSetup(std::string_view text, LineSetup& setup);
// The location options the sources give.
analysis::LocationOptions LocationOptionsOf(const LineSetup& setup);

// The line a record keeps with it (the LineSetupText of its side file or template): nothing
// when it keeps none, or when the text does not read (then `problem` says why, when given).
std::optional<LineSetup> KeptLineSetup(std::string_view text, std::string* problem = nullptr);

// What the per-user store keeps for one station and recorder.
struct StationLine {
  std::string lineJson;  // LineSetupText, empty for none
  bool reverseCurrent = false;
  bool operator==(const StationLine&) const = default;
};

// The line kept for the records of a station (the record's station name) and recorder (its
// device ID), blanks around either ignored; nothing when none is kept or the station name is
// blank.
std::optional<StationLine> ReadStationLine(TUserStore& store, std::string_view station,
                                           std::string_view device);
// Keeps the line for the station and recorder (a blank station name keeps nothing); a line of
// no data and no reversed current removes what was kept.
void WriteStationLine(TUserStore& store, std::string_view station, std::string_view device,
                      const StationLine& line);

}  // namespace tavlon
