#include "curves/ZirCurve.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "curves/CurveText.h"
#include "curves/ZirCurves.h"
#include "support/TextHelpers.h"

namespace tavlon {

namespace {
// Revisions are unique across all curves, so that a cache keyed by curve and revision never
// mistakes a new curve at a freed curve's address for the old one.
uint64_t NextSamplesRevision() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

namespace {

// Runs a bulk change inside one batch, so that exactly one notification follows it, also when
// the change throws.
class TUpdateBatch {
 public:
  explicit TUpdateBatch(TZirCurve& c) : FCurve(c) { FCurve.BeginUpdate(); }
  ~TUpdateBatch() { FCurve.EndUpdate(); }
  TUpdateBatch(const TUpdateBatch&) = delete;
  TUpdateBatch& operator=(const TUpdateBatch&) = delete;

 private:
  TZirCurve& FCurve;
};

// Half to even, held inside the range of int.
int RoundToInt(double v) {
  return static_cast<int>(std::clamp(RoundHalfEven(v), double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

namespace {

std::shared_ptr<TSampleColumn> EmptyColumn() {
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Double, 0);
  return std::make_shared<TSampleColumn>(std::move(raw));
}

std::shared_ptr<TTimeBase> EmptyTimes() {
  return std::make_shared<TTimeBase>(TRawVector<double>());
}

}  // namespace

TZirCurve::TZirCurve() : FColumn(EmptyColumn()), FIdok(EmptyTimes()) {}
TZirCurve::~TZirCurve() = default;

void TZirCurve::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TZirCurve::Changed() {
  if (FUpdateCount != 0) return;
  if (FOnChange) FOnChange(*this);
  if (FCollection) FCollection->ItemChanged(this);
}

int TZirCurve::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TZirCurve::Assign(const TZirCurve& source) {
  if (&source == this) return;
  TUpdateBatch batch(*this);
  FPen = source.FPen;
  SetName(source.FName);
  SetUnits(source.FUnits);
  SetMinValue(source.FMinValue);
  SetMaxValue(source.FMaxValue);
  FJelTip = source.FJelTip;
  FJelMagassag = source.FJelMagassag;
  FRogzIdo = source.FRogzIdo;
  FNemLathato = source.FNemLathato;
  FJelID = source.FJelID;
  FKepzesLeiro = source.FKepzesLeiro;
  FDerived = source.FDerived;
  FElozoGorben = source.FElozoGorben;
  FInfSzorzo = source.FInfSzorzo;
  FInfTag = source.FInfTag;
  FInfPrimer = source.FInfPrimer;
  FInfPrimRatio = source.FInfPrimRatio;
  FInfSecRatio = source.FInfSecRatio;
  FInfSkew = source.FInfSkew;
  FNormalState = source.FNormalState;
  FPhase = source.FPhase;
  FCircuit = source.FCircuit;
  AssignValues(&source);
}

void TZirCurve::AssignValues(const TZirCurve* source) {
  if (source == nullptr || source == this) return;
  TUpdateBatch batch(*this);
  FColumn = source->FColumn;
  FIdok = source->FIdok;
  FSkalaA = source->FSkalaA;
  FSkalaB = source->FSkalaB;
  FSkalazott = source->FSkalazott;
  FNotValidErtek = source->FNotValidErtek;
  FEltolt = source->FEltolt;
  FEltolas = source->FEltolas;
  FOszlopTol = source->FOszlopTol;
  FOszlopIg = source->FOszlopIg;
  FSamplesRevision = NextSamplesRevision();
}

void TZirCurve::SetSamples(std::span<const double> values, std::span<const double> times,
                           std::span<const uint8_t> notValid) {
  if (values.size() != times.size() || (!notValid.empty() && notValid.size() != times.size()))
    throw std::invalid_argument("TZirCurve::SetSamples: arrays of different lengths");
  if (times.size() > static_cast<size_t>(INT_MAX))
    throw std::length_error("TZirCurve::SetSamples: too many samples");
  TUpdateBatch batch(*this);
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Double, values.size());
  double* v = raw.DataF64();
  for (size_t i = 0; i < values.size(); ++i)
    v[i] = i < notValid.size() && notValid[i] != 0 ? TRawSamples::MissingDouble() : values[i];
  FColumn = std::make_shared<TSampleColumn>(std::move(raw));
  FIdok = std::make_shared<TTimeBase>(TRawVector<double>(times.begin(), times.end()));
  FSkalaA = 1;
  FSkalaB = 0;
  FSkalazott = false;
  FNotValidErtek = 0;
  FEltolt = false;
  FEltolas = 0;
  FSamplesRevision = NextSamplesRevision();
}

void TZirCurve::SetColumn(std::shared_ptr<TSampleColumn> column, double a, double b,
                          std::shared_ptr<TTimeBase> times) {
  if (!column || !times || column->Count() != times->Count())
    throw std::invalid_argument("TZirCurve::SetColumn: samples and times do not match");
  if (times->Count() > static_cast<size_t>(INT_MAX))
    throw std::length_error("TZirCurve::SetColumn: too many samples");
  TUpdateBatch batch(*this);
  FColumn = std::move(column);
  FIdok = std::move(times);
  FSkalaA = a;
  FSkalaB = b;
  FSkalazott = !(a == 1 && b == 0);
  FNotValidErtek = 0;
  FEltolt = false;
  FEltolas = 0;
  FSamplesRevision = NextSamplesRevision();
}

size_t TZirCurve::SampleMemoryBytes() const {
  return FColumn->MemoryBytes() + FIdok->MemoryBytes();
}

TRawSamples& TZirCurve::OwnValues() {
  if (FColumn.use_count() != 1 || FColumn->Kind() != TRawSamples::TKind::Double || FSkalazott ||
      FEltolt) {
    const size_t n = FColumn->Count();
    TRawSamples raw;
    raw.Allocate(TRawSamples::TKind::Double, n);
    double* v = raw.DataF64();
    for (size_t i = 0; i < n; ++i) {
      const int k = static_cast<int>(i);
      v[i] = NotValid(k) ? TRawSamples::MissingDouble() : Y(k);
    }
    FColumn = std::make_shared<TSampleColumn>(std::move(raw));
    FSkalaA = 1;
    FSkalaB = 0;
    FSkalazott = false;
    FEltolt = false;
    FEltolas = 0;
  }
  FSamplesRevision = NextSamplesRevision();
  return FColumn->Samples();
}

TRawVector<double>& TZirCurve::OwnTimes() {
  if (FIdok.use_count() != 1 || !FIdok->IsExplicit())
    FIdok = std::make_shared<TTimeBase>(FIdok->AllTimes());
  FSamplesRevision = NextSamplesRevision();
  return FIdok->MutableTimes();
}

void TZirCurve::AppendSample(double value, double time, bool notValid) {
  if (FIdok->Count() >= static_cast<size_t>(INT_MAX))
    throw std::length_error("TZirCurve: too many samples");
  OwnValues().Append(notValid, value);
  OwnTimes().push_back(time);
}

void TZirCurve::AddJel2Obj(const TJel2Obj& jel2Obj) {
  AppendSample(jel2Obj.JelErt, jel2Obj.JelRelIdo, jel2Obj.JelNotValid);
  Changed();
}

void TZirCurve::Add(double YValue, double XValue, bool ANotValid) {
  AppendSample(ANotValid ? 0.0 : YValue, XValue, ANotValid);
  Changed();
}

void TZirCurve::CheckIndex(int Index) const {
  if (Index < 0 || Index >= PointCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

double TZirCurve::GetYValue(int Index) const {
  CheckIndex(Index);
  return Y(Index);
}

void TZirCurve::SetYValue(int Index, double Value) {
  CheckIndex(Index);
  // A sample that is not valid stays so, with the value every such sample has.
  if (NotValid(Index)) return;
  OwnValues().DataF64()[static_cast<size_t>(Index)] =
      TRawSamples::IsMissingDouble(Value) ? std::numeric_limits<double>::quiet_NaN() : Value;
}

TJel2Obj TZirCurve::GetJel2Obj(int Index) const {
  CheckIndex(Index);
  TJel2Obj o;
  o.JelErt = Y(Index);
  o.JelRelIdo = X(Index);
  o.JelNotValid = NotValid(Index);
  return o;
}

void TZirCurve::SetJel2Obj(int Index, const TJel2Obj& Value) {
  CheckIndex(Index);
  const auto i = static_cast<size_t>(Index);
  OwnValues().DataF64()[i] = Value.JelNotValid ? TRawSamples::MissingDouble()
                             : TRawSamples::IsMissingDouble(Value.JelErt)
                                 ? std::numeric_limits<double>::quiet_NaN()
                                 : Value.JelErt;
  OwnTimes()[i] = Value.JelRelIdo;
}

double TZirCurve::GetXValue(int Index) const {
  if (Index < 0 || Index >= PointCount()) return Index;
  return X(Index);
}

void TZirCurve::SetXValue(int Index, double Value) {
  if (Index < 0 || Index >= PointCount()) return;
  OwnTimes()[static_cast<size_t>(Index)] = Value;
  Changed();
}

std::string TZirCurve::GetValueAsString(int Index) const {
  if (Index < 0 || Index >= PointCount()) return " ";
  return ErtekSzoveg(Y(Index));
}

void TZirCurve::Sorrendez() {
  // Rate segments rise by themselves.
  if (!FIdok->IsExplicit()) return;
  // A time that is not a number sorts last, so that the ordering stays strict and weak.
  auto before = [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; };
  const TRawVector<double>& t = FIdok->MutableTimes();
  if (std::is_sorted(t.begin(), t.end(), before)) return;
  const size_t n = t.size();
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return before(t[a], t[b]); });
  TRawVector<double> times(n);
  TRawSamples raw;
  raw.Allocate(TRawSamples::TKind::Double, n);
  double* v = raw.DataF64();
  for (size_t i = 0; i < n; ++i) {
    const int k = static_cast<int>(order[i]);
    times[i] = t[order[i]];
    v[i] = NotValid(k) ? TRawSamples::MissingDouble() : Y(k);
  }
  FColumn = std::make_shared<TSampleColumn>(std::move(raw));
  FSkalaA = 1;
  FSkalaB = 0;
  FSkalazott = false;
  FEltolt = false;
  FEltolas = 0;
  FIdok = std::make_shared<TTimeBase>(std::move(times));
  FSamplesRevision = NextSamplesRevision();
}

bool TZirCurve::Kereses(double XValue, int& Index) const {
  Index = FirstAtOrAfter(XValue);
  return Index < PointCount() && X(Index) == XValue;
}

int TZirCurve::FirstAtOrAfter(double x) const {
  return static_cast<int>(FIdok->LowerBound(x));
}

void TZirCurve::ColumnRange(int first, int end, size_t& from, size_t& to) const {
  const int64_t lo = FEltolt ? FOszlopTol : 0, hi = FEltolt ? FOszlopIg : PointCount();
  from = static_cast<size_t>(std::clamp<int64_t>(int64_t{first} + FEltolas, lo, hi));
  to = static_cast<size_t>(std::clamp<int64_t>(int64_t{end} + FEltolas, lo, std::max(lo, hi)));
}

int TZirCurve::FirstNotValid(int first, int end) const {
  if (end <= first) return end;
  // Samples shifted in from beyond the shown part of the column are not valid.
  const int64_t c0 = int64_t{first} + FEltolas;
  if (FEltolt && (c0 < FOszlopTol || c0 >= FOszlopIg)) return first;
  size_t from, to;
  ColumnRange(first, end, from, to);
  const size_t c = FColumn->FirstNotValid(from, to);
  if (c < to) return static_cast<int>(static_cast<int64_t>(c) - FEltolas);
  return static_cast<int>(std::min<int64_t>(end, static_cast<int64_t>(to) - FEltolas));
}

int TZirCurve::FirstValid(int first, int end) const {
  if (end <= first) return end;
  size_t from, to;
  ColumnRange(first, end, from, to);
  const size_t c = FColumn->FirstValid(from, to);
  return c < to ? static_cast<int>(static_cast<int64_t>(c) - FEltolas) : end;
}

bool TZirCurve::ValidValueRange(int first, int end, double& lo, double& hi) const {
  if (first < 0 || end <= first) return false;
  size_t from, to;
  ColumnRange(first, end, from, to);
  double l, h;
  if (from >= to || !FColumn->ValidRange(from, to, l, h)) return false;
  if (FSkalazott) {
    // Scaling is monotonic: the raw extremes give the scaled ones (swapped for a negative a).
    l = l * FSkalaA + FSkalaB;
    h = h * FSkalaA + FSkalaB;
    if (l > h) std::swap(l, h);
  }
  if (!std::isfinite(l) || !std::isfinite(h)) return false;
  lo = l;
  hi = h;
  return true;
}

int TZirCurve::LastValidOutside(int first, int end,
                                const std::function<bool(double)>& outside) const {
  if (first < 0 || end <= first) return end;
  size_t from, to;
  ColumnRange(first, end, from, to);
  if (from >= to) return end;
  const size_t c = FSkalazott
                       // Scaling keeps an interval an interval.
                       ? FColumn->LastValidOutside(
                             from, to, [&](double raw) { return outside(raw * FSkalaA + FSkalaB); })
                       : FColumn->LastValidOutside(from, to, outside);
  return c < to ? static_cast<int>(static_cast<int64_t>(c) - FEltolas) : end;
}

bool TZirCurve::IdopontInCurve(double Idopont) const {
  const int n = PointCount();
  if (n == 0) return false;
  if (Idopont > X(n - 1)) return false;
  return Idopont >= X(0);
}

TCurveValueAt TZirCurve::ValueAtTime(double time) const {
  TCurveValueAt r;
  if (!IdopontInCurve(time)) return r;
  int k = 0;
  if (Kereses(time, k)) {
    r.Exact = true;
    const double y = Y(k);
    if (NotValid(k) || !std::isfinite(y)) {
      r.Kind = TCurveValueAt::NotValid;
    } else {
      r.Kind = TCurveValueAt::Valid;
      r.Value = y;
    }
    return r;
  }
  // Inside the span without a hit, so both neighbours exist; checked all the same.
  if (k <= 0 || k >= PointCount()) return r;
  r.Kind = TCurveValueAt::NotValid;
  if (NotValid(k - 1) || NotValid(k)) return r;
  const double t0 = X(k - 1), t1 = X(k), y0 = Y(k - 1), y1 = Y(k);
  const double v = y0 + (y1 - y0) * (time - t0) / (t1 - t0);
  if (!std::isfinite(v)) return r;
  r.Kind = TCurveValueAt::Valid;
  r.Value = v;
  return r;
}

void TZirCurve::ShiftCurve(double ShiftValue) {
  TUpdateBatch batch(*this);
  const size_t n = static_cast<size_t>(PointCount());
  if (n == 0 || ShiftValue == 0 || !std::isfinite(ShiftValue)) return;
  const double first = X(0);
  const double last = X(static_cast<int>(n) - 1);
  const double span = last - first;
  if (!std::isfinite(span) || span < 0) return;
  if (ShiftOnGrid(ShiftValue)) return;

  double* values = OwnValues().DataF64();
  TRawVector<double>& times = OwnTimes();
  // A sample that leaves one end re-enters one sample interval beyond the other, so that the
  // re-entered samples continue the sample grid and no two samples share a time. One step of
  // the cycle is the span plus the mean sample interval.
  const double interval = n > 1 ? span / static_cast<double>(n - 1) : 0.0;
  const double period = span + interval;
  // A sample that lands on an end but for the rounding of its time stays inside.
  const double tolerance = interval * 1e-6;
  bool wrapped = false;
  for (size_t i = 0; i < n; ++i) {
    double t = times[i] - ShiftValue;
    if (t >= first - tolerance && t <= last + tolerance) {
      times[i] = t;
      continue;
    }
    if (period > 0) {
      // Whole cycles at once: a shift of many spans must not loop sample by sample.
      if (t < first) {
        t += std::ceil((first - t) / period) * period;
        while (t < first) t += period;
      } else {
        t -= std::ceil((t - last) / period) * period;
        while (t > last) t -= period;
      }
    } else {
      t = first;  // a curve of one instant keeps it
    }
    times[i] = t;
    values[i] = TRawSamples::MissingDouble();
    wrapped = true;
  }
  if (!wrapped) return;
  // The shift turns the sequence on a circle, so it stays sorted but for a rotation.
  const auto earliest = std::min_element(times.begin(), times.end()) - times.begin();
  std::rotate(values, values + earliest, values + n);
  std::rotate(times.begin(), times.begin() + earliest, times.end());
  Sorrendez();  // only rounding can leave anything out of order
}

void TZirCurve::MoveTimes(double deltaMs) {
  if (deltaMs == 0 || !std::isfinite(deltaMs)) return;
  TUpdateBatch batch(*this);
  FIdok = std::make_shared<TTimeBase>(FIdok->Moved(deltaMs));
  FSamplesRevision = NextSamplesRevision();
}

bool TZirCurve::ShiftOnGrid(double ShiftValue) {
  // One rate segment, and a shift by whole sample intervals: every sample lands on another
  // sample's time (or re-enters at one beyond the other end), so only which column sample each
  // one shows changes.
  const int n = PointCount();
  if (FIdok->IsExplicit() || FIdok->Segments() != 1 || n < 2) return false;
  const double interval = (X(n - 1) - X(0)) / static_cast<double>(n - 1);
  if (!(interval > 0)) return false;
  const double steps = ShiftValue / interval;
  const double whole = std::nearbyint(steps);
  if (std::fabs(steps - whole) > 1e-6 || std::fabs(whole) > 4e18) return false;
  // A shift of a whole cycle or more leaves every sample not valid, as one of less would.
  const auto k = static_cast<int64_t>(std::clamp(whole, -double(n), double(n)));
  if (!FEltolt) {
    FEltolt = true;
    FOszlopTol = 0;
    FOszlopIg = n;
  }
  // What the curve showed stays (where it was in the column); the rest is gone.
  FOszlopTol = std::clamp<int64_t>(std::max(FOszlopTol, FEltolas), 0, n);
  FOszlopIg = std::clamp<int64_t>(std::min(FOszlopIg, FEltolas + n), FOszlopTol, n);
  FEltolas = std::clamp<int64_t>(FEltolas + k, -2 * int64_t{n}, 2 * int64_t{n});
  FSamplesRevision = NextSamplesRevision();
  return true;
}

void TZirCurve::ValuesLinear(double a, double b) {
  TUpdateBatch batch(*this);
  FSkalaA = a * FSkalaA;
  FSkalaB = a * FSkalaB + b;
  FSkalazott = !(FSkalaA == 1 && FSkalaB == 0);
  FNotValidErtek = b + a * FNotValidErtek;
  if (FInfSzorzo != 0) {
    FInfSzorzo = a * FInfSzorzo;
    FInfTag = a * FInfTag + b;
  }
  FSamplesRevision = NextSamplesRevision();
}

void TZirCurve::SetMinMaxValue(double MaxErt) {
  double n = std::isfinite(MaxErt) ? std::ceil(std::fabs(MaxErt)) : 1.0;
  if (n == 0) n = 1;
  SetMaxValue(n);
  SetMinValue(-n);
}

void TZirCurve::SetInfSzorzoAndTag(double Szorzo, double Tag) {
  if (Szorzo == 0) {
    FInfSzorzo = 0;
    FInfTag = 0;
    return;
  }
  if (!std::isfinite(Szorzo) || !std::isfinite(Tag)) return;
  double hi = 0, lo = 0;
  const int n = PointCount();
  double vlo, vhi;
  if (ValidValueRange(0, n, vlo, vhi)) {
    hi = std::max(hi, vhi);
    lo = std::min(lo, vlo);
    if (FirstNotValid(0, n) < n) {
      hi = std::max(hi, FNotValidErtek);
      lo = std::min(lo, FNotValidErtek);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const double v = Y(i);
      hi = std::max(hi, v);
      lo = std::min(lo, v);
    }
  }
  // The codes are (value − b) / a; with a negative a the largest value gives the lowest code,
  // so the bound holds for either sign only when tested with |a|.
  const double a = std::fabs(Szorzo);
  if ((hi - Tag) / a <= 32767 && (lo - Tag) / a >= -32767) {
    FInfSzorzo = Szorzo;
    FInfTag = Tag;
  }
}

int TZirCurve::JelNagyitas() const {
  const double full = FJelTip == JelTip_valos ? 100.0 : 15.0;
  return RoundToInt(FJelMagassag * 100.0 / full);
}

void TZirCurve::SetJelNagyitas(int Value) {
  // Stored zooms come from files: within the range the strips can be laid out with.
  Value = std::clamp(Value, 1, kMaxJelNagyitas);
  const double full = FJelTip == JelTip_valos ? 100.0 : 15.0;
  FJelMagassag = RoundToInt(Value * full / 100.0);
}

void TZirCurve::SetJelMagassag(int Value) {
  Value = std::clamp(Value, 0, kMaxJelMagassag);
  if (Value == FJelMagassag) return;
  FJelMagassag = Value;
  Changed();
}

TJelLeiro TZirCurve::JelLeiro(int defAnalogHigh) const {
  const bool analog = FJelTip == JelTip_valos;
  TJelLeiro d;  // every field set below: what a descriptor does not carry is zero
  d.JelTip = FJelTip;
  d.RogzIdo = FRogzIdo;
  d.Nev = CutUtf8(FName, kJelLeiroNevSize - 1);
  d.Dimenzio = analog ? CutUtf8(FUnits, kJelLeiroDimenzioSize - 1) : std::string();
  d.Darab = PointCount();
  d.Min = DoubleToReal48(FMinValue);
  d.Max = DoubleToReal48(FMaxValue);
  d.JelElott = -1;
  d.JelUtan = -1;
  d.Jel100Szazal = static_cast<int16_t>(analog ? defAnalogHigh : 15);
  d.FuggFelb = static_cast<int16_t>(JelNagyitas());
  d.Szin = FPen.Color;
  d.NemLathato = FNemLathato ? 1 : 0;
  d.JelID = FJelID;
  d.KepzesLeiro = FKepzesLeiro;
  d.ElozoGorben = 0;
  d.Fenntartva = {};
  return d;
}

void TZirCurve::SetMinValue(double Value) {
  std::string text = ErtekSzoveg(Value);
  if (text == FMinValueStr) return;
  FMinValue = Value;
  FMinValueStr = std::move(text);
  Changed();
}

void TZirCurve::SetMaxValue(double Value) {
  std::string text = ErtekSzoveg(Value);
  if (text == FMaxValueStr) return;
  FMaxValue = Value;
  FMaxValueStr = std::move(text);
  Changed();
}

void TZirCurve::SetName(const std::string& Value) {
  if (SameTextUtf8(Value, FName)) return;
  FName = Value;
  Changed();
}

void TZirCurve::SetUnits(const std::string& Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Changed();
}

void TZirCurve::SetPen(const TCurvePen& Value) {
  FPen = Value;
  Changed();
}

}  // namespace tavlon
