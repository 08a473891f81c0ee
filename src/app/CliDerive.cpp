/*
 * Collects the --derive and --line options, checks them before any record is read, and later
 * builds each derived curve on an opened record window. TakeDeriveOption stores the raw texts
 * while the arguments are parsed. CheckDerived then resets and fills Options and LineOhms, and
 * parses every text once so that a bad text fails early. AddDerivedCurves parses the texts again
 * against the window, chooses the line data, builds the curves and numbers them. The calls must
 * come in that order.
 */
#include "app/CliDerive.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/LineData.h"
#include "recordwindow/DerivedCurves.h"

namespace tavlon::cli {

// Returns true only when it consumed the option, so the caller can try its own options next;
// repeated --derive texts pile up in order, and a repeated --line keeps the last one.
bool TakeDeriveOption(const std::string& option, const std::string& value, TDeriveOptions& o) {
  if (option == "--derive")
    o.Texts.push_back(value);
  else if (option == "--line")
    o.Line = value;
  else
    return false;
  return true;
}

bool CheckDerived(TDeriveOptions& o, std::string& message) {
  // Resetting first means a second call starts from defaults rather than from an earlier line's
  // values.
  o.Options = analysis::DerivedOptions();
  o.LineOhms = 0;
  o.Options.reverseCurrent = o.ReverseCurrent;
  if (!o.Line.empty()) {
    analysis::LineData line;
    std::string problem = analysis::ParseLine(o.Line, line);
    if (problem.empty()) problem = analysis::CheckLine(line);
    if (!problem.empty()) {
      message = "--line \"" + o.Line + "\": " + problem;
      return false;
    }
    o.Options.residualFactor = line.ResidualFactor();
    o.LineOhms = std::abs(line.Z1());
  }
  for (const std::string& text : o.Texts) {
    std::string error;
    // Only the error matters here; the parsed request is discarded and parsed again in
    // AddDerivedCurves.
    analysis::ParseDerived(text, error);
    if (!error.empty()) {
      message = "--derive " + error;
      return false;
    }
  }
  return true;
}

bool AddDerivedCurves(TMDIChild& window, const TDeriveOptions& o,
                      std::vector<const TZirCurve*>& made, std::string& message) {
  // With no texts the window's strips are left exactly as they were.
  if (o.Texts.empty()) return true;
  // The markers' one-cycle measurements and the derived curves share their cycle.
  const double frequency = window.UsedFrequency();
  // Without --line, the line the record keeps; its current direction counts as given.
  analysis::DerivedOptions options = o.Options;
  double lineOhms = o.LineOhms;
  if (o.Line.empty()) {
    options = DerivedOptionsOf(window.LineJson(), o.ReverseCurrent);
    lineOhms = LineImpedanceOf(window.LineJson());
  }
  // Either source reverses the direction: the option, or the direction the record keeps.
  options.reverseCurrent = o.ReverseCurrent || window.ReverseCurrent();
  for (const std::string& text : o.Texts) {
    std::string error;
    const analysis::DerivedRequest request = analysis::ParseDerived(text, error);
    if (!error.empty()) {
      message = "--derive " + error;
      return false;
    }
    const bool loop = request.kind == analysis::DerivedKind::Resistance ||
                      request.kind == analysis::DerivedKind::Reactance ||
                      request.kind == analysis::DerivedKind::Impedance;
    // An earth loop such as "z:1,2,3,4,5,6:AG" is refused when the chosen line data gave no
    // residual factor.
    if (loop && analysis::IsEarthLoop(request.param) && !options.residualFactor) {
      message = "--derive \"" + text + "\": the earth loop " +
                analysis::kDerivedLoops[request.param] +
                " needs the line data for its factor kL: --line \"R1,X1,R0,X0,LENGTH\"";
      return false;
    }
    std::unique_ptr<TZirCurve> curve =
        MakeDerivedCurve(request, window.ZirCurves(), frequency, options,
                         static_cast<int32_t>(window.Settings().DefCalcColor), error, lineOhms);
    if (!curve) {
      message = "--derive \"" + text + "\": " + error;
      return false;
    }
    // Each curve takes one past the window's highest identifier, capped so it fits uint16_t;
    // storing it back makes later texts continue the count (highest 12 gives 13, then 14).
    const int id = std::min(window.JelIDMax() + 1, 65535);
    curve->SetJelID(static_cast<uint16_t>(id));
    window.SetJelIDMax(id);
    // The window's curve collection takes ownership; `made` keeps a pointer into it.
    made.push_back(&window.ZirCurves().Adopt(std::move(curve)));
  }
  // The strips are built again from the curves, the new ones last, each in a strip of its own.
  window.SetCurves(true);
  return true;
}

}  // namespace tavlon::cli
