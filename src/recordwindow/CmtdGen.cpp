#include "recordwindow/CmtdGen.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "records/CfgAdat2.h"
#include "records/KxInfFile.h"
#include "records/ProgressThrottle.h"
#include "records/RawSamples.h"
#include "recordwindow/InfFormat.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/FileTransaction.h"
#include "support/TextDecoding.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

// Curves further than this from the record's trigger are written without values.
constexpr double kMaxEltolas = 10000;
// The written value of a sample that is missing.
constexpr int64_t kMissing = 99999;
// Sample numbers and rows beyond this are not written.
constexpr int64_t kMaxRows = 2000000000;
constexpr double kMaxStamp = 4294967294.0;
// More rate segments than this found in the sample times are a recorder's jitter.
constexpr size_t kMaxSegments = 64;

// The multiplier in the "%g" form, independent of the locale.
std::string GText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

double ReadBack(const std::string& text) {
  double v = 0;
  return TryPontStrToFloat(text, v) ? v : 0;
}

// Writes v at p (room for 20 characters) and returns the end.
inline char* PutInt(char* p, int64_t v) {
  return std::to_chars(p, p + 21, v).ptr;
}

// Rounds half away from zero, as llround.
inline int64_t RoundCode(double q) {
  return q >= 0 ? static_cast<int64_t>(q + 0.5) : -static_cast<int64_t>(-q + 0.5);
}

// The largest magnitude of the curve's valid values that are numbers; 0 without one.
double MaxAbs(const TZirCurve& c) {
  const int n = c.PointCount();
  double lo, hi;
  if (c.ValidValueRange(0, n, lo, hi)) return std::max(std::fabs(lo), std::fabs(hi));
  double m = 0;
  for (int i = 0; i < n; ++i)
    if (!c.NotValid(i) && std::isfinite(c.Y(i))) m = std::max(m, std::fabs(c.Y(i)));
  return m;
}

// Calls ok(v) with every valid value of the curve that is a number; false at the first value
// it refuses.
template <class F>
bool EveryValue(const TZirCurve& c, F&& ok) {
  const int n = c.PointCount();
  for (int i = 0; i < n; ++i) {
    double v;
    if (!c.ValidY(i, v) || !std::isfinite(v)) continue;
    if (!ok(v)) return false;
  }
  return true;
}

bool UsableScaling(double a, double b) {
  return a != 0 && std::isfinite(a) && std::isfinite(b);
}

// Whether a and b still give every valid value of the curve as a whole code in -limit …
// limit: then the file's own scaling loses nothing. (A FLOAT32 channel has a = 1, an edited
// curve values between the codes: those get a scaling of their own.)
bool KeepsCodes(const TZirCurve& c, double a, double b, double limit) {
  if (!UsableScaling(a, b)) return false;
  const int n = c.PointCount();
  double lo, hi;
  if (c.IntegerCodes(a, b) && c.ValidValueRange(0, n, lo, hi))
    return std::fabs((lo - b) / a) <= limit + 0.0001 && std::fabs((hi - b) / a) <= limit + 0.0001;
  return EveryValue(c, [&](double v) {
    const double q = (v - b) / a;
    return std::fabs(q) <= limit && std::fabs(q - std::round(q)) <= 1e-4;
  });
}

// Beyond this a double no longer holds every whole number.
constexpr double kMaxExactWhole = 9007199254740992.0;

// The whole code that the reader turns back into v bit for bit (code · a + b).
inline bool ExactWholeCode(double v, double a, double b, double& code) {
  const double q = std::nearbyint((v - b) / a);
  if (!(std::fabs(q) <= kMaxExactWhole) || q * a + b != v) return false;
  code = q;
  return true;
}

// A code that the reader turns back into v bit for bit: a whole one where there is one, else
// the quotient or a neighbour of it (the quotient's own rounding may miss by one step).
inline bool ExactCode(double v, double a, double b, double& code) {
  if (ExactWholeCode(v, a, b, code)) return true;
  const double q = (v - b) / a;
  if (!std::isfinite(q)) return false;
  const double inf = std::numeric_limits<double>::infinity();
  for (double c : {q, std::nextafter(q, inf), std::nextafter(q, -inf)}) {
    if (c * a + b == v) {
      code = c;
      return true;
    }
  }
  return false;
}

// The same for a code that is a 32-bit float; never the float that marks a missing sample.
inline bool ExactFloatCode(double v, double a, double b, float& code) {
  const double q = (v - b) / a;
  if (!(std::fabs(q) <= FLT_MAX)) return false;
  const float f = static_cast<float>(q);
  const float inf = std::numeric_limits<float>::infinity();
  for (float c : {f, std::nextafter(f, inf), std::nextafter(f, -inf)}) {
    if (!TRawSamples::IsMissingFloat(c) && static_cast<double>(c) * a + b == v) {
      code = c;
      return true;
    }
  }
  return false;
}

// Whether every valid value has an exact code (ExactCode); lo and hi receive their range.
bool ExactCodes(const TZirCurve& c, double a, double b, double& lo, double& hi) {
  if (!UsableScaling(a, b)) return false;
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  return EveryValue(c, [&](double v) {
    double code;
    if (!ExactCode(v, a, b, code)) return false;
    lo = std::min(lo, code);
    hi = std::max(hi, code);
    return true;
  });
}

// Whether every valid value lies within `tolerance` of a whole code (the values of a source
// with decimals no finer than a); lo and hi receive the codes' range.
bool WholeCodes(const TZirCurve& c, double a, double b, double tolerance, double& lo, double& hi) {
  if (!UsableScaling(a, b)) return false;
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  return EveryValue(c, [&](double v) {
    const double q = (v - b) / a, whole = std::round(q);
    if (!(std::fabs(whole) <= kMaxExactWhole) || std::fabs(q - whole) > tolerance) return false;
    lo = std::min(lo, whole);
    hi = std::max(hi, whole);
    return true;
  });
}

bool EveryFloatCode(const TZirCurve& c, double a, double b) {
  if (!UsableScaling(a, b)) return false;
  return EveryValue(c, [&](double v) {
    float code;
    return ExactFloatCode(v, a, b, code);
  });
}

// The shortest text of a number that reads back to the very same double.
inline char* PutShortest(char* p, double v) {
  if (v == 0) {
    *p++ = '0';
    return p;
  }
  return std::to_chars(p, p + 32, v).ptr;
}

inline char* PutLe16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
  return p + 2;
}

inline char* PutLe32(char* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  return p + 4;
}

// The rate a segment's intervals have on average, as written: a whole number when it is one
// (what recorders use), else with all its digits, so that the times read back stay where
// they were.
std::string RateText(double rate) {
  const double whole = std::round(rate);
  if (whole >= 1 && std::fabs(rate - whole) <= 1e-7 * rate)
    return std::to_string(static_cast<int64_t>(whole));
  return PontFloatToStr(rate);
}

// The key by which neighbouring intervals belong to one rate segment: the rate rounded to a
// whole number, or to six digits where it is below one sample in two seconds.
double RateKey(double rate) {
  if (rate >= 0.5) return std::round(rate);
  const double scale = std::pow(10.0, 5 - std::floor(std::log10(rate)));
  return std::round(rate * scale) / scale;
}

// The header text in the encoding it was read in (UTF-8 stays UTF-8; a legacy code page when
// it holds every character and the text reads back the same), else in the legacy code page on
// the same terms, else in UTF-8: names in another script would be lost, and a short text in
// a code page can read back in another one.
std::string EncodeHeader(const std::string& utf8, std::optional<TCodePage> source) {
  if (source && (*source == TCodePage::Utf8 || *source == TCodePage::Utf16LE ||
                 *source == TCodePage::Utf16BE))
    return utf8;
  const std::string legacy = source ? EncodeTo(utf8, *source) : Utf8ToLegacy(utf8);
  if (DecodeText(legacy) == utf8) return legacy;
  return utf8;
}

}  // namespace

TCmtdGen::TCmtdGen(TMDIChild& window, const std::string& fileName, bool rev1999,
                   TCmtdDataType dataType, bool combined)
    : FMdi(window), FRev1999(rev1999 && !combined), FDataType(dataType), FCombined(combined) {
  if (combined) {
    FCfgFileName = CompanionFile(fileName, ".CFF");
    FDatFileName = FInfFileName = FCfgFileName;
    return;
  }
  FCfgFileName = FindFileIgnoringCase(fileName);
  if (FCfgFileName.empty()) FCfgFileName = fileName;
  // A header name that is a symbolic link stands for the record it points to: the data and
  // side files go beside that record, never beside the link (where they would pair the
  // record's new header with its old data).
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(FCfgFileName, ec))) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(FCfgFileName, ec);
    if (!ec) FCfgFileName = target.string();
  }
  FDatFileName = CompanionFile(FCfgFileName, ".DAT");
  FInfFileName = CompanionFile(FCfgFileName, ".INF");
}

double TCmtdGen::ScaleFor(double m, double maxCode) {
  if (!(m > 0) || !std::isfinite(m)) return 0.001;
  // Thousandths, so that a peak codes between a half and the whole of the range; for values
  // so small that a thousandth would leave them a few thousand codes, finer decades.
  int decimals = 3;
  while (m * std::pow(10.0, decimals) / maxCode < 0.1 && decimals < 300) ++decimals;
  const double p = std::pow(10.0, decimals);
  return std::trunc(m * p / maxCode + 1) / p;
}

void TCmtdGen::Sorszamoz() {
  TZirCurves& col = FMdi.ZirCurves();
  std::vector<std::pair<const TZirCurve*, bool>> order;
  for (const auto& g : FMdi.ZirGraphs())
    for (int i = 0; i < g->CurveCount(); ++i) order.emplace_back(g->ZirCurve(i), i > 0);
  for (size_t i = 0; i < order.size(); ++i) {
    for (int from = static_cast<int>(i); from < col.Count(); ++from) {
      if (&col.Items(from) != order[i].first) continue;
      col.Move(from, static_cast<int>(i));
      col.Items(static_cast<int>(i)).SetElozoGorben(order[i].second);
      break;
    }
  }
}

namespace {

// A curve recorded this far from the window's record (pasted from another record) has no
// place on the record's time base.
bool Writable(const TZirCurve& c, const TMDIChild& window) {
  return std::fabs(RogzIdoKulonbseg(c.RogzIdo(), window.MintaIdo())) <= kMaxEltolas;
}

}  // namespace

std::vector<std::string> CurvesWithoutValues(const TMDIChild& window) {
  std::vector<std::string> names;
  const TZirCurves& col = window.ZirCurves();
  for (int i = 0; i < col.Count(); ++i) {
    const TZirCurve& c = col.Items(i);
    if ((c.JelTip() == JelTip_valos || c.JelTip() == JelTip_digit) && !Writable(c, window))
      names.push_back(Trim(c.Name()));
  }
  return names;
}

bool TCmtdGen::CsatornaTerv() {
  const TZirCurves& col = FMdi.ZirCurves();
  const bool vanCmtd = FMdi.CmtdInf().VanCmtdAdat;
  for (int i = 0; i < col.Count(); ++i) {
    const TZirCurve& c = col.Items(i);
    const bool irhato = Writable(c, FMdi);
    if (c.JelTip() == JelTip_valos) {
      TAnal a;
      a.Curve = &c;
      a.Name = Trim(c.Name());
      a.Dimenzio = Trim(c.Units());
      a.Irhato = irhato;
      if (irhato) {
        PlanCoding(a, vanCmtd && c.InfSzorzo() != 0);
        a.Skew = c.InfSkew();
        a.Primer = c.InfPrimer();
        a.PrimRatio = c.InfPrimRatio();
        a.SecRatio = c.InfSecRatio();
      } else {
        FUresCsatornak.push_back(a.Name);
      }
      AnalList.push_back(std::move(a));
    } else if (c.JelTip() == JelTip_digit) {
      TDigital d;
      d.Curve = &c;
      d.Name = Trim(c.Name());
      d.Irhato = irhato;
      d.NormalState = c.NormalState();
      if (!irhato) FUresCsatornak.push_back(d.Name);
      DigitList.push_back(std::move(d));
    } else {
      return false;
    }
  }
  return true;
}

void TCmtdGen::PlanCoding(TAnal& a, bool kept) const {
  const TZirCurve& c = *a.Curve;
  const double keptA = c.InfSzorzo(), keptB = c.InfTag();
  kept = kept && UsableScaling(keptA, keptB);
  // The record's own a and b are written in full, so that the reader takes the very numbers
  // the codes were made with; a scaling of our own in eight digits, with the codes computed
  // from what the reader will take from that text.
  auto useKept = [&](TCoding coding) {
    a.Coding = coding;
    a.Szorzo = keptA;
    a.Tag = keptB;
    a.SzorzoText = ShortestFloatText(keptA);
    a.TagText = ShortestFloatText(keptB);
  };
  const double peak = MaxAbs(c);
  auto useScale = [&](double scale, TCoding coding) {
    a.Coding = coding;
    a.SzorzoText = PontFloatToStrF(scale, TFloatFormat::ffGeneral, 8, 0);
    a.Szorzo = ReadBack(a.SzorzoText);
    // Eight digits that round the scale down would push the peak past the last code.
    if (peak / a.Szorzo > a.CodeLimit) {
      a.SzorzoText = ShortestFloatText(scale);
      a.Szorzo = scale;
    }
    a.Tag = 0;
    a.TagText = "0";
  };
  auto range = [&](const char* lo, const char* hi) {
    a.MinText = lo;
    a.MaxText = hi;
  };
  switch (FDataType) {
    case TCmtdDataType::Binary:
      // 16-bit codes: a value between them is rounded to the nearest, which is the type's
      // nature.
      a.CodeLimit = 32767;
      range("-32767", "32767");
      if (kept && KeepsCodes(c, keptA, keptB, a.CodeLimit))
        useKept(TCoding::Whole);
      else
        useScale(ScaleFor(peak), TCoding::Whole);
      return;
    case TCmtdDataType::Binary32:
      a.CodeLimit = 2147483647;
      range("-2147483647", "2147483647");
      if (kept && KeepsCodes(c, keptA, keptB, a.CodeLimit))
        useKept(TCoding::Whole);
      else
        useScale(ScaleFor(peak, a.CodeLimit), TCoding::Whole);
      return;
    case TCmtdDataType::Float32:
      range("-3.4028235e+38", "3.4028235e+38");
      // Integer codes up to 2^24 and the floats of a FLOAT32 record keep their a and b; other
      // values are written as floats of their own.
      if (kept && EveryFloatCode(c, keptA, keptB))
        useKept(TCoding::Float);
      else
        useScale(1, TCoding::Float);
      return;
    case TCmtdDataType::Ascii:
      break;
  }
  // ASCII writes any number: the record's codes of any width, values between codes in full.
  double lo = 0, hi = 0;
  bool found = false;
  if (kept && ExactCodes(c, keptA, keptB, lo, hi)) {
    useKept(TCoding::Exact);
    found = true;
  } else if (kept && WholeCodes(c, keptA, keptB, 1e-9, lo, hi)) {
    useKept(TCoding::Whole);
    found = true;
  } else {
    useScale(ScaleFor(peak), TCoding::Whole);
    found = WholeCodes(c, a.Szorzo, a.Tag, 1e-9, lo, hi);
    if (!found) {
      useScale(1, TCoding::Exact);
      found = ExactCodes(c, 1, 0, lo, hi);
    }
  }
  a.CodeLimit = kMaxExactWhole;
  if (!found || !(lo <= hi) || (lo >= -32767 && hi <= 32767)) {
    range("-32767", "32767");
    return;
  }
  // Codes beyond 16 bits: the range says so, and 99999 marks a missing sample only where no
  // value can be 99999.
  a.MinText = ShortestFloatText(std::floor(lo));
  a.MaxText = ShortestFloatText(std::ceil(hi));
  a.MissingEmpty = std::floor(lo) <= kMissing && kMissing <= std::ceil(hi);
}

double TCmtdGen::Elteres(const std::vector<TSegment>& list, const TZirCurve& g) {
  int64_t b = 0;
  double elapsed = 0, worst = 0;
  size_t seg = 0;
  const double t0 = g.X(0);
  for (int i = 0; i < g.PointCount(); ++i) {
    while (seg + 1 < list.size() && list[seg].EndSamp - 1 < i) {
      elapsed += 1000.0 / list[seg].Rate * static_cast<double>(list[seg].EndSamp - 1 - b);
      b = list[seg].EndSamp - 1;
      ++seg;
    }
    const double t = t0 + elapsed + 1000.0 / list[seg].Rate * static_cast<double>(i - b);
    const double d = std::fabs(t - g.X(i));
    if (!(d <= worst)) worst = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
  }
  return worst;
}

bool TCmtdGen::Reproduces(const std::vector<TSegment>& list, const TZirCurve& g, double tol) {
  return Elteres(list, g) <=
         tol + 1e-12 * std::max(std::fabs(g.X(0)), std::fabs(g.X(g.PointCount() - 1)));
}

bool TCmtdGen::EredetiFrekv(const TZirCurve& g) {
  // The rate segments of the file the record came from, when they still give every sample
  // time of the curve: their rates as the file wrote them (a recorder that tracks the line
  // frequency writes rates like 2401.509521).
  const std::vector<TFrek>& orig = FMdi.CmtdInf().InfFrekvenciak;
  const int n = g.PointCount();
  if (orig.empty() || orig.back().FFrekMintaDb != n) return false;
  std::vector<TSegment> list;
  int64_t prev = 0;
  for (const TFrek& f : orig) {
    TSegment s;
    s.Text = Trim(f.FFrekStr);
    s.Rate = ReadBack(s.Text);
    s.EndSamp = f.FFrekMintaDb;
    if (!(s.Rate > 0) || !std::isfinite(s.Rate) || s.EndSamp <= prev) return false;
    prev = s.EndSamp;
    list.push_back(std::move(s));
  }
  if (!Reproduces(list, g, 1e-6)) return false;
  FFrekvList = std::move(list);
  return true;
}

bool TCmtdGen::FrekvKeres(const TZirCurve& g) {
  if (EredetiFrekv(g)) return true;
  struct TRun {
    double Key;
    int First, Last;  // points
  };
  std::vector<TRun> runs;
  const int n = g.PointCount();
  for (int i = 1; i < n; ++i) {
    const double dt = g.X(i) - g.X(i - 1);
    // Two samples at one time (or out of order) give no rate.
    if (!(dt > 0) || !std::isfinite(dt)) return false;
    const double key = RateKey(1000.0 / dt);
    if (runs.empty() || runs.back().Key != key)
      runs.push_back({key, i - 1, i});
    else
      runs.back().Last = i;
  }
  FFrekvList.clear();
  for (const TRun& r : runs) {
    TSegment s;
    s.Rate = (r.Last - r.First) * 1000.0 / (g.X(r.Last) - g.X(r.First));
    s.Text = RateText(s.Rate);
    // The rate as it is read back, so that the rows fall where the reader puts them.
    s.Rate = ReadBack(s.Text);
    if (!(s.Rate > 0)) return false;
    s.EndSamp = r.Last + 1;
    FFrekvList.push_back(std::move(s));
  }
  // Sample times that no rates give to the microsecond, or only a rate of their own for
  // every few samples (time stamps of a recorder without a steady rate), are written as
  // time stamps.
  FIdobelyeg = FFrekvList.size() > kMaxSegments || !Reproduces(FFrekvList, g, 0.0005);
  return true;
}

bool TCmtdGen::SorokTerv() {
  // The span of what is written: the first and the last sample time of the channels.
  double first = std::numeric_limits<double>::infinity(), last = -first;
  bool vanAnalog = false;
  auto span = [&](const TZirCurve& c) {
    if (c.PointCount() == 0) return;
    first = std::min(first, c.X(0));
    last = std::max(last, c.X(c.PointCount() - 1));
  };
  for (const TAnal& a : AnalList) {
    if (!a.Irhato) continue;
    span(*a.Curve);
    vanAnalog = true;
    if (!FRacsGorbe && a.Curve->PointCount() >= 2) FRacsGorbe = a.Curve;
  }
  for (const TDigital& d : DigitList)
    if (d.Irhato) span(*d.Curve);

  if (FRacsGorbe) {
    if (!FrekvKeres(*FRacsGorbe)) return false;
    // Rows before and after the grid curve for channels that reach further, at the first and
    // the last segment's rate.
    const TZirCurve& g = *FRacsGorbe;
    const double iv0 = 1000.0 / FFrekvList.front().Rate, ivN = 1000.0 / FFrekvList.back().Rate;
    const double g0 = g.X(0), gN = g.X(g.PointCount() - 1);
    double before = first < g0 - iv0 / 2 ? std::ceil((g0 - first) / iv0 - 1e-9) : 0;
    double after = last > gN + ivN / 2 ? std::ceil((last - gN) / ivN - 1e-9) : 0;
    if (before + after + g.PointCount() > kMaxRows) return false;
    FRacsElott = static_cast<int64_t>(before);
    for (TSegment& s : FFrekvList) s.EndSamp += FRacsElott;
    FFrekvList.back().EndSamp += static_cast<int64_t>(after);
    FKezdRelativIdo = g0 - before * iv0;
    FIv0 = iv0;
    FIvN = ivN;
  } else if (std::isfinite(first)) {
    // Digital channels alone (or analog curves of one sample): rows of a millisecond from the
    // first to the last sample.
    const double rows = std::round(last - first);
    const double n = vanAnalog ? std::max(rows, 1.0) : rows;
    if (!(n > 0)) {
      FEredmeny = Tr("Channel count = 0!");
      return false;
    }
    if (n > kMaxRows) return false;
    FKezdRelativIdo = first;
    FFrekvList = {{"1000", 1000.0, static_cast<int64_t>(n)}};
  } else {
    // No channel with a sample near the trigger: rows for the longest curve, all missing.
    int64_t n = 0;
    for (const TAnal& a : AnalList) n = std::max<int64_t>(n, a.Curve->PointCount());
    for (const TDigital& d : DigitList) n = std::max<int64_t>(n, d.Curve->PointCount());
    if (n == 0) {
      FEredmeny = Tr("Channel count = 0!");
      return false;
    }
    FKezdRelativIdo = 0;
    FFrekvList = {{"1000", 1000.0, n}};
  }
  FJelekDbSzama = FFrekvList.back().EndSamp;
  return true;
}

void TCmtdGen::TimeMultiplierSzamol() {
  double total = 0;
  if (FIdobelyeg) {
    double t, h;
    SorIdo(FJelekDbSzama - 1, t, h);
    total = t - FKezdRelativIdo;
  } else {
    for (const TSegment& s : FFrekvList)
      total += 1000.0 / s.Rate * static_cast<double>(s.EndSamp - 1);
  }
  double m = FMdi.TimeMultiplier();
  if (!(m > 0) || !std::isfinite(m)) m = 1;
  // The value as it is written is the one the time stamps are divided by.
  m = ReadBack(GText(m));
  if (!(m > 0)) m = 1;
  for (int guard = 0; total * 1000 / m >= kMaxStamp && guard < 2000; ++guard)
    m = ReadBack(GText(m * 2));
  FMultiplier = m;
}

std::string TCmtdGen::CfgSzoveg() const {
  std::string s;
  auto line = [&s](const std::string& l) {
    s += l;
    s += "\r\n";
  };
  line(Trim(FieldsToStr(FMdi.AllomasNev())) + "," + Trim(FieldsToStr(FMdi.DevID())) +
       (FRev1999 ? ",1999" : ",2013"));
  const size_t nA = AnalList.size(), nD = DigitList.size();
  line(std::to_string(nA + nD) + "," + std::to_string(nA) + "A," + std::to_string(nD) + "D");
  for (size_t k = 0; k < nA; ++k) {
    const TAnal& a = AnalList[k];
    line(std::to_string(k + 1) + "," + FieldsToStr(a.Name) + "," + FieldsToStr(a.Curve->Phase()) +
         "," + FieldsToStr(a.Curve->Circuit()) + "," + FieldsToStr(a.Dimenzio) + "," +
         a.SzorzoText + "," + a.TagText + "," + ShortestFloatText(a.Skew) + "," + a.MinText + "," +
         a.MaxText + "," + FieldsToStr(a.PrimRatio) + "," + FieldsToStr(a.SecRatio) + "," +
         FieldsToStr(a.Primer));
  }
  for (size_t k = 0; k < nD; ++k) {
    const TDigital& d = DigitList[k];
    line(std::to_string(k + 1) + "," + FieldsToStr(d.Name) + "," + FieldsToStr(d.Curve->Phase()) +
         "," + FieldsToStr(d.Curve->Circuit()) + "," + (d.NormalState ? "1" : "0"));
  }
  line(FMdi.LineFrek().LineFrekStr());
  if (FIdobelyeg) {
    line("0");
    line("0," + std::to_string(FJelekDbSzama));
  } else {
    line(std::to_string(FFrekvList.size()));
    for (const TSegment& seg : FFrekvList) line(seg.Text + "," + std::to_string(seg.EndSamp));
  }
  // The stamps to the microsecond the record had them, and its trigger as it was written also
  // where it could not be the time origin.
  const TCmtdInfAdat& stamps = FMdi.CmtdInf();
  if (stamps.HasStamps) {
    line(RogzIdoCmtdSzoveg(FMdi.MintaIdo(), FKezdRelativIdo + stamps.OriginMicros / 1000.0));
    line(RogzIdoCmtdSzoveg(stamps.Trigger, stamps.TriggerMicros / 1000.0));
  } else {
    line(RogzIdoCmtdSzoveg(FMdi.MintaIdo(), FKezdRelativIdo));
    line(RogzIdoCmtdSzoveg(FMdi.MintaIdo(), 0));
  }
  line(CmtdDataTypeName(FDataType));
  line(GText(FMultiplier));
  if (!FRev1999) {
    line(FMdi.TimeInfo().empty() ? "+2h00,+2h00" : FMdi.TimeInfo());
    line(FMdi.TimeQuality().empty() ? "F,0" : FMdi.TimeQuality());
  }
  return s;
}

void TCmtdGen::SorIdo(int64_t p, double& t, double& h) const {
  if (FIdobelyeg) {
    // The grid curve's own times, and whole mean intervals before and after it.
    const TZirCurve& g = *FRacsGorbe;
    const int64_t n = g.PointCount(), ix = p - FRacsElott;
    if (ix < 0)
      t = g.X(0) + static_cast<double>(ix) * FIv0;
    else if (ix >= n)
      t = g.X(static_cast<int>(n - 1)) + static_cast<double>(ix - n + 1) * FIvN;
    else
      t = g.X(static_cast<int>(ix));
    h = FIv0 / 2;
    return;
  }
  double elapsed = 0;
  int64_t b = 0;
  h = 0.5;
  for (const TSegment& s : FFrekvList) {
    const double iv = 1000.0 / s.Rate;
    h = iv / 2;
    if (s.EndSamp - 1 >= p) {
      elapsed += iv * static_cast<double>(p - b);
      break;
    }
    elapsed += iv * static_cast<double>(s.EndSamp - 1 - b);
    b = s.EndSamp - 1;
  }
  t = FKezdRelativIdo + elapsed;
}

size_t TCmtdGen::RecordSize() const {
  size_t width = 2;
  if (FDataType == TCmtdDataType::Binary32 || FDataType == TCmtdDataType::Float32) width = 4;
  return 8 + AnalList.size() * width + (DigitList.size() + 15) / 16 * 2;
}

bool TCmtdGen::DatIr(TOutFile& out) {
  ProgressThrottle progress(FProgress, FJelekDbSzama);
  const bool ascii = FDataType == TCmtdDataType::Ascii;
  // Rows are built in a buffer of their own: an ASCII row is at most 32 characters a field.
  const size_t rowMax = ascii ? 32 * (AnalList.size() + DigitList.size() + 2) + 2 : RecordSize();
  std::vector<char> buffer(std::max<size_t>(TOutFile::kFlushSize, 4 * rowMax));
  char* const begin = buffer.data();
  char* const limit = begin + buffer.size() - rowMax;
  char* w = begin;
  auto flush = [&] {
    out.Write(std::string_view(begin, static_cast<size_t>(w - begin)));
    w = begin;
    return !out.Failed();
  };
  std::vector<uint16_t> status((DigitList.size() + 15) / 16);
  // Curves on the grid curve's own times are read by index.
  for (TAnal& a : AnalList)
    a.Racson =
        FRacsGorbe && a.Irhato && (a.Curve == FRacsGorbe || a.Curve->SharesTimes(*FRacsGorbe));
  size_t seg = 0;
  int64_t b = 0;        // the last row of the segments before
  double elapsed0 = 0;  // their time
  for (int64_t p = 0; p < FJelekDbSzama; ++p) {
    while (seg + 1 < FFrekvList.size() && FFrekvList[seg].EndSamp - 1 < p) {
      elapsed0 +=
          1000.0 / FFrekvList[seg].Rate * static_cast<double>(FFrekvList[seg].EndSamp - 1 - b);
      b = FFrekvList[seg].EndSamp - 1;
      ++seg;
    }
    double t, h, stamp;
    if (FIdobelyeg) {
      SorIdo(p, t, h);
      stamp = std::round((t - FKezdRelativIdo) * 1000 / FMultiplier);
    } else {
      const double iv = 1000.0 / FFrekvList[seg].Rate;
      const double elapsed = elapsed0 + iv * static_cast<double>(p - b);
      h = iv / 2;
      t = FKezdRelativIdo + elapsed;
      stamp = std::trunc(elapsed * 1000 / FMultiplier);
    }
    if (ascii) {
      w = PutInt(w, p + 1);
      *w++ = ',';
      w = PutInt(w, static_cast<int64_t>(stamp));
    } else {
      w = PutLe32(w, static_cast<uint32_t>(p + 1));
      w = PutLe32(w, static_cast<uint32_t>(stamp));
    }
    for (TAnal& a : AnalList) {
      double v = 0;
      bool valid = false;
      if (a.Irhato) {
        const TZirCurve& c = *a.Curve;
        const int n = c.PointCount();
        int j = -1;
        if (a.Racson) {
          const int64_t ix = p - FRacsElott;
          if (ix >= 0 && ix < n) j = static_cast<int>(ix);
        } else {
          // The sample within half an interval of the row, the nearest of them.
          while (a.Cursor < n && c.X(a.Cursor) <= t - h) ++a.Cursor;
          if (a.Cursor < n && c.X(a.Cursor) < t + h) {
            j = a.Cursor;
            if (j + 1 < n && c.X(j + 1) < t + h &&
                std::fabs(c.X(j + 1) - t) < std::fabs(c.X(j) - t))
              j = j + 1;
          }
        }
        valid = j >= 0 && c.ValidY(j, v) && std::isfinite(v);
      }
      // A value that no code of the channel holds is written as missing; the binary types
      // mark it with their most negative number (a float's is -FLT_MAX).
      if (FDataType == TCmtdDataType::Float32) {
        float code = 0;
        if (valid && !ExactFloatCode(v, a.Szorzo, a.Tag, code)) {
          const double q = (v - a.Tag) / a.Szorzo;
          code = static_cast<float>(q);
          valid = std::fabs(q) <= FLT_MAX && !TRawSamples::IsMissingFloat(code);
        }
        uint32_t bits = TRawSamples::kMissingFloatBits;
        if (valid) std::memcpy(&bits, &code, 4);
        w = PutLe32(w, bits);
        continue;
      }
      if (ascii && a.Coding == TCoding::Exact) {
        *w++ = ',';
        double code = 0;
        if (valid && !ExactCode(v, a.Szorzo, a.Tag, code)) code = (v - a.Tag) / a.Szorzo;
        if (valid && std::isfinite(code))
          w = std::fabs(code) < 1e15 && code == std::trunc(code)
                  ? PutInt(w, static_cast<int64_t>(code))
                  : PutShortest(w, code);
        else if (!a.MissingEmpty)
          w = PutInt(w, kMissing);
        continue;
      }
      const double q = valid ? (v - a.Tag) / a.Szorzo : 0;
      valid = valid && std::fabs(q) <= a.CodeLimit + 0.5;
      const int64_t code =
          valid ? std::clamp<int64_t>(RoundCode(q), static_cast<int64_t>(-a.CodeLimit),
                                      static_cast<int64_t>(a.CodeLimit))
                : 0;
      if (FDataType == TCmtdDataType::Binary) {
        w = PutLe16(w, static_cast<uint16_t>(valid ? code : -32768));
      } else if (FDataType == TCmtdDataType::Binary32) {
        w = PutLe32(w, static_cast<uint32_t>(valid ? code : -2147483648LL));
      } else {
        *w++ = ',';
        if (valid)
          w = PutInt(w, code);
        else if (!a.MissingEmpty)
          w = PutInt(w, kMissing);
      }
    }
    std::fill(status.begin(), status.end(), uint16_t{0});
    for (size_t k = 0; k < DigitList.size(); ++k) {
      TDigital& d = DigitList[k];
      if (d.Irhato) {
        // Sample and hold: the last stored change at or before the row (within half an
        // interval after it); nothing before the channel's first sample.
        const TZirCurve& c = *d.Curve;
        const int n = c.PointCount();
        while (d.Index < n && c.X(d.Index) <= t + h) {
          d.EErt = std::llround(c.Y(d.Index));
          d.Van = true;
          ++d.Index;
        }
      }
      const int64_t value = d.Van ? d.EErt : 0;
      if (ascii) {
        *w++ = ',';
        w = PutInt(w, value);
      } else if (value != 0) {
        status[k / 16] = static_cast<uint16_t>(status[k / 16] | (1u << (k % 16)));
      }
    }
    if (ascii) {
      *w++ = '\r';
      *w++ = '\n';
    } else {
      for (uint16_t word : status) w = PutLe16(w, word);
    }
    if (w >= limit && !flush()) return false;
    if (!progress.Step(p)) return false;
  }
  if (!flush()) return false;
  out.Flush();
  return !out.Failed() && progress.Done();
}

bool TCmtdGen::FileKonvertal() {
  const std::string conversionError = Tr("Conversion error!");
  FEredmeny = conversionError;
  try {
    Sorszamoz();
    if (FMdi.ZirCurves().Count() == 0) {
      FEredmeny = Tr("Channel count = 0!");
      return false;
    }
    if (!CsatornaTerv()) return false;
    if (!SorokTerv()) return false;
    TimeMultiplierSzamol();

    // The side file goes with the record: from the record's own (or the original's) side
    // file, so that what the program does not write survives. A combined file holds it as a
    // section of its own and writes over no side file.
    TCfgAdat2 rec(FCombined ? ChangeFileExt(FCfgFileName, ".CFG") : FCfgFileName,
                  FMdi.FajlNevOrig());
    rec.InfFile().Rename(FInfFileName, false);
    if (!FCombined) CheckInfWritable(rec);

    const double oldMultiplier = FMdi.TimeMultiplier();
    FMdi.SetTimeMultiplier(FMultiplier);
    TFileTransaction files;
    std::string error;
    auto fail = [&](const std::string& path, const std::string& reason) {
      FMdi.SetTimeMultiplier(oldMultiplier);
      FEredmeny = FormatMessageText(Tr("%s file write error!"), {path}) + "\n" + reason + "\n" +
                  Tr("Nothing was saved: the files that were there are unchanged.");
      return false;
    };
    auto cancelled = [&] {
      FMdi.SetTimeMultiplier(oldMultiplier);
      FEredmeny = Tr("Saving was cancelled. Nothing was saved.");
      return false;
    };
    std::optional<TCodePage> readIn;
    TCodePage cp;
    if (CodePageFromName(FMdi.Encoding(), cp)) readIn = cp;
    const std::string header = EncodeHeader(CfgSzoveg(), readIn);
    if (FCombined) {
      TOutFile* cff = files.Add(FCfgFileName, error);
      if (!cff) return fail(FCfgFileName, error);
      PutZavInf(rec.InfFile(), FMdi);
      PutCmtdInf(rec.InfFile(), FMdi);
      std::string inf = rec.InfFile().FileBytes();
      if (!inf.empty() && inf.back() != '\n') inf += "\r\n";
      cff->Write("--- file type: CFG ---\r\n");
      cff->Write(header);
      cff->Write("--- file type: INF ---\r\n");
      cff->Write(inf);
      // Nothing is known of the record that a header file would describe.
      cff->Write("--- file type: HDR ---\r\n");
      // A binary section says how many bytes it holds, so that a reader finds its end
      // without looking into the bytes.
      if (FDataType == TCmtdDataType::Ascii)
        cff->Write("--- file type: DAT ASCII ---\r\n");
      else
        cff->Write("--- file type: DAT BINARY: " +
                   std::to_string(static_cast<uint64_t>(FJelekDbSzama) * RecordSize()) +
                   " ---\r\n");
      if (!DatIr(*cff)) return cff->Failed() ? fail(FCfgFileName, cff->Error()) : cancelled();
    } else {
      TOutFile* cfg = files.Add(FCfgFileName, error);
      if (!cfg) return fail(FCfgFileName, error);
      TOutFile* dat = files.Add(FDatFileName, error);
      if (!dat) return fail(FDatFileName, error);
      TOutFile* inf = files.Add(FInfFileName, error);
      if (!inf) return fail(FInfFileName, error);

      cfg->Write(header);
      if (!DatIr(*dat)) return dat->Failed() ? fail(FDatFileName, dat->Error()) : cancelled();
      PutZavInf(rec.InfFile(), FMdi);
      PutCmtdInf(rec.InfFile(), FMdi);
      inf->Write(rec.InfFile().FileBytes());
    }
    error = files.Commit();
    if (!error.empty()) {
      const size_t colon = error.find(": ");
      return fail(error.substr(0, colon),
                  colon == std::string::npos ? error : error.substr(colon + 2));
    }
    FEredmeny = FormatMessageText(Tr("%s file saved successfully."), {FCfgFileName});
    if (!FUresCsatornak.empty()) {
      std::string names;
      for (const std::string& n : FUresCsatornak) names += (names.empty() ? "" : ", ") + n;
      FEredmeny += "\n" + FormatMessageText(Tr("Written without values (more than 10 s from "
                                               "the trigger): %s"),
                                            {names});
    }
    return true;
  } catch (const ExceptionW& e) {
    FEredmeny = e.what();
    return false;
  } catch (const std::exception&) {
    FEredmeny = conversionError;
    return false;
  }
}

}  // namespace tavlon
