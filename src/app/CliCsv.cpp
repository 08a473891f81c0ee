// tavlon-cli csv: every sample of a record as CSV (RFC 4180 quoting), scaled values.
#include <ostream>
#include <string>
#include <vector>

#include "app/CliCommands.h"
#include "app/CliDerive.h"
#include "app/CliRecord.h"
#include "support/TextHelpers.h"

namespace tavlon::cli {

namespace {

void WriteCsvField(std::string& line, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    line += field;
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

int RunCsv(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const std::string record = argv[0];
  std::vector<std::string> calcs;
  TDeriveOptions derives;
  TWindowOptions windowOptions;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--calc" && i + 1 < argc) {
      calcs.push_back(argv[++i]);
    } else if (std::string(argv[i]) == "--reverse-current") {
      derives.ReverseCurrent = true;
    } else if (i + 1 < argc && TakeDeriveOption(argv[i], argv[i + 1], derives)) {
      ++i;
    } else if (i + 1 < argc && ParseWindowOption(argv[i], argv[i + 1], windowOptions)) {
      ++i;
    } else {
      err << "unknown or incomplete option " << argv[i] << '\n';
      return 2;
    }
  }
  std::string message;
  if (!CheckDerived(derives, message)) {
    err << message << '\n';
    return 2;
  }
  const std::unique_ptr<TCfgAdat2> read = ReadRecord(record, message);
  if (!read) {
    err << message << '\n';
    return 1;
  }
  // Calculated and derived curves are made by a record window of the same record.
  // A template or a units file: the columns are the window's curves, strip by strip.
  std::unique_ptr<TMDIChild> window;
  std::vector<const TZirCurve*> calc;
  if (!calcs.empty() || !derives.Texts.empty() || windowOptions.Any()) {
    window = ReadWindow(record, message);
    if (!window || !ApplyWindowOptions(*window, windowOptions, message)) {
      err << message << '\n';
      return 1;
    }
    for (const std::string& note : window->TemplateNotes()) err << "warning: " << note << '\n';
    if (!AddCalcCurves(*window, calcs, calc, message) ||
        !AddDerivedCurves(*window, derives, calc, message)) {
      err << message << '\n';
      return 2;
    }
    if (windowOptions.Any()) calc = CurvesInDisplayOrder(*window);
  }
  const bool recordColumns = !windowOptions.Any();
  std::vector<int> cursor(calc.size(), 0);
  const TCfgAdat2& rec = *read;
  std::string line = "time_ms";
  for (const auto& a : rec.Analogok()) {
    if (!recordColumns) break;
    line += ',';
    WriteCsvField(line, a->FAnalogNev);
  }
  for (const auto& d : rec.Digits()) {
    if (!recordColumns) break;
    line += ',';
    WriteCsvField(line, d->FDigitNev);
  }
  for (const TZirCurve* c : calc) {
    line += ',';
    WriteCsvField(line, c->Name());
  }
  line += "\r\n";
  out << line;
  const std::vector<double> times = rec.RelIdok();
  for (size_t i = 0; i < times.size(); ++i) {
    line = DecimalText(times[i]);
    for (const auto& a : rec.Analogok()) {
      if (!recordColumns) break;
      line += ',';
      if (!a->NotValid(i)) line += DecimalText(a->Ertek(i) * a->FSzorzo + a->FTag);
    }
    for (const auto& d : rec.Digits()) {
      if (!recordColumns) break;
      line += ',';
      line += std::to_string(d->Byte(i));
    }
    // A window curve's sample at the row's time; empty where it has none or it is not valid.
    for (size_t k = 0; k < calc.size(); ++k) {
      line += ',';
      const TZirCurve& c = *calc[k];
      int& j = cursor[k];
      double v;
      if (c.JelTip() == JelTip_digit) {
        // A digital curve keeps its changes only: its state holds until the next one.
        while (j + 1 < c.PointCount() && c.X(j + 1) <= times[i] + 1e-9) ++j;
        if (j < c.PointCount() && c.X(j) <= times[i] + 1e-9 && c.ValidY(j, v))
          line += DecimalText(v);
        continue;
      }
      while (j < c.PointCount() && c.X(j) < times[i] - 1e-9) ++j;
      if (j < c.PointCount() && c.X(j) <= times[i] + 1e-9 && c.ValidY(j, v)) line += DecimalText(v);
    }
    line += "\r\n";
    out << line;
  }
  out.flush();
  return out.good() ? 0 : 1;
}

}  // namespace tavlon::cli
