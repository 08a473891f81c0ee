// Fuzzes the line data's readers: the input is a line text ("R1,X1,R0,X0,LENGTH"), a source
// text, a JSON object and the text a record's side file keeps of its line (line and sources)
// at once. Whatever comes in, each reader answers with a message or a line it accepts, and what
// it accepts reads back the same from its own text and JSON.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/LineData.h"
#include "session/LineSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon::analysis;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  LineData line;
  if (ParseLine(text, line).empty()) {
    // What was accepted describes a line, and its text and JSON give it back.
    if (!CheckLine(line).empty() || !std::isfinite(line.Z1().imag())) std::abort();
    LineData again;
    if (!ParseLine(LineText(line), again).empty() || !(again == line)) std::abort();
    LineData fromJson;
    if (!FromJson(ToJson(line), fromJson).empty() || !(fromJson == line)) std::abort();
  }

  SourceImpedance source;
  if (ParseSource(text, source).empty()) {
    SourceImpedance again;
    if (!FromJson(ToJson(source), again).empty() || !(again == source)) std::abort();
  }

  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  LineData read;
  if (!json.is_discarded() && FromJson(json, read).empty()) {
    if (!CheckLine(read).empty()) std::abort();
    LineData again;
    if (!FromJson(ToJson(read), again).empty() || !(again == read)) std::abort();
  }
  SourceImpedance readSource;
  if (!json.is_discarded()) (void)FromJson(json, readSource);

  tavlon::LineSetup setup;
  if (tavlon::ReadLineSetup(text, setup).empty()) {
    if (!CheckLine(setup.line).empty()) std::abort();
    tavlon::LineSetup again;
    if (!tavlon::ReadLineSetup(tavlon::LineSetupText(setup), again).empty() || !(again == setup))
      std::abort();
  }
  return 0;
}
