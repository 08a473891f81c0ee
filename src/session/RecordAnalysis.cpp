#include "session/RecordAnalysis.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "analysis/Analysis.h"
#include "analysis/Frequency.h"
#include "support/TextHelpers.h"

namespace tavlon {

namespace {

double RatioValue(const std::string& text) {
  double v = 0;
  return TryPontStrToFloat(text, v) && v > 0 ? v : 1.0;
}

// "2024-01-01T10:00:00.101250": the record's time 0.
std::string IsoTime(const TRogzIdo& t, int micros) {
  if (t.Ev <= 0 || t.Ho < 1 || t.Ho > 12 || t.Nap < 1 || t.Nap > 31) return "";
  char buf[96];  // room for any value of the stamp's fields, however odd
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", t.Ev, t.Ho, t.Nap, t.Ora,
                t.Perc, t.Mp, t.Mp1000 * 1000 + std::clamp(micros, 0, 999));
  return buf;
}

}  // namespace

void MeasureFrequency(TLoadedRecord& record) {
  record.MeasuredFrequency = analysis::MeasureFrequency(AnalysisInputFrom(record));
}

double MeasuringFrequency(const TLoadedRecord& record) {
  const double measured = analysis::MeasureFrequency(AnalysisInputFrom(record));
  return analysis::UsedFrequency(record.LineFrek.LineFrek(), measured, false);
}

analysis::RecordInput AnalysisInputFrom(const TLoadedRecord& record) {
  return AnalysisInputFrom(*record.Curves, record.LineFrek.LineFrek(), record.MintaIdo,
                           record.CmtdInf.HasStamps ? record.CmtdInf.OriginMicros : 0);
}

analysis::RecordInput AnalysisInputFrom(const TZirCurves& curves, double statedHz,
                                        const TRogzIdo& timeZero, int micros) {
  analysis::RecordInput in;
  in.statedFrequency = statedHz;
  in.triggerTime = IsoTime(timeZero, micros);
  // The sample grid: the times of the first analog channel (a record's analog channels share
  // them; one that does not is read at these times by interpolation).
  const TZirCurve* grid = nullptr;
  for (int i = 0; i < curves.Count() && !grid; ++i)
    if (curves.Items(i).JelTip() == JelTip_valos && curves.Items(i).PointCount() > 0)
      grid = &curves.Items(i);
  if (grid) {
    in.timesMs.resize(static_cast<size_t>(grid->PointCount()));
    for (int i = 0; i < grid->PointCount(); ++i) in.timesMs[static_cast<size_t>(i)] = grid->X(i);
  }
  // The readers take the grid's times from its curve, which outlives the input (the input
  // may be moved or copied, and a copy of the times would cost 8 bytes a sample).
  const size_t gridSize = in.timesMs.size();
  int analogNumber = 0, digitalNumber = 0;
  for (int i = 0; i < curves.Count(); ++i) {
    const TZirCurve& c = curves.Items(i);
    if (c.JelTip() == JelTip_valos) {
      analysis::AnalogInput a;
      a.name = c.Name();
      a.unit = c.Units();
      a.phase = c.Phase();
      a.circuit = c.Circuit();
      a.index = ++analogNumber;
      a.primary = RatioValue(c.InfPrimRatio());
      a.secondary = RatioValue(c.InfSecRatio());
      a.ps = !c.InfPrimer().empty() && (c.InfPrimer()[0] == 'S' || c.InfPrimer()[0] == 's') ? 'S'
                                                                                            : 'P';
      a.read = [&c, grid, n = gridSize](std::vector<double>& values, std::vector<uint8_t>& valid) {
        values.assign(n, 0.0);
        valid.assign(n, 0);
        if (grid && c.SharesTimes(*grid) && static_cast<size_t>(c.PointCount()) == n) {
          for (size_t k = 0; k < n; ++k) {
            double v;
            if (c.ValidY(static_cast<int>(k), v)) {
              values[k] = v;
              valid[k] = 1;
            }
          }
          return;
        }
        for (size_t k = 0; k < n; ++k) {
          const TCurveValueAt at = c.ValueAtTime(grid->X(static_cast<int>(k)));
          if (at.Kind == TCurveValueAt::Valid) {
            values[k] = at.Value;
            valid[k] = 1;
          }
        }
      };
      in.analog.push_back(std::move(a));
    } else if (c.JelTip() == JelTip_digit) {
      analysis::DigitalInput d;
      d.name = c.Name();
      d.index = ++digitalNumber;
      // The curve keeps the change points: each becomes the first grid sample at or after it.
      int last = -1;
      for (int k = 0; k < c.PointCount(); ++k) {
        const double v = c.Y(k);
        const uint8_t b = v != 0 ? 1 : 0;
        const auto at = std::lower_bound(in.timesMs.begin(), in.timesMs.end(), c.X(k) - 1e-9);
        if (at == in.timesMs.end()) break;
        const uint32_t ix = static_cast<uint32_t>(at - in.timesMs.begin());
        if (last >= 0 && b == static_cast<uint8_t>(last)) continue;
        if (!d.changeIndex.empty() && d.changeIndex.back() == ix) {
          d.changeValue.back() = b;
        } else {
          d.changeIndex.push_back(ix);
          d.changeValue.push_back(b);
        }
        last = b;
      }
      if (!d.changeIndex.empty()) d.changeIndex.front() = 0;
      in.digital.push_back(std::move(d));
    }
  }
  return in;
}

}  // namespace tavlon
