// Fuzzes the zones text of the R-X diagram: whatever comes in, the parser answers with
// line-numbered problems or a set of zones that each pass the checks, read back the same from
// their own text, and hold the middle of their own outline.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/RelayZones.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon::analysis;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ZoneSet zones;
  const std::vector<std::string> problems = ParseZones(text, zones);
  if (!problems.empty()) {
    if (!zones.zones.empty()) std::abort();  // nothing is taken from a text with problems
    for (const std::string& p : problems)
      if (p.empty()) std::abort();
    return 0;
  }
  if (zones.zones.size() > kMaxZones) std::abort();
  for (const RelayZone& z : zones.zones) {
    if (!CheckZone(z).empty()) std::abort();
    const std::vector<std::complex<double>> outline = z.Outline(64);
    if (outline.size() < 3) std::abort();
    std::complex<double> middle = 0;
    for (const auto& p : outline) {
      if (!std::isfinite(p.real()) || !std::isfinite(p.imag())) std::abort();
      middle += p;
    }
    middle /= static_cast<double>(outline.size());
    if (!z.Contains(middle)) std::abort();
  }
  ZoneSet again;
  if (!ParseZones(ZonesText(zones), again).empty() || !(again == zones)) std::abort();
  return 0;
}
