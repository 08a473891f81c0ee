#include "curves/ZirCurve.h"

#include <atomic>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "curves/CurveText.h"
#include "curves/ZirCurves.h"
#include "records/TextHelpers.h"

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

// At most maxBytes of a UTF-8 text, cut before a character that would not fit whole.
std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// Half to even, held inside the range of int.
int RoundToInt(double v) {
  return static_cast<int>(std::clamp(RoundHalfEven(v), double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

TZirCurve::TZirCurve() = default;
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
  FElozoGorben = source.FElozoGorben;
  FInfSzorzo = source.FInfSzorzo;
  FInfTag = source.FInfTag;
  FInfPrimer = source.FInfPrimer;
  FInfPrimRatio = source.FInfPrimRatio;
  FInfSecRatio = source.FInfSecRatio;
  FInfSkew = source.FInfSkew;
  FNormalState = source.FNormalState;
  AssignValues(&source);
}

void TZirCurve::AssignValues(const TZirCurve* source) {
  if (source == nullptr || source == this) return;
  TUpdateBatch batch(*this);
  FValues = source->FValues;
  FTimes = source->FTimes;
  FNotValid = source->FNotValid;
  FSamplesRevision = NextSamplesRevision();
}

void TZirCurve::SetSamples(std::span<const double> values, std::span<const double> times,
                           std::span<const uint8_t> notValid) {
  if (values.size() != times.size() || (!notValid.empty() && notValid.size() != times.size()))
    throw std::invalid_argument("TZirCurve::SetSamples: arrays of different lengths");
  if (times.size() > static_cast<size_t>(INT_MAX))
    throw std::length_error("TZirCurve::SetSamples: too many samples");
  TUpdateBatch batch(*this);
  // Fresh vectors, so that the capacity is exactly the sample count.
  std::vector<double> newValues(values.begin(), values.end());
  std::vector<double> newTimes(times.begin(), times.end());
  std::vector<uint8_t> newNotValid(times.size(), 0);
  for (size_t i = 0; i < notValid.size(); ++i) {
    if (notValid[i] != 0) {
      newNotValid[i] = 1;
      newValues[i] = 0;
    }
  }
  FValues.swap(newValues);
  FTimes.swap(newTimes);
  FNotValid.swap(newNotValid);
  FSamplesRevision = NextSamplesRevision();
}

void TZirCurve::TakeSamples(std::vector<double>&& values, std::vector<double>&& times,
                            std::vector<uint8_t>&& notValid) {
  if (values.size() != times.size() || notValid.size() != times.size())
    throw std::invalid_argument("TZirCurve::TakeSamples: arrays of different lengths");
  if (times.size() > static_cast<size_t>(INT_MAX))
    throw std::length_error("TZirCurve::TakeSamples: too many samples");
  TUpdateBatch batch(*this);
  for (size_t i = 0; i < notValid.size(); ++i) {
    if (notValid[i] != 0) {
      notValid[i] = 1;
      values[i] = 0;
    }
  }
  FValues = std::move(values);
  FTimes = std::move(times);
  FNotValid = std::move(notValid);
  FSamplesRevision = NextSamplesRevision();
}

void TZirCurve::ReserveSamples(int count) {
  if (count <= 0) return;
  const auto n = static_cast<size_t>(count);
  FValues.reserve(n);
  FTimes.reserve(n);
  FNotValid.reserve(n);
}

size_t TZirCurve::SampleMemoryBytes() const {
  return FValues.capacity() * sizeof(double) + FTimes.capacity() * sizeof(double) +
         FNotValid.capacity() * sizeof(uint8_t);
}

void TZirCurve::AppendSample(double value, double time, bool notValid) {
  if (FTimes.size() >= static_cast<size_t>(INT_MAX))
    throw std::length_error("TZirCurve: too many samples");
  FValues.push_back(value);
  FTimes.push_back(time);
  FNotValid.push_back(notValid ? 1 : 0);
  FSamplesRevision = NextSamplesRevision();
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
  return FValues[static_cast<size_t>(Index)];
}

void TZirCurve::SetYValue(int Index, double Value) {
  CheckIndex(Index);
  FValues[static_cast<size_t>(Index)] = Value;
  FSamplesRevision = NextSamplesRevision();
}

TJel2Obj TZirCurve::GetJel2Obj(int Index) const {
  CheckIndex(Index);
  const auto i = static_cast<size_t>(Index);
  TJel2Obj o;
  o.JelErt = FValues[i];
  o.JelRelIdo = FTimes[i];
  o.JelNotValid = FNotValid[i] != 0;
  return o;
}

void TZirCurve::SetJel2Obj(int Index, const TJel2Obj& Value) {
  CheckIndex(Index);
  const auto i = static_cast<size_t>(Index);
  FValues[i] = Value.JelErt;
  FTimes[i] = Value.JelRelIdo;
  FNotValid[i] = Value.JelNotValid ? 1 : 0;
  FSamplesRevision = NextSamplesRevision();
}

double TZirCurve::GetXValue(int Index) const {
  if (Index < 0 || Index >= PointCount()) return Index;
  return FTimes[static_cast<size_t>(Index)];
}

void TZirCurve::SetXValue(int Index, double Value) {
  if (Index < 0 || Index >= PointCount()) return;
  FTimes[static_cast<size_t>(Index)] = Value;
  FSamplesRevision = NextSamplesRevision();
  Changed();
}

std::string TZirCurve::GetValueAsString(int Index) const {
  if (Index < 0 || Index >= PointCount()) return " ";
  return ErtekSzoveg(FValues[static_cast<size_t>(Index)]);
}

void TZirCurve::Sorrendez() {
  // A time that is not a number sorts last, so that the ordering stays strict and weak.
  auto before = [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; };
  if (std::is_sorted(FTimes.begin(), FTimes.end(), before)) return;
  const size_t n = FTimes.size();
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return before(FTimes[a], FTimes[b]); });
  std::vector<double> values(n), times(n);
  std::vector<uint8_t> notValid(n);
  for (size_t i = 0; i < n; ++i) {
    values[i] = FValues[order[i]];
    times[i] = FTimes[order[i]];
    notValid[i] = FNotValid[order[i]];
  }
  FValues.swap(values);
  FTimes.swap(times);
  FNotValid.swap(notValid);
  FSamplesRevision = NextSamplesRevision();
}

bool TZirCurve::Kereses(double XValue, int& Index) const {
  bool found = false;
  int lo = 0;
  int hi = PointCount() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const double t = FTimes[static_cast<size_t>(mid)];
    if (t < XValue) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (t == XValue) {
        found = true;
        lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

int TZirCurve::FirstAtOrAfter(double x) const {
  return static_cast<int>(std::lower_bound(FTimes.begin(), FTimes.end(), x) - FTimes.begin());
}

bool TZirCurve::IdopontInCurve(double Idopont) const {
  if (FTimes.empty()) return false;
  if (Idopont > FTimes.back()) return false;
  return Idopont >= FTimes.front();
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
  const size_t n = FTimes.size();
  if (n == 0 || ShiftValue == 0 || !std::isfinite(ShiftValue)) return;
  const double first = FTimes.front();
  const double last = FTimes.back();
  const double span = last - first;
  if (!std::isfinite(span) || span < 0) return;
  FSamplesRevision = NextSamplesRevision();

  // A sample that leaves one end re-enters one sample interval beyond the other, so that the
  // re-entered samples continue the sample grid and no two samples share a time. One step of
  // the cycle is the span plus the mean sample interval.
  const double interval = n > 1 ? span / static_cast<double>(n - 1) : 0.0;
  const double period = span + interval;
  // A sample that lands on an end but for the rounding of its time stays inside.
  const double tolerance = interval * 1e-6;
  bool wrapped = false;
  for (size_t i = 0; i < n; ++i) {
    double t = FTimes[i] - ShiftValue;
    if (t >= first - tolerance && t <= last + tolerance) {
      FTimes[i] = t;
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
    FTimes[i] = t;
    FValues[i] = 0;
    FNotValid[i] = 1;
    wrapped = true;
  }
  if (!wrapped) return;
  // The shift turns the sequence on a circle, so it stays sorted but for a rotation.
  const auto earliest = std::min_element(FTimes.begin(), FTimes.end()) - FTimes.begin();
  std::rotate(FValues.begin(), FValues.begin() + earliest, FValues.end());
  std::rotate(FTimes.begin(), FTimes.begin() + earliest, FTimes.end());
  std::rotate(FNotValid.begin(), FNotValid.begin() + earliest, FNotValid.end());
  Sorrendez();  // only rounding can leave anything out of order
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
  for (double v : FValues) {
    hi = std::max(hi, v);
    lo = std::min(lo, v);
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
  const double full = FJelTip == JelTip_valos ? 100.0 : 15.0;
  FJelMagassag = RoundToInt(Value * full / 100.0);
}

void TZirCurve::SetJelMagassag(int Value) {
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
