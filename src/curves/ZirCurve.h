// One channel of an open record in memory: its samples in ascending time order and its display
// attributes, the time searches, the time shift and the measurements the markers show.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "curves/Measurements.h"
#include "records/RogzIdo.h"
#include "records/SampleColumn.h"
#include "records/StoredDescriptors.h"
#include "records/TimeBase.h"

namespace tavlon {

class TZirCurves;

// One sample as a value: the curve keeps its samples in contiguous arrays, not as objects.
struct TJel2Obj {
  double JelErt = 0;     // value in the curve's units; 0 for a sample that is not valid
  double JelRelIdo = 0;  // time in ms relative to the record's trigger
  bool JelNotValid = false;

  TJel2Obj() = default;
  // A sample that is not valid drops the given value.
  TJel2Obj(double AJelErt, double AJelRelIdo, bool AJelNotValid)
      : JelErt(AJelNotValid ? 0.0 : AJelErt), JelRelIdo(AJelRelIdo), JelNotValid(AJelNotValid) {}
  bool operator==(const TJel2Obj&) const = default;
};

// The drawing pen of a curve; the toolkit pen is made from it when drawing.
struct TCurvePen {
  int32_t Color = 0;  // colour value, red in the low byte (0 = black)
  int Width = 1;
  bool operator==(const TCurvePen&) const = default;
};

// The curve value at a time, as the "Curve Value" read-out shows it.
struct TCurveValueAt {
  enum TKind { Outside, NotValid, Valid };
  TKind Kind = Outside;  // Outside: the time lies outside the curve's time span
  bool Exact = false;    // a sample lies at the time; else interpolated between its neighbours
  double Value = 0;      // only for Valid
};

class TZirCurve {
 public:
  using TChangeEvent = std::function<void(TZirCurve&)>;

  // A curve owned by a collection is made by TZirCurves::Add or Insert; a curve without a
  // collection serves tests and scratch work.
  TZirCurve();
  ~TZirCurve();
  TZirCurve(const TZirCurve&) = delete;
  TZirCurve& operator=(const TZirCurve&) = delete;

  // Full copy of another curve in one batch. The samples are shared until
  // either curve changes them.
  void Assign(const TZirCurve& source);
  // Replaces the samples with the source's (shared until either curve changes them); null does
  // nothing.
  void AssignValues(const TZirCurve* source);
  // Replaces the samples from parallel arrays, in one batch. notValid may be empty (all
  // valid); a not-valid sample stores 0. Throws std::invalid_argument when the lengths differ.
  // The times are taken as given: call Sorrendez when they may be unsorted.
  void SetSamples(std::span<const double> values, std::span<const double> times,
                  std::span<const uint8_t> notValid = {});
  // Shows a record's channel, in one batch: the column's valid raw values scaled as
  // raw × a + b, at the times of the time base (the column and the time base are shared, not
  // copied). Throws std::invalid_argument when their counts differ.
  void SetColumn(std::shared_ptr<TSampleColumn> column, double a, double b,
                 std::shared_ptr<TTimeBase> times);

  // Batched change notification: Changed runs the hooks once the outermost EndUpdate is done.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Changed();
  void SetOnChange(TChangeEvent onChange) { FOnChange = std::move(onChange); }

  // Samples.
  void AddJel2Obj(const TJel2Obj& jel2Obj);
  void Add(double YValue, double XValue, bool ANotValid);
  int PointCount() const { return static_cast<int>(FIdok->Count()); }
  // Throw std::out_of_range outside 0 … PointCount−1.
  double GetYValue(int Index) const;
  void SetYValue(int Index, double Value);
  TJel2Obj GetJel2Obj(int Index) const;
  void SetJel2Obj(int Index, const TJel2Obj& Value);
  // Outside the range: the index itself as a number (never a time to compute with).
  double GetXValue(int Index) const;
  // Outside the range: ignored.
  void SetXValue(int Index, double Value);
  // " " outside the range, else ErtekSzoveg of the value.
  std::string GetValueAsString(int Index) const;

  // Unchecked access for the drawing and the measurements.
  double X(int i) const {
    assert(i >= 0 && i < PointCount());
    return FIdok->Time(static_cast<size_t>(i));
  }
  double Y(int i) const {
    assert(i >= 0 && i < PointCount());
    double v;
    const int64_t c = int64_t{i} + FEltolas;
    if (FEltolt && (c < FOszlopTol || c >= FOszlopIg)) return FNotValidErtek;
    if (!FColumn->Raw().Get(static_cast<size_t>(c), v)) return FNotValidErtek;
    return FSkalazott ? v * FSkalaA + FSkalaB : v;
  }
  // The value of sample i when it is valid, in one look-up; false when it is not.
  bool ValidY(int i, double& v) const {
    assert(i >= 0 && i < PointCount());
    const int64_t c = int64_t{i} + FEltolas;
    if (FEltolt && (c < FOszlopTol || c >= FOszlopIg)) return false;
    if (!FColumn->Raw().Get(static_cast<size_t>(c), v)) return false;
    if (FSkalazott) v = v * FSkalaA + FSkalaB;
    return true;
  }
  // Whether every valid value is a whole-number code of a and b: the curve shows a column of
  // integers scaled by exactly a and b (the samples of a record read from integer data).
  bool IntegerCodes(double a, double b) const {
    const TRawSamples::TKind k = FColumn->Raw().Kind();
    return (k == TRawSamples::TKind::Int16 || k == TRawSamples::TKind::Int32) &&
           (FSkalazott ? FSkalaA == a && FSkalaB == b : a == 1 && b == 0);
  }
  // Whether the two curves show their samples at the very same times (one time base).
  bool SharesTimes(const TZirCurve& other) const { return FIdok == other.FIdok; }
  bool NotValid(int i) const {
    assert(i >= 0 && i < PointCount());
    const int64_t c = int64_t{i} + FEltolas;
    if (FEltolt && (c < FOszlopTol || c >= FOszlopIg)) return true;
    return FColumn->NotValid(static_cast<size_t>(c));
  }
  // For drawing at a cost that follows the pixels: the first sample in first..end-1 that is
  // not valid / valid (end when none is), and the smallest and largest value of the valid
  // samples in first..end-1 (false when none is valid, or when one is not a finite number: the
  // caller then looks at the samples one by one).
  int FirstNotValid(int first, int end) const;
  int FirstValid(int first, int end) const;
  bool ValidValueRange(int first, int end, double& lo, double& hi) const;
  // The last valid sample in first..end-1 whose value v gives outside(v) (end when none is);
  // outside must be false on one interval of values and true beyond it.
  int LastValidOutside(int first, int end, const std::function<bool(double)>& outside) const;
  // Grows on every change of the samples, also those that do not notify (SetYValue,
  // SetJel2Obj), so that anything computed from the samples can tell that it is stale.
  uint64_t SamplesRevision() const { return FSamplesRevision; }
  // Heap bytes of the samples this curve shows (shared ones counted in full).
  size_t SampleMemoryBytes() const;
  // The value every not-valid sample has.
  double NotValidErtek() const { return FNotValidErtek; }
  // The shared storage behind the samples, for views that must not copy them (the Python
  // module's arrays): a valid value is raw × ScaleA() + ScaleB(), and curve sample i is column
  // sample i unless Shifted(). A holder of the column keeps the curve's later changes from
  // reaching it (they copy first).
  std::shared_ptr<const TSampleColumn> Column() const { return FColumn; }
  std::shared_ptr<const TTimeBase> Times() const { return FIdok; }
  double ScaleA() const { return FSkalazott ? FSkalaA : 1.0; }
  double ScaleB() const { return FSkalazott ? FSkalaB : 0.0; }
  bool Shifted() const { return FEltolt; }

  // Sorts the samples by time (stable).
  void Sorrendez();
  // Search by time: true with Index at a sample whose time equals XValue; else false with Index
  // at the first sample after XValue (PointCount when none is).
  bool Kereses(double XValue, int& Index) const;
  // The first sample whose time is not before x (PointCount when none is); the measurement
  // windows are time ranges, so equal times all belong to the same side.
  int FirstAtOrAfter(double x) const;
  // Whether a time lies within the first … last sample time.
  bool IdopontInCurve(double Idopont) const;
  // The sample at a time, else the linear interpolation between its two neighbours, which is
  // not valid when either neighbour is not valid.
  TCurveValueAt ValueAtTime(double time) const;
  // Every sample time decreases by ShiftValue; samples pushed past one end re-enter at the
  // other end as not-valid zeros, one sample interval after the last (or before the first).
  void ShiftCurve(double ShiftValue);
  // Every sample time increases by deltaMs and the samples go with their times, none leaving
  // the curve: a record's curve placed on another record's time base. The samples stay shared.
  void MoveTimes(double deltaMs);
  // Every value v, not-valid samples included, becomes b + a·v (one rule for all samples, so
  // it costs no pass over them); the kept COMTRADE factors follow, so that the same codes
  // still give the values (a := a·a0, b := a·b0 + b).
  void ValuesLinear(double a, double b);
  // Symmetric whole-number scale ±⌈|MaxErt|⌉, at least ±1.
  void SetMinMaxValue(double MaxErt);
  // Keeps a COMTRADE a and b only when every value codes into −32767 … 32767.
  void SetInfSzorzoAndTag(double Szorzo, double Tag);

  // Vertical zoom in percent (100 % = 100 px analog, 15 px digital) and strip height, each
  // brought into its range (a strip is at most kMaxJelMagassag pixels high).
  static constexpr int kMaxJelNagyitas = 10000;
  static constexpr int kMaxJelMagassag = 10000;
  int JelNagyitas() const;
  void SetJelNagyitas(int Value);
  int JelMagassag() const { return FJelMagassag; }
  void SetJelMagassag(int Value);

  // The stored channel descriptor; defAnalogHigh is the settings' default analog zoom.
  TJelLeiro JelLeiro(int defAnalogHigh) const;
  const TKepzesLeiro& KepzesLeiro() const { return FKepzesLeiro; }
  void SetKepzesLeiro(const TKepzesLeiro& Value) { FKepzesLeiro = Value; }
  // The quantity over time the curve was computed as: the text analysis::ParseDerived reads
  // ("KIND:CHANNELS[:PARAM]", the channels by their identifiers), empty for any other curve.
  const std::string& Derived() const { return FDerived; }
  void SetDerived(const std::string& text) { FDerived = text; }

  // Measurements (Measurements.cpp). Each reads only the samples of its window.
  // RMS over whole periods between the markers, or one period after the left or before the
  // right marker when only one exists.
  bool RMSSzamol(const TMeresKornyezet& k, double& RMSErt) const;
  // Fourier sine and cosine peak coefficients of harmonic Felh over one window. Returns the
  // number of samples used; 0 without the needed marker, an empty window or a sum that is not
  // finite; −1 when the window runs past the last sample. Sinus and Cosinus are 0 unless the
  // result is positive.
  int FFTSinCos(TFFTTip FFTTip, int Felh, const TMeresKornyezet& k, double& Sinus,
                double& Cosinus) const;
  // P, Q, S, R, X or Z with this curve as the voltage and MasikCurve as the current.
  bool MerRXZPQS(TMerTip MerTip, const TZirCurve& MasikCurve, const TMeresKornyezet& k,
                 double& Eredm) const;

  // Attributes.
  TJelTip JelTip() const { return FJelTip; }
  void SetJelTip(TJelTip Value) { FJelTip = Value; }
  double MinValue() const { return FMinValue; }
  double MaxValue() const { return FMaxValue; }
  // Notify only when the value's text changes; an equal text keeps the old number.
  void SetMinValue(double Value);
  void SetMaxValue(double Value);
  const std::string& MinValueStr() const { return FMinValueStr; }
  const std::string& MaxValueStr() const { return FMaxValueStr; }
  const std::string& Name() const { return FName; }
  // A name that equals the stored one but for case is no change.
  void SetName(const std::string& Value);
  const std::string& Units() const { return FUnits; }
  void SetUnits(const std::string& Value);
  const TCurvePen& Pen() const { return FPen; }
  void SetPen(const TCurvePen& Value);
  const TRogzIdo& RogzIdo() const { return FRogzIdo; }
  void SetRogzIdo(const TRogzIdo& Value) { FRogzIdo = Value; }
  bool NemLathato() const { return FNemLathato; }
  void SetNemLathato(bool Value) { FNemLathato = Value; }
  uint16_t JelID() const { return FJelID; }
  void SetJelID(uint16_t Value) { FJelID = Value; }
  bool ElozoGorben() const { return FElozoGorben; }
  void SetElozoGorben(bool Value) { FElozoGorben = Value; }

  // COMTRADE channel data carried from the loaded record to the writer.
  double InfSzorzo() const { return FInfSzorzo; }
  void SetInfSzorzo(double Value) { FInfSzorzo = Value; }
  double InfTag() const { return FInfTag; }
  void SetInfTag(double Value) { FInfTag = Value; }
  const std::string& InfPrimer() const { return FInfPrimer; }
  void SetInfPrimer(const std::string& Value) { FInfPrimer = Value; }
  const std::string& InfPrimRatio() const { return FInfPrimRatio; }
  void SetInfPrimRatio(const std::string& Value) { FInfPrimRatio = Value; }
  const std::string& InfSecRatio() const { return FInfSecRatio; }
  void SetInfSecRatio(const std::string& Value) { FInfSecRatio = Value; }
  double InfSkew() const { return FInfSkew; }
  void SetInfSkew(double Value) { FInfSkew = Value; }
  bool NormalState() const { return FNormalState; }
  void SetNormalState(bool Value) { FNormalState = Value; }
  // The channel's phase (ph) and circuit (ccbm) as the record wrote them.
  const std::string& Phase() const { return FPhase; }
  void SetPhase(const std::string& Value) { FPhase = Value; }
  const std::string& Circuit() const { return FCircuit; }
  void SetCircuit(const std::string& Value) { FCircuit = Value; }

  // The owning collection (null for a free curve) and the position in it.
  TZirCurves* Collection() const { return FCollection; }
  int Index() const;

 private:
  friend class TZirCurves;

  void CheckIndex(int Index) const;
  void AppendSample(double value, double time, bool notValid);
  // The curve's own unshared, unscaled array of 64-bit values (made from the shared column on
  // the first change), and its own explicit times.
  TRawSamples& OwnValues();
  TRawVector<double>& OwnTimes();
  // The column range of curve samples first..end-1 that lies inside the column.
  void ColumnRange(int first, int end, size_t& from, size_t& to) const;
  // Shifts by whole sample intervals of a rate segment: true when done that way.
  bool ShiftOnGrid(double ShiftValue);
  // Σ y² over the samples from … to−1. A long window adds up per-block sums (built once per
  // sample revision), so that the RMS over a long marker span does not visit every sample on
  // every marker move.
  double NegyzetOsszeg(int from, int to) const;

  TJelTip FJelTip = JelTip_digit;
  double FMinValue = 0;
  double FMaxValue = 0;
  std::string FName;
  TCurvePen FPen;
  std::string FUnits;
  int FUpdateCount = 0;
  // The samples: a column of raw values, shared with the record and with copies of the curve,
  // whose valid values are raw × FSkalaA + FSkalaB (raw as it is unless FSkalazott); a sample
  // that is not valid has the value FNotValidErtek. The times come from a time base shared the
  // same way. Both are never null, and they hold the same number of samples.
  std::shared_ptr<TSampleColumn> FColumn;
  std::shared_ptr<TTimeBase> FIdok;
  double FSkalaA = 1;
  double FSkalaB = 0;
  bool FSkalazott = false;
  double FNotValidErtek = 0;
  // Sample i shows column sample i + FEltolas when that lies in FOszlopTol..FOszlopIg-1, else
  // it is not valid: a shift by whole sample intervals on a rate segment moves only these (the
  // samples it pushes out are gone, as they would be from arrays of their own).
  bool FEltolt = false;
  int64_t FEltolas = 0;
  int64_t FOszlopTol = 0, FOszlopIg = 0;
  uint64_t FSamplesRevision = 0;                // unique over all curves (see NextSamplesRevision)
  mutable std::vector<double> FNegyzetBlokkok;  // Σ y² per block of NegyzetOsszeg
  mutable uint64_t FNegyzetRevision = UINT64_MAX;  // the samples revision they were built from
  int FJelMagassag = 0;
  TChangeEvent FOnChange;
  TRogzIdo FRogzIdo;
  std::string FMinValueStr;
  std::string FMaxValueStr;
  bool FNemLathato = false;
  uint16_t FJelID = 0;
  TKepzesLeiro FKepzesLeiro{};
  std::string FDerived;
  bool FElozoGorben = false;
  double FInfSzorzo = 0;
  double FInfTag = 0;
  std::string FInfPrimer = "P";
  std::string FInfPrimRatio = "1";
  std::string FInfSecRatio = "1";
  double FInfSkew = 0;
  bool FNormalState = false;
  std::string FPhase;
  std::string FCircuit;
  TZirCurves* FCollection = nullptr;
};

}  // namespace tavlon
