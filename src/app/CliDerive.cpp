#include "app/CliDerive.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/Derived.h"
#include "session/RecordAnalysis.h"

namespace tavlon::cli {

namespace {

// The scale the strip shows: the range of the valid values, a band around a flat curve.
void FitScale(TZirCurve& c, const std::vector<double>& values) {
  double lo = INFINITY, hi = -INFINITY;
  for (double v : values)
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (!(lo <= hi)) {
    c.SetMinMaxValue(1);
    return;
  }
  if (hi - lo <= std::fabs(hi) * 1e-12) {
    const double pad = std::max(std::fabs(hi) * 0.1, 1.0);
    lo -= pad;
    hi += pad;
  }
  c.SetMinValue(lo);
  c.SetMaxValue(hi);
}

}  // namespace

bool CheckDerived(const std::vector<std::string>& texts, std::string& message) {
  for (const std::string& text : texts) {
    std::string error;
    analysis::ParseDerived(text, error);
    if (!error.empty()) {
      message = "--derive " + error;
      return false;
    }
  }
  return true;
}

bool AddDerivedCurves(TMDIChild& window, const std::vector<std::string>& texts,
                      std::vector<const TZirCurve*>& made, std::string& message) {
  if (texts.empty()) return true;
  // The markers' one-cycle measurements and the derived curves share their cycle.
  const double frequency = window.UsedFrequency();
  for (const std::string& text : texts) {
    const std::string quoted = "--derive \"" + text + "\": ";
    std::string error;
    const analysis::DerivedRequest request = analysis::ParseDerived(text, error);
    if (!error.empty()) {
      message = "--derive " + error;
      return false;
    }
    std::vector<const TZirCurve*> curves;
    for (int channel : analysis::DerivedChannels(request)) {
      int index;
      const TZirCurve* c = window.GetZirCurveByID(channel, index);
      if (!c) {
        message = quoted + "the record has no channel " + std::to_string(channel);
        return false;
      }
      if (c->JelTip() != JelTip_valos) {
        message = quoted + "channel " + std::to_string(channel) + " (" + c->Name() + ") is digital";
        return false;
      }
      curves.push_back(c);
    }
    const TZirCurve* first = curves[0];
    const analysis::DerivedCurve d = DeriveFromCurves(request, curves, frequency, error);
    if (!error.empty()) {
      message = quoted + error;
      return false;
    }
    std::vector<double> times(static_cast<size_t>(first->PointCount()));
    for (size_t i = 0; i < times.size(); ++i) times[i] = first->X(static_cast<int>(i));
    std::vector<uint8_t> notValid(d.valid.size());
    for (size_t i = 0; i < d.valid.size(); ++i) notValid[i] = !d.valid[i];
    std::vector<double> values = d.values;
    double largest = 0;
    for (double& v : values) {
      if (!std::isfinite(v)) v = 0;
      largest = std::max(largest, std::fabs(v));
    }
    auto curve = std::make_unique<TZirCurve>();
    curve->BeginUpdate();
    curve->SetSamples(values, times, notValid);
    curve->SetJelTip(JelTip_valos);
    curve->SetName(d.name);
    curve->SetUnits(d.unit);
    curve->SetPen({static_cast<int32_t>(window.Settings().DefCalcColor), 1});
    curve->SetRogzIdo(first->RogzIdo());
    curve->SetJelMagassag(first->JelMagassag());
    curve->SetElozoGorben(false);
    // The factor a COMTRADE save codes the values with, as for a calculated curve.
    curve->SetInfSzorzo(std::trunc(largest / 32.767 + 1) / 1000);
    curve->SetInfTag(0);
    FitScale(*curve, d.values);
    curve->EndUpdate();
    const int id = std::min(window.JelIDMax() + 1, 65535);
    curve->SetJelID(static_cast<uint16_t>(id));
    window.SetJelIDMax(id);
    made.push_back(&window.ZirCurves().Adopt(std::move(curve)));
  }
  // The strips are built again from the curves, the new ones last, each in a strip of its own.
  window.SetCurves(true);
  return true;
}

}  // namespace tavlon::cli
