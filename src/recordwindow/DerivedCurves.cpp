#include "recordwindow/DerivedCurves.h"

#include <algorithm>
#include <cmath>

#include "analysis/LineData.h"
#include "support/ExceptionW.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

using analysis::DerivedKind;

// The decimal prefix of a unit and what is left of it: "kW" is 1000 of "W". Only the units the
// derived curves give with a prefix chosen by size.
bool SplitPrefix(const std::string& unit, double& factor, std::string& base) {
  static const std::pair<const char*, double> kPrefixes[] = {{"G", 1e9}, {"M", 1e6}, {"k", 1e3}};
  for (const char* b : {"W", "var", "VA"}) {
    if (unit == b) {
      factor = 1;
      base = b;
      return true;
    }
    for (const auto& [p, f] : kPrefixes)
      if (unit == std::string(p) + b) {
        factor = f;
        base = b;
        return true;
      }
  }
  return false;
}

// The round number at or above x: 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten.
double RoundAbove(double x) {
  if (!(x > 0) || !std::isfinite(x)) return 1;
  static constexpr double kSteps[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
  const double decade = std::pow(10.0, std::floor(std::log10(x)));
  for (double step : kSteps)
    if (step * decade >= x * (1 - 1e-12)) return step * decade;
  return 10 * decade;
}

bool IsLoop(DerivedKind kind) {
  return kind == DerivedKind::Resistance || kind == DerivedKind::Reactance ||
         kind == DerivedKind::Impedance;
}

// The scale a strip shows the quantity on, in round numbers with some room above the values:
// sizes from 0, signed quantities symmetric about 0, a power factor from -1 to 1, a frequency
// around its values but never narrower than 0.2 Hz (so that a steady frequency does not fill
// the strip with its last digits), angles of at least a turn. A loop impedance is shown as a
// relay's characteristic would see it: up to twice the line's impedance (`reach`), or without
// line data three times the smallest impedance the loop had (a fault's), so that neither the
// load before nor the collapse of the current when the breaker opens squeezes the fault into
// a line.
void FitScale(TZirCurve& c, DerivedKind kind, int param, const std::vector<double>& values,
              double reach) {
  double lo = INFINITY, hi = -INFINITY;
  for (double v : values)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (!(lo <= hi)) {
    c.SetMinMaxValue(1);
    return;
  }
  const double size = RoundAbove(1.05 * std::max(std::fabs(lo), std::fabs(hi)));
  if (IsLoop(kind) && reach > 0) {
    const double r = RoundAbove(reach);
    c.SetMinValue(kind == DerivedKind::Impedance ? 0 : -r);
    c.SetMaxValue(r);
    return;
  }
  switch (kind) {
    case DerivedKind::PowerFactor:
    case DerivedKind::PowerFactor3:
      c.SetMinValue(-1);
      c.SetMaxValue(1);
      return;
    case DerivedKind::Frequency: {
      const double middle = 0.5 * (lo + hi), half = std::max(0.55 * (hi - lo), 0.1);
      c.SetMinValue(middle - half);
      c.SetMaxValue(middle + half);
      return;
    }
    case DerivedKind::Angle:
    case DerivedKind::ZeroAngle:
    case DerivedKind::NegativeAngle:
      c.SetMinValue(std::min(lo, -180.0));
      c.SetMaxValue(std::max(hi, 180.0));
      return;
    case DerivedKind::Harmonic:
      if (param == 0) break;  // the mean has a sign
      [[fallthrough]];
    case DerivedKind::Rms:
    case DerivedKind::Magnitude:
    case DerivedKind::HarmonicPercent:
    case DerivedKind::Thd:
    case DerivedKind::Zero:
    case DerivedKind::Positive:
    case DerivedKind::Negative:
    case DerivedKind::Unbalance:
    case DerivedKind::Apparent:
    case DerivedKind::Apparent3:
      c.SetMinValue(0);
      c.SetMaxValue(size);
      return;
    default:
      break;
  }
  c.SetMinValue(-size);
  c.SetMaxValue(size);
}

// The samples of a derived curve at the first source's times, not valid where it has no value.
// The first cycle, where no window is whole, is left out rather than kept as samples that are
// not valid: a strip draws such a stretch as a line from zero, which would show a step into
// the first value that never happened. (A record too short for any value keeps them all.)
void PutValues(TZirCurve& c, const TZirCurve& first, const analysis::DerivedCurve& d,
               double scale) {
  const size_t n = std::min(d.values.size(), static_cast<size_t>(std::max(first.PointCount(), 0)));
  auto valid = [&](size_t i) {
    return i < d.valid.size() && d.valid[i] && std::isfinite(d.values[i]);
  };
  size_t from = 0;
  while (from < n && !valid(from)) ++from;
  if (from == n) from = 0;
  std::vector<double> times(n - from), values(n - from);
  std::vector<uint8_t> notValid(n - from);
  double largest = 0;
  for (size_t i = from; i < n; ++i) {
    times[i - from] = first.X(static_cast<int>(i));
    notValid[i - from] = valid(i) ? 0 : 1;
    values[i - from] = valid(i) ? d.values[i] * scale : 0.0;
    largest = std::max(largest, std::fabs(values[i - from]));
  }
  c.SetSamples(values, times, notValid);
  // The factor a COMTRADE save codes the values with, as for a calculated curve.
  c.SetInfSzorzo(std::trunc(largest / 32.767 + 1) / 1000);
  c.SetInfTag(0);
}

}  // namespace

double WindowFrequency(double stated, double measured, bool useMeasured) {
  if (!useMeasured || !std::isfinite(measured) || measured <= 0 || !(stated > 0) ||
      std::fabs(measured - stated) <= 0.02 * stated)
    return stated;
  return measured;
}

analysis::DerivedCurve DeriveFromCurves(const analysis::DerivedRequest& request,
                                        const std::vector<const TZirCurve*>& curves,
                                        double frequency, std::string& error,
                                        const analysis::DerivedOptions& options) {
  struct Samples {
    std::vector<double> times, values;
    std::vector<uint8_t> valid;
  };
  std::vector<Samples> samples(curves.size());
  std::vector<analysis::DerivedSource> sources;
  for (size_t k = 0; k < curves.size(); ++k) {
    const TZirCurve& c = *curves[k];
    Samples& s = samples[k];
    const size_t n = static_cast<size_t>(std::max(c.PointCount(), 0));
    s.times.resize(n);
    s.values.resize(n);
    s.valid.resize(n);
    for (size_t i = 0; i < n; ++i) {
      s.times[i] = c.X(static_cast<int>(i));
      double v = 0;
      s.valid[i] = c.ValidY(static_cast<int>(i), v);
      s.values[i] = v;
    }
    sources.push_back({c.Name(), c.Units(), s.times, s.values, s.valid});
  }
  return analysis::ComputeDerived(request, sources, frequency, error, options);
}

double LineImpedanceOf(const std::string& lineJson) {
  if (lineJson.empty()) return 0;
  const nlohmann::json json = nlohmann::json::parse(lineJson, nullptr, false);
  analysis::LineData line;
  if (json.is_discarded() || !analysis::FromJson(json, line).empty() ||
      !analysis::CheckLine(line).empty())
    return 0;
  return std::abs(line.Z1());
}

analysis::DerivedOptions DerivedOptionsOf(const std::string& lineJson, bool reverseCurrent) {
  analysis::DerivedOptions options;
  options.reverseCurrent = reverseCurrent;
  if (lineJson.empty()) return options;
  const nlohmann::json json = nlohmann::json::parse(lineJson, nullptr, false);
  analysis::LineData line;
  if (!json.is_discarded() && analysis::FromJson(json, line).empty() &&
      analysis::CheckLine(line).empty())
    options.residualFactor = line.ResidualFactor();
  return options;
}

std::vector<const TZirCurve*> DerivedSources(const analysis::DerivedRequest& request,
                                             const TZirCurves& curves, std::string& message) {
  std::vector<const TZirCurve*> sources;
  for (int id : analysis::DerivedChannels(request)) {
    const TZirCurve* found = nullptr;
    for (int i = 0; i < curves.Count() && !found; ++i)
      if (curves.Items(i).JelID() == id) found = &curves.Items(i);
    if (!found) {
      message = FormatMessageText(Tr("the record has no channel %s"), {std::to_string(id)});
      return {};
    }
    if (found->JelTip() != JelTip_valos) {
      message =
          FormatMessageText(Tr("channel %s (%s) is digital"), {std::to_string(id), found->Name()});
      return {};
    }
    sources.push_back(found);
  }
  return sources;
}

std::unique_ptr<TZirCurve> MakeDerivedCurve(const analysis::DerivedRequest& request,
                                            const TZirCurves& curves, double frequency,
                                            const analysis::DerivedOptions& options, int32_t color,
                                            std::string& message, double lineOhms) {
  const std::vector<const TZirCurve*> sources = DerivedSources(request, curves, message);
  if (sources.empty()) return nullptr;
  std::string error;
  const analysis::DerivedCurve d = DeriveFromCurves(request, sources, frequency, error, options);
  if (!error.empty()) {
    message = error;
    return nullptr;
  }
  const TZirCurve& first = *sources.front();
  auto c = std::make_unique<TZirCurve>();
  c->BeginUpdate();
  PutValues(*c, first, d, 1.0);
  c->SetJelTip(JelTip_valos);
  c->SetName(d.name);
  c->SetUnits(d.unit);
  c->SetPen({color, 1});
  c->SetRogzIdo(first.RogzIdo());
  c->SetJelMagassag(first.JelMagassag());
  c->SetElozoGorben(false);
  c->SetDerived(analysis::DerivedText(request));
  // A loop without line data: how close the loop's impedance came, from its size over time
  // (another pass for R and X).
  double reach = 2 * lineOhms;
  if (IsLoop(request.kind) && !(reach > 0)) {
    analysis::DerivedRequest size = request;
    size.kind = DerivedKind::Impedance;
    const analysis::DerivedCurve z =
        request.kind == DerivedKind::Impedance
            ? d
            : DeriveFromCurves(size, sources, frequency, error, options);
    double least = INFINITY;
    for (double v : z.values)
      if (std::isfinite(v) && v > 0) least = std::min(least, v);
    if (std::isfinite(least)) reach = 3 * least;
  }
  FitScale(*c, request.kind, request.param, d.values, reach);
  c->EndUpdate();
  return c;
}

bool RecomputeDerivedCurve(TZirCurve& curve, const TZirCurves& curves, double frequency,
                           const analysis::DerivedOptions& options, std::string& message) {
  std::string error;
  const analysis::DerivedRequest request = analysis::ParseDerived(curve.Derived(), error);
  if (!error.empty()) {
    message = error;
    return false;
  }
  const std::vector<const TZirCurve*> sources = DerivedSources(request, curves, message);
  if (sources.empty()) return false;
  return RecomputeDerivedCurve(curve, request, sources, frequency, options, message);
}

bool RecomputeDerivedCurve(TZirCurve& curve, const analysis::DerivedRequest& request,
                           const std::vector<const TZirCurve*>& sources, double frequency,
                           const analysis::DerivedOptions& options, std::string& message) {
  std::string error;
  const analysis::DerivedCurve d = DeriveFromCurves(request, sources, frequency, error, options);
  if (!error.empty()) {
    message = error;
    return false;
  }
  // A power of another size than when the curve was saved: its values in the curve's unit.
  double scale = 1;
  double have = 1, got = 1;
  std::string haveBase, gotBase;
  if (d.unit != curve.Units() && SplitPrefix(curve.Units(), have, haveBase) &&
      SplitPrefix(d.unit, got, gotBase) && haveBase == gotBase)
    scale = got / have;
  else if (d.unit != curve.Units())
    curve.SetUnits(d.unit);
  // The samples are new; everything the user or the template set stays.
  const double lo = curve.MinValue(), hi = curve.MaxValue();
  curve.BeginUpdate();
  PutValues(curve, *sources.front(), d, scale);
  curve.SetMinValue(lo);
  curve.SetMaxValue(hi);
  curve.EndUpdate();
  return true;
}

bool RecomputeDerivedCurves(TLoadedRecord& record, const TRecordWindowSettings& settings,
                            const TProgressFn& progress) {
  TZirCurves& curves = *record.Curves;
  std::vector<TZirCurve*> derived;
  for (int i = 0; i < curves.Count(); ++i)
    if (curves.Items(i).JelTip() == JelTip_valos && !curves.Items(i).Derived().empty())
      derived.push_back(&curves.Items(i));
  if (derived.empty()) return true;
  const double frequency = WindowFrequency(record.LineFrek.LineFrek(), record.MeasuredFrequency,
                                           settings.MeasuredFrequency);
  analysis::DerivedOptions options = DerivedOptionsOf(record.LineJson, record.ReverseCurrent);
  for (size_t k = 0; k < derived.size(); ++k) {
    const double done = static_cast<double>(k), count = static_cast<double>(derived.size());
    options.progress = [&](double f) { return !progress || progress((done + f) / count); };
    std::string message;
    if (RecomputeDerivedCurve(*derived[k], curves, frequency, options, message)) continue;
    if (message == "cancelled") return false;
    record.Warnings.push_back(
        FormatMessageText(Tr("The derived curve %s keeps the values it was saved with: %s"),
                          {derived[k]->Name(), message}));
  }
  return true;
}

}  // namespace tavlon
