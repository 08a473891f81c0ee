// tavlon-cli csv: every sample of a record as CSV (RFC 4180 quoting), scaled values.
#include <ostream>
#include <string>

#include "app/CliCommands.h"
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

int RunCsv(const std::string& record, std::ostream& out, std::ostream& err) {
  std::string message;
  const std::unique_ptr<TCfgAdat2> read = ReadRecord(record, message);
  if (!read) {
    err << message << '\n';
    return 1;
  }
  const TCfgAdat2& rec = *read;
  std::string line = "time_ms";
  for (const auto& a : rec.Analogok()) {
    line += ',';
    WriteCsvField(line, a->FAnalogNev);
  }
  for (const auto& d : rec.Digits()) {
    line += ',';
    WriteCsvField(line, d->FDigitNev);
  }
  line += "\r\n";
  out << line;
  const std::vector<double> times = rec.RelIdok();
  for (size_t i = 0; i < times.size(); ++i) {
    line = ShortestFloatText(times[i]);
    for (const auto& a : rec.Analogok()) {
      line += ',';
      if (!a->NotValid(i)) line += ShortestFloatText(a->Ertek(i) * a->FSzorzo + a->FTag);
    }
    for (const auto& d : rec.Digits()) {
      line += ',';
      line += std::to_string(d->Byte(i));
    }
    line += "\r\n";
    out << line;
  }
  out.flush();
  return out.good() ? 0 : 1;
}

}  // namespace tavlon::cli
