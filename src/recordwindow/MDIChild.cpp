#include "recordwindow/MDIChild.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "records/TextHelpers.h"

namespace tavlon {

namespace {
bool ValidZoomIx(int ix) {
  return ix >= 0 && ix < static_cast<int>(kZoomTable.size());
}
}  // namespace

TMDIChild::TMDIChild(const TRecordWindowSettings& settings) : FSettings(settings) {
  FXFelbIx = ValidZoomIx(settings.DefXFelbIx) ? settings.DefXFelbIx : 3;
  FXFelb = kZoomTable[static_cast<size_t>(FXFelbIx)];
}

TMDIChild::~TMDIChild() {
  // The markers first (their boxes name strips), then the strips let go of their curves
  // before the curves go.
  FMarkerUnderMouse = nullptr;
  FBalMarker.reset();
  FJobbMarker.reset();
  FKiv2Graph = nullptr;
  FZirGraphs.clear();
}

std::string TMDIChild::CfgMegnyit(const std::string& name, const TProgressFn& progress) {
  TLoadedRecord rec;
  const std::string message = CmtdRecordLoad(name, FSettings, progress, rec);
  if (message.empty()) Adopt(std::move(rec));
  return message;
}

void TMDIChild::Adopt(TLoadedRecord&& rec) {
  FFileName = rec.FileName;
  FFileNameOrig = rec.FileName;
  FMintaIdo = rec.MintaIdo;
  FTimeInfo = rec.TimeInfo;
  FTimeQuality = rec.TimeQuality;
  FAllomasNev = rec.AllomasNev;
  FDevID = rec.DevID;
  FTimeMultiplier = rec.TimeMultiplier;
  FFileTipSzerk = rec.FileTipSzerk;
  FLineFrek.SetLineFrekStr(rec.LineFrek.LineFrekStr());
  FEredetiJelDb = rec.EredetiJelDb;
  FJelIDMax = rec.JelIDMax;
  RefreshCaption();
  FZirCurves.BeginUpdate();
  while (rec.Curves->Count() > 0) FZirCurves.Adopt(rec.Curves->Extract(0));
  FZirCurves.EndUpdate();
  BetoltesBefejez(rec.Formatted, rec.ZoomIx, rec.ViewStart, rec.BalIdo, rec.JobbIdo);
}

void TMDIChild::BetoltesBefejez(bool formatted, int zoomIx, double viewStart, double balIdo,
                                double jobbIdo) {
  constexpr double kNincs = -1e10;
  IdoHatarokSzamol();
  SetCurves(true);
  FFormatted = formatted;
  // A stored index outside the table gives the settings' default.
  int ix = formatted && ValidZoomIx(zoomIx) ? zoomIx : FSettings.DefXFelbIx;
  if (!ValidZoomIx(ix)) ix = 3;
  // Never wider than the toolkit's scroll range can hold.
  while (ix > 0 && RoundHalfEven((FMaxRelIdo - FMinRelIdo) * kZoomTable[static_cast<size_t>(ix)]) >
                       static_cast<double>(FMaxScrollRange))
    --ix;
  FXFelbIx = ix;
  FAblakPozicio = 0;
  FMarkerUnderMouse = nullptr;
  FMarkerDragged = false;
  FBalMarker.reset();
  FJobbMarker.reset();
  SetXFelb(kZoomTable[static_cast<size_t>(ix)]);
  if (formatted) {
    if (viewStart != kNincs) SetAblakPozicio(IdoToPoz(viewStart, 0));
    const bool bal = MarkerVan(balIdo), jobb = MarkerVan(jobbIdo);
    if (bal || jobb)
      MarkersRecreate(bal, balIdo, bal ? IdoToPoz(balIdo, FAblakPozicio) : 0, jobb, jobbIdo,
                      jobb ? IdoToPoz(jobbIdo, FAblakPozicio) : 0);
  }
  Changed();
}

// --- Layout ------------------------------------------------------------------------------------

void TMDIChild::SetCurveAreaSize(int width, int height) {
  FCurveAreaWidth = std::max(0, width);
  FCurveAreaHeight = std::max(0, height);
  SetCurves(false);
}

void TMDIChild::IdoHatarBovit(const TZirCurve& curve, int& min, int& max) const {
  if (curve.PointCount() == 0) return;
  const double first = curve.X(0), last = curve.X(curve.PointCount() - 1);
  if (std::isfinite(first) && first < min)
    min = static_cast<int>(std::clamp(std::floor(first / 100) * 100, -2.0e9, 2.0e9));
  if (std::isfinite(last) && last > max)
    max = static_cast<int>(std::clamp(std::ceil(last / 100) * 100, -2.0e9, 2.0e9));
}

void TMDIChild::IdoHatarokSzamol() {
  if (FZirCurves.Count() == 0) return;
  int min = std::numeric_limits<int>::max(), max = -std::numeric_limits<int>::max();
  for (int i = 0; i < FZirCurves.Count(); ++i) IdoHatarBovit(FZirCurves.Items(i), min, max);
  if (min > max) {
    // No curve holds a sample: the limits of an empty window.
    FMinRelIdo = -100;
    FMaxRelIdo = 500;
    return;
  }
  FMinRelIdo = min;
  FMaxRelIdo = int64_t{max} - min > 100 ? max : min + 600;
}

void TMDIChild::ConstantGraphsHide() {
  for (auto& g : FZirGraphs)
    if (g->Lathato() && !g->CanVisible(FSettings.HideNotChanged)) g->SetLathato(false);
}

int TMDIChild::LathatoGraphIx(int ix) const {
  const int n = static_cast<int>(FZirGraphs.size());
  for (int i = std::max(ix, 0); i < n; ++i)
    if (FZirGraphs[static_cast<size_t>(i)]->Lathato()) return i;
  for (int i = std::min(ix, n) - 1; i >= 0; --i)
    if (FZirGraphs[static_cast<size_t>(i)]->Lathato()) return i;
  return -1;
}

int64_t TMDIChild::StripWidth() const {
  return static_cast<int64_t>(RoundHalfEven((FMaxRelIdo - FMinRelIdo) * FXFelb));
}

void TMDIChild::SetCurves(bool letrehoz) {
  if (letrehoz) {
    FKiv2Ix = -1;
    FKiv2Graph = nullptr;
    FZirGraphs.clear();
    for (int i = 0; i < FZirCurves.Count(); ++i) {
      TZirCurve* curve = &FZirCurves.Items(i);
      if (i > 0 && curve->ElozoGorben() && !FZirGraphs.empty() &&
          FZirGraphs.back()->CurveCount() < 3)
        FZirGraphs.back()->AddCurve(curve);
      else
        FZirGraphs.push_back(std::make_unique<TZirGraph>(curve));
    }
    ConstantGraphsHide();
    if (!FZirGraphs.empty()) {
      const int row = LathatoGraphIx(0);
      FCurrentRow = FSelTop = FSelBottom = row;
      FOldRow = row;
    }
  }
  const int64_t w = StripWidth();
  int y = 0;
  FUtolsoLathGraphIx = -1;
  for (size_t i = 0; i < FZirGraphs.size(); ++i) {
    TZirGraph& g = *FZirGraphs[i];
    g.Top = y;
    g.Height = g.Magassag();
    g.Width = w;
    y += g.Height;
    if (g.Lathato()) FUtolsoLathGraphIx = static_cast<int>(i);
  }
  FTotalHeight = y;
  // The boxes sit at the bottoms of the strips.
  if (FBalMarker) FBalMarker->SetNagyitas();
  if (FJobbMarker) FJobbMarker->SetNagyitas();
  FVertRange = FCurveAreaHeight >= y + kXTengelyHeight ? y : y + kXTengelyHeight;
  FVertPos = std::clamp(FVertPos, 0, VertScrollMax());
  const int64_t pos = std::clamp<int64_t>(FAblakPozicio, 0, HorzScrollMax());
  if (pos != FAblakPozicio) {
    const int64_t delta = pos - FAblakPozicio;
    FAblakPozicio = pos;
    VizszGorgetes(delta);
  }
  Changed();
}

// --- Time scale --------------------------------------------------------------------------------

double TMDIChild::PozToIdo(int64_t poz) const {
  return RoundHalfEven((static_cast<double>(poz + FAblakPozicio) / FXFelb + FMinRelIdo) * 1000) /
         1000;
}

int64_t TMDIChild::IdoToPoz(double ido, int64_t ablakPoz) const {
  const double p = RoundHalfEven((ido - FMinRelIdo) * FXFelb);
  // Far outside the record a marker or view time still gives a usable pixel.
  const double limit = 4.0e15;
  return static_cast<int64_t>(std::clamp(p, -limit, limit)) - ablakPoz;
}

int64_t TMDIChild::AblakIgazit(double anchorIdo, int64_t anchorPixel) const {
  const int64_t m = StripWidth() - FCurveAreaWidth;
  if (m <= 0) return 0;
  return std::clamp<int64_t>(IdoToPoz(anchorIdo, 0) - anchorPixel, 0, m);
}

void TMDIChild::SetXFelb(double r) {
  const double t0 = PozToIdo(0);
  FXFelb = r;
  for (auto& g : FZirGraphs) g->Width = StripWidth();
  const bool bal = FBalMarker != nullptr, jobb = FJobbMarker != nullptr;
  const double balIdo = bal ? FBalMarker->PozicioIdo() : 0;
  const double jobbIdo = jobb ? FJobbMarker->PozicioIdo() : 0;
  // The anchor stays on its screen column: the left marker, else the right one, else the
  // time at the view's left edge.
  double anchorIdo = t0;
  int64_t anchorPixel = 0;
  if (bal) {
    anchorIdo = balIdo;
    anchorPixel = FBalMarker->Pozicio();
  } else if (jobb) {
    anchorIdo = jobbIdo;
    anchorPixel = FJobbMarker->Pozicio();
  }
  FAblakPozicio = AblakIgazit(anchorIdo, anchorPixel);
  if (bal || jobb)
    MarkersRecreate(bal, balIdo, bal ? IdoToPoz(balIdo, FAblakPozicio) : 0, jobb, jobbIdo,
                    jobb ? IdoToPoz(jobbIdo, FAblakPozicio) : 0);
  Changed();
}

bool TMDIChild::SetXFelbIx(int ix) {
  if (!ValidZoomIx(ix) ||
      RoundHalfEven((FMaxRelIdo - FMinRelIdo) * kZoomTable[static_cast<size_t>(ix)]) >
          static_cast<double>(FMaxScrollRange))
    return false;
  FZooming = true;
  FXFelbIx = ix;
  SetXFelb(kZoomTable[static_cast<size_t>(ix)]);
  FZooming = false;
  return true;
}

bool TMDIChild::SzethuzLehet() const {
  if (FXFelbIx >= static_cast<int>(kZoomTable.size()) - 1) return false;
  const double next = kZoomTable[static_cast<size_t>(FXFelbIx + 1)];
  return RoundHalfEven((FMaxRelIdo - FMinRelIdo) * next) <= static_cast<double>(FMaxScrollRange);
}

void TMDIChild::Szethuz() {
  if (!SzethuzLehet()) return;
  FZooming = true;
  ++FXFelbIx;
  SetXFelb(kZoomTable[static_cast<size_t>(FXFelbIx)]);
  FZooming = false;
}

void TMDIChild::Osszenyom() {
  if (!OsszenyomLehet()) return;
  FZooming = true;
  --FXFelbIx;
  SetXFelb(kZoomTable[static_cast<size_t>(FXFelbIx)]);
  FZooming = false;
}

// --- Scrolling ---------------------------------------------------------------------------------

int64_t TMDIChild::HorzScrollMax() const {
  return std::max<int64_t>(0, StripWidth() - FCurveAreaWidth);
}

void TMDIChild::SetAblakPozicio(int64_t pos) {
  const int64_t clamped = std::clamp<int64_t>(pos, 0, HorzScrollMax());
  if (clamped == FAblakPozicio) return;
  const int64_t delta = clamped - FAblakPozicio;
  FAblakPozicio = clamped;
  VizszGorgetes(delta);
  Changed();
}

int TMDIChild::VertScrollMax() const {
  return std::max(0, FVertRange - FCurveAreaHeight);
}

void TMDIChild::SetVertPos(int pos) {
  const int clamped = VertScrollVisible() ? std::clamp(pos, 0, VertScrollMax()) : 0;
  if (clamped == FVertPos) return;
  FVertPos = clamped;
  Changed();
}

int TMDIChild::XTengelyTop() const {
  return FCurveAreaHeight - kXTengelyHeight;
}

// --- Queries -----------------------------------------------------------------------------------

int TMDIChild::AnalogDb() const {
  int n = 0;
  for (int i = 0; i < FZirCurves.Count(); ++i)
    if (FZirCurves.Items(i).JelTip() == JelTip_valos) ++n;
  return n;
}

int TMDIChild::AnalogGraphDb() const {
  int n = 0;
  for (const auto& g : FZirGraphs)
    if (g->Lathato() && g->IsAnalog()) ++n;
  return n;
}

TZirCurve* TMDIChild::ElsoValosCurve() const {
  TZirCurve* result = nullptr;
  for (const auto& g : FZirGraphs) {
    for (int i = 0; i < g->CurveCount(); ++i) {
      if (g->ZirCurve(i)->JelTip() == JelTip_valos) {
        result = g->ZirCurve(i);
        break;
      }
    }
  }
  return result;
}

TZirCurve* TMDIChild::GetZirCurveByID(int id, int& index) const {
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    if (FZirCurves.Items(i).JelID() == id) {
      index = i;
      return &FZirCurves.Items(i);
    }
  }
  index = -1;
  return nullptr;
}

int TMDIChild::MarkerHeight() const {
  return VertScrollVisible() ? FVertRange : FCurveAreaHeight;
}

int TMDIChild::MarkerTop() const {
  return VertScrollVisible() ? -FVertPos : 0;
}

// --- Identity and caption ----------------------------------------------------------------------

void TMDIChild::SetAllomasNev(const std::string& v) {
  FAllomasNev = v;
  RefreshCaption();
}

void TMDIChild::SetDevID(const std::string& v) {
  FDevID = v;
  RefreshCaption();
}

void TMDIChild::RefreshCaption() {
  std::string caption = Trim(FAllomasNev) + " ";
  if (!FDevID.empty()) caption += FDevID + " ";
  caption += RogzIdoSzoveg(FMintaIdo.Ev, FMintaIdo.Ho, FMintaIdo.Nap, FMintaIdo.Ora, FMintaIdo.Perc,
                           FMintaIdo.Mp, FMintaIdo.Mp1000);
  if (FSettings.FileNameInCaption) caption += " " + FFileName;
  FCaption = caption;
  Changed();
}

// --- Selection ---------------------------------------------------------------------------------

void TMDIChild::SetSelection(int top, int bottom, int current) {
  const int n = RowCount();
  if (n == 0) {
    FSelTop = FSelBottom = FCurrentRow = -1;
    return;
  }
  FSelTop = std::clamp(std::min(top, bottom), 0, n - 1);
  FSelBottom = std::clamp(std::max(top, bottom), 0, n - 1);
  FCurrentRow = std::clamp(current, 0, n - 1);
  Changed();
}

int TMDIChild::AktSelected() const {
  if (FZirGraphs.empty() || FSelTop < 0) return -1;
  for (int r = FSelTop; r <= FSelBottom && r < RowCount(); ++r)
    if (FZirGraphs[static_cast<size_t>(r)]->Lathato()) return r;
  return -1;
}

void TMDIChild::SetAktSelected(int v) {
  const int row = RowCount() == 0 ? -1 : (v == -1 ? 0 : std::clamp(v, 0, RowCount() - 1));
  FCurrentRow = FSelTop = FSelBottom = row;
  if (v == FKiv2Ix) {
    FKiv2Ix = -1;
    FKiv2Graph = nullptr;
  }
  Changed();
}

bool TMDIChild::MultiSel() const {
  if (FSelTop < 0) return false;
  int n = 0;
  for (int r = FSelTop; r <= FSelBottom && r < RowCount(); ++r)
    if (FZirGraphs[static_cast<size_t>(r)]->Lathato()) ++n;
  return n >= 2;
}

void TMDIChild::SetKiv2Ix(int v) {
  if (v >= RowCount()) v = -1;
  if (FSelTop == v && FSelBottom == v) {
    FKiv2Ix = -1;
  } else {
    if (v >= 0 && v >= FSelTop && v <= FSelBottom) {
      if (v == FSelTop)
        FSelTop = v + 1;
      else
        FSelBottom = v - 1;
      if (FCurrentRow < FSelTop || FCurrentRow > FSelBottom) FCurrentRow = FSelTop;
    }
    FKiv2Ix = v;
  }
  FKiv2Graph = FKiv2Ix >= 0 ? FZirGraphs[static_cast<size_t>(FKiv2Ix)].get() : nullptr;
  Changed();
}

bool TMDIChild::SelectionCheck() {
  const bool changed = FCurrentRow != FOldRow || FKiv2Ix != FOldKiv2;
  FOldRow = FCurrentRow;
  FOldKiv2 = FKiv2Ix;
  return changed;
}

bool TMDIChild::Kiv2Sel() {
  const int v = FNamePopupRow == FKiv2Ix ? -1 : FNamePopupRow;
  SetKiv2Ix(v);
  FNamePopupRow = -1;
  const bool changed = SelectionCheck();
  if (changed && FBalMarker) FBalMarker->SetPozicio2(FBalMarker->Pozicio());
  return changed;
}

bool TMDIChild::NameColumnClicked() {
  if (FKiv2Ix >= 0 && FKiv2Ix >= FSelTop && FKiv2Ix <= FSelBottom) {
    FKiv2Ix = -1;
    FKiv2Graph = nullptr;
  }
  const bool changed = SelectionCheck();
  // The two-curve values follow the selection.
  if (changed && FBalMarker && (KetGorbesMerTip(FMerTips[0]) || KetGorbesMerTip(FMerTips[1])))
    FBalMarker->SetPozicio2(FBalMarker->Pozicio());
  Changed();
  return changed;
}

bool TMDIChild::SetNamesWidth(int width) {
  if (width < kNamesMinWidth || width > kNamesMaxWidth) return false;
  FNamesWidth = width;
  Changed();
  return true;
}

TGraphPaintParams TMDIChild::StripPaintParams(int ix) const {
  const TZirGraph& g = *FZirGraphs[static_cast<size_t>(ix)];
  TGraphPaintParams p;
  p.L = 0;
  p.T = 0;
  p.R = FCurveAreaWidth;
  p.B = g.Height;
  p.XRes = FXFelb;
  p.MinIdo = PozToIdo(0);
  p.VisibleGrid = FSettings.VisibleGrid;
  p.BackColor = FSettings.DefBackColor;
  p.LastVisible = ix == FUtolsoLathGraphIx;
  return p;
}

}  // namespace tavlon
