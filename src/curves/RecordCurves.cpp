/*
 * Builds a record's curves in two passes. CsatornakBeolvas appends one curve per channel with its
 * samples. CurveAttributesFromRecord then sets the attributes of curve first + i from channel i.
 * BuildRecordCurves captures first as the collection's size before the append, so the attributes
 * land on the new curves even when the collection already holds curves.
 */
#include "curves/RecordCurves.h"

#include <cmath>
#include <memory>
#include <vector>

#include "support/TextHelpers.h"

namespace tavlon {

TJel2Obj GetJel2ObjFromList(const TCfgAdat2& rec, int32_t csat, int32_t sampleIndex) {
  const double time = rec.RelIdo(sampleIndex);
  if (rec.GetJelTip(csat) == JelTip_valos) {
    bool notValid = false;
    double value = 0;
    rec.GetSkalazottErtek(csat, sampleIndex, notValid, value);
    return TJel2Obj(value, time, notValid);
  }
  const TDigit2* d = rec.Digit2(csat);
  // A missing digital channel, or an index outside its samples, gives the value 0 rather than a
  // read.
  const bool inRange = d && sampleIndex >= 0 && static_cast<size_t>(sampleIndex) < d->Count();
  return TJel2Obj(inRange ? d->Byte(static_cast<size_t>(sampleIndex)) : 0.0, time, false);
}

void CsatornakBeolvas(const TCfgAdat2& rec, TZirCurves& curves) {
  // Every analog curve shows its channel's column at the record's times; nothing is copied.
  const std::shared_ptr<TTimeBase> times = rec.TimeBase();
  curves.BeginUpdate();
  for (int32_t csat = 0; csat < rec.CsatDb(); ++csat) {
    TZirCurve& curve = curves.Add();
    if (const TAnalog2* a = rec.Analog2(csat)) {
      curve.SetColumn(a->Column(), a->FSzorzo, a->FTag, times);
      curve.SetMinMaxValue(a->MaxAbsScaled());
      continue;
    }
    // A digital channel keeps the first and the last sample and every change between.
    const TDigit2* d = rec.Digit2(csat);
    std::vector<double> keptTimes, values;
    const size_t n = d ? d->Count() : 0;
    if (n > 0) {
      const auto& ix = d->ValtozasIx();
      const auto& bytes = d->ValtozasErtek();
      for (size_t k = 0; k < ix.size(); ++k) {
        values.push_back(bytes[k]);
        keptTimes.push_back(times->Time(ix[k]));
      }
      // For example, with 10 samples and changes at 0 and 4, sample 9 is added with the value of
      // the change at 4. That value holds until the end because no later change exists.
      if (ix.back() != n - 1) {
        values.push_back(bytes.back());
        keptTimes.push_back(times->Time(n - 1));
      }
    }
    curve.SetSamples(values, keptTimes);
    // Digital curves get the range ±1.
    curve.SetMinMaxValue(1);
  }
  curves.EndUpdate();
}

void CurveAttributesFromRecord(const TCfgAdat2& rec, TZirCurves& curves, int first,
                               int32_t defAnalogHigh, int32_t& jelIDMax) {
  // The stamp of the curves' time 0 (the trigger, unless it cannot be used).
  const TRogzIdo trigger = rec.IdoOrigo();
  // Stops at the end of the collection as well, so a short collection is not indexed past its end.
  for (int32_t csat = 0; csat < rec.CsatDb() && first + csat < curves.Count(); ++csat) {
    TZirCurve& curve = curves.Items(first + csat);
    curve.BeginUpdate();
    curve.SetName(rec.GetNev(csat));
    curve.SetUnits(rec.GetDimenzio(csat));
    curve.SetJelTip(rec.GetJelTip(csat));
    curve.SetRogzIdo(trigger);
    curve.SetNemLathato(rec.GetNemLathato(csat));
    curve.SetElozoGorben(rec.GetElozoGorben(csat));
    TCurvePen pen = curve.Pen();
    pen.Color = rec.GetSzin(csat);
    curve.SetPen(pen);
    if (rec.GetJelTip(csat) == JelTip_valos) {
      curve.SetKepzesLeiro(rec.GetKepzLeiro(csat));
      const int32_t zoom = rec.GetFuggFelb(csat);
      // A stored zoom below 1 means none was stored, so the default analog height is used. Digital
      // curves always get 100.
      curve.SetJelNagyitas(zoom >= 1 ? zoom : defAnalogHigh);
      // -1 and 1 mean that no range was stored: the range of the samples stays.
      if (rec.GetMin(csat) != -1.0) curve.SetMinValue(rec.GetMin(csat));
      if (rec.GetMax(csat) != 1.0) curve.SetMaxValue(rec.GetMax(csat));
    } else {
      curve.SetJelNagyitas(100);
      curve.SetNormalState(rec.GetNormalState(csat));
    }
    // Analog channels come first, so a digital channel's index into Digits is csat − AnDb.
    if (csat < rec.AnDb() && static_cast<size_t>(csat) < rec.Analogok().size()) {
      curve.SetPhase(Trim(rec.Analogok()[static_cast<size_t>(csat)]->FPhase));
      curve.SetCircuit(Trim(rec.Analogok()[static_cast<size_t>(csat)]->FCircuit));
    } else if (csat >= rec.AnDb() && static_cast<size_t>(csat - rec.AnDb()) < rec.Digits().size()) {
      const TDigit& d = *rec.Digits()[static_cast<size_t>(csat - rec.AnDb())];
      curve.SetPhase(Trim(d.FPhase));
      curve.SetCircuit(Trim(d.FCircuit));
    }
    const int32_t id = rec.GetJelID(csat);
    // The identifier is stored as 16 bits, but jelIDMax is compared using the full 32-bit value.
    curve.SetJelID(static_cast<uint16_t>(id));
    if (id > jelIDMax) jelIDMax = id;
    // Sorts the samples by time if they are not already in order. Curves that use a rate time base
    // are left unchanged.
    curve.Sorrendez();
    curve.EndUpdate();
  }
}

int32_t BuildRecordCurves(const TCfgAdat2& rec, TZirCurves& curves, int32_t defAnalogHigh) {
  const int first = curves.Count();
  int32_t jelIDMax = 0;
  CsatornakBeolvas(rec, curves);
  CurveAttributesFromRecord(rec, curves, first, defAnalogHigh, jelIDMax);
  return jelIDMax;
}

}  // namespace tavlon
