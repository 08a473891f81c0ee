// tavlon-cli phasor: the phasors of the record's analog curves at two marker times, as the
// phasor diagram computes them, and the symmetrical components of three of them.
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "recordwindow/Vektor.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

namespace tavlon::cli {

namespace {

// Gives one symmetrical component as its magnitude and its angle, with the angle as FazorSzog
// computes it from the real and imaginary parts.
nlohmann::ordered_json Sequence(std::complex<double> z) {
  return {{"magnitude", std::abs(z)}, {"angle", FazorSzog(z.real(), z.imag())}};
}

}  // namespace

// argv holds the record and then option/value pairs, and every option here takes a value. Returns
// 2 on bad usage, 1 when the record cannot be read, and 0 after printing the JSON.
int RunPhasor(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 1) return 2;
  const std::string record = argv[0];
  double left = kNincsMarker, right = kNincsMarker;
  std::vector<std::string> phases;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) {
      err << "missing value after " << opt << '\n';
      return 2;
    }
    const std::string value = argv[++i];
    // A value that does not parse falls through to the bad option message, just as an unknown
    // option does.
    if (opt == "--left" && TryPontStrToFloat(value, left)) continue;
    if (opt == "--right" && TryPontStrToFloat(value, right)) continue;
    // --phases must name exactly three comma-separated channels; any other count falls through to
    // the error.
    if (opt == "--phases") {
      phases = SorFelbont(value, ',');
      if (phases.size() == 3) continue;
    }
    err << "bad option: " << opt << ' ' << value << '\n';
    return 2;
  }
  if (!MarkerVan(left)) {
    err << "--left MS is required\n";
    return 2;
  }
  std::string message;
  const std::unique_ptr<TMDIChild> window = ReadWindow(record, message);
  if (!window) {
    err << message << '\n';
    return 1;
  }
  TMeresKornyezet k;
  // One line period in milliseconds, for example 1000 / 50 Hz = 20 ms.
  k.EgyPeriodus = 1000.0 / window->UsedFrequency();
  k.BMPozicio = left;
  // Without a right marker: one line period after the left one.
  k.JMPozicio = MarkerVan(right) ? right : left + k.EgyPeriodus;
  // The negated comparison also refuses a right marker that equals the left one.
  if (!(k.JMPozicio > k.BMPozicio)) {
    err << "--right must lie after --left\n";
    return 2;
  }
  TVektorForm diagram;
  diagram.Build(*window, k);
  using nlohmann::ordered_json;
  ordered_json list = ordered_json::array();
  std::vector<std::complex<double>> z;
  std::vector<std::string> names;
  // z and names are filled in step with the JSON list, so an index found in names selects the
  // matching phasor in z.
  for (const TVektor& v : diagram.Vektors()) {
    list.push_back({{"name", v.Curve->Name()},
                    {"re", v.Re},
                    {"im", v.Im},
                    {"magnitude", v.AbsErtek()},
                    {"angle", v.Fok}});
    z.emplace_back(v.Re, v.Im);
    names.push_back(v.Curve->Name());
  }
  ordered_json j;
  j["phasors"] = list;
  // The phases: by name when given, else the first three phasors.
  std::vector<size_t> pick;
  if (!phases.empty()) {
    for (const std::string& p : phases) {
      size_t found = names.size();
      // Stops at the first case-insensitive match of the trimmed name. found stays names.size()
      // when nothing matches.
      for (size_t i = 0; i < names.size() && found == names.size(); ++i)
        if (SameTextNoCase(names[i], Trim(p))) found = i;
      if (found == names.size()) {
        err << "no analog channel named " << p << '\n';
        return 2;
      }
      pick.push_back(found);
    }
  } else {
    // With fewer than three phasors, pick stays short and the sequence is written as null.
    for (size_t i = 0; i < z.size() && i < 3; ++i) pick.push_back(i);
  }
  if (pick.size() == 3) {
    const TSzimmetrikus s = SzimmetrikusOsszetevok(z[pick[0]], z[pick[1]], z[pick[2]]);
    j["sequence"] = {{"zero", Sequence(s.Zero)},
                     {"positive", Sequence(s.Pozitiv)},
                     {"negative", Sequence(s.Negativ)}};
  } else {
    j["sequence"] = nullptr;
  }
  // Indents by two spaces. replace swaps invalid UTF-8 in channel names for the replacement
  // character instead of throwing.
  out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return 0;
}

}  // namespace tavlon::cli
