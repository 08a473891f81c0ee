// tavlon-cli measure: one measurement on a record's curves at given marker times.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/CliCommands.h"
#include "app/CliDerive.h"
#include "app/CliRecord.h"
#include "curves/MeasureValue.h"
#include "curves/RecordCurves.h"
#include "support/TextHelpers.h"

namespace tavlon::cli {

namespace {

// Links a word given to --type with the measuring type it selects.
struct TypeName {
  const char* name;
  TMerTip tip;
};
// Searched in order for an exact, case-sensitive match; a word added here becomes a valid --type.
constexpr TypeName kTypes[] = {
    {"value", mtMinta}, {"rms", mtRMS},   {"p", mtP},       {"q", mtQ},       {"s", mtS},
    {"r", mtR},         {"x", mtX},       {"z", mtZ},       {"fft1", mtFFT1}, {"fft2", mtFFT2},
    {"fft3", mtFFT3},   {"fft5", mtFFT5}, {"fft7", mtFFT7},
};

// Accepts only integers of at least 1, so 0 can keep meaning "not given"; on failure `channel` is
// left unchanged.
bool ParseChannel(const std::string& text, int& channel) {
  int32_t v = 0;
  if (!TryStrToInt(text, v) || v < 1) return false;
  channel = v;
  return true;
}

}  // namespace

// Also fails on an empty name, which is what remains when --type was never given.
bool ParseMerTip(const std::string& name, TMerTip& tip) {
  for (const TypeName& t : kTypes) {
    if (name == t.name) {
      tip = t.tip;
      return true;
    }
  }
  return false;
}

int RunMeasure(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // argv: RECORD and the options.
  if (argc < 1) return 2;
  const std::string record = argv[0];
  std::string type;
  int channel = 0, second = 0;
  std::vector<std::string> calcs;
  TDeriveOptions derives;
  TMeresKornyezet k;
  // Every option except --reverse-current takes the next argument as its value; "--left abc" fails
  // as a bad option because the number does not parse.
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--reverse-current") {
      derives.ReverseCurrent = true;
      continue;
    }
    if (i + 1 >= argc) {
      err << "missing value after " << opt << '\n';
      return 2;
    }
    const std::string value = argv[++i];
    double ms = 0;
    if (opt == "--type") {
      type = value;
    } else if (opt == "--calc") {
      calcs.push_back(value);
    } else if (TakeDeriveOption(opt, value, derives)) {
    } else if (opt == "--channel") {
      if (!ParseChannel(value, channel)) {
        err << "bad channel number: " << value << '\n';
        return 2;
      }
    } else if (opt == "--second") {
      if (!ParseChannel(value, second)) {
        err << "bad channel number: " << value << '\n';
        return 2;
      }
    } else if ((opt == "--left" || opt == "--right") && TryPontStrToFloat(value, ms)) {
      (opt == "--left" ? k.BMPozicio : k.JMPozicio) = ms;
    } else {
      err << "bad option: " << opt << ' ' << value << '\n';
      return 2;
    }
  }
  TMerTip tip;
  if (!ParseMerTip(type, tip)) {
    err << "unknown measuring type: " << type << " (" << kMerTipNames << ")\n";
    return 2;
  }
  // 0 is the initial value, so it means --channel was not given.
  if (channel == 0) {
    err << "--channel N is required\n";
    return 2;
  }
  std::string message;
  // Checked before the record is read, so a bad --derive or --line text fails with status 2
  // without loading anything.
  if (!CheckDerived(derives, message)) {
    err << message << '\n';
    return 2;
  }
  const std::unique_ptr<TCfgAdat2> rec = ReadRecord(record, message);
  if (!rec) {
    err << message << '\n';
    return 1;
  }
  TZirCurves curves;
  BuildRecordCurves(*rec, curves, 100);
  std::vector<const TZirCurve*> all;
  for (int i = 0; i < curves.Count(); ++i) all.push_back(&curves.Items(i));
  // Calculated and derived curves follow the record's channels; a record window makes them.
  std::unique_ptr<TMDIChild> window;
  // The window is read only for calculated or derived curves, which are numbered after the
  // record's channels: with 8 channels, one --calc and one --derive, they are channels 9 and 10.
  if (!calcs.empty() || !derives.Texts.empty()) {
    window = ReadWindow(record, message);
    std::vector<const TZirCurve*> calc;
    if (!window || !AddCalcCurves(*window, calcs, calc, message) ||
        !AddDerivedCurves(*window, derives, calc, message)) {
      err << message << '\n';
      // No window means the record could not be read (status 1); otherwise a text was bad (status
      // 2).
      return window ? 2 : 1;
    }
    all.insert(all.end(), calc.begin(), calc.end());
  }
  const int count = static_cast<int>(all.size());
  // A --second of 0 means no second curve and always passes this check.
  if (channel > count || second > count) {
    err << "the record has " << count << " channels\n";
    return 2;
  }
  // The one-cycle length in ms comes from the window's frequency when there is one, so 50 Hz gives
  // 20 ms; otherwise MeasuringPeriod derives it from the record.
  k.EgyPeriodus = window && window->UsedFrequency() > 0 ? 1000.0 / window->UsedFrequency()
                                                        : MeasuringPeriod(curves, *rec);
  const TZirCurve* secondCurve = second > 0 ? all[static_cast<size_t>(second - 1)] : nullptr;
  const std::optional<double> result =
      MeresErtek(tip, *all[static_cast<size_t>(channel - 1)], secondCurve, k);
  // A measurement with no result prints " - " and still exits with status 0.
  out << (result ? ShortestFloatText(*result) : std::string(" - ")) << '\n';
  return 0;
}

}  // namespace tavlon::cli
