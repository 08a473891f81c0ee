/*
 * Holds one record window's state and keeps its time scale, strip layout, markers and selection in
 * step. A load first fills a TLoadedRecord and recomputes the derived curves. Only then does Adopt
 * copy the record's identity and curves in, and BetoltesBefejez set the time limits, strips, zoom
 * and markers, so a failed or cancelled load leaves the window untouched. Zoom and scroll changes
 * move the markers by the pixel delta the time scale reports, and each state change ends in
 * Changed(). Duplicate builds a copy through the same Adopt path and then restores the view state.
 */
#include "recordwindow/MDIChild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "records/RecordErrors.h"
#include "recordwindow/DerivedCurves.h"
#include "support/ExceptionW.h"
#include "support/StepCounts.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

TMDIChild::TMDIChild(const TRecordWindowSettings& settings)
    : FSettings(settings), FTimeScale(settings.DefXFelbIx) {}

TMDIChild::~TMDIChild() = default;

// --- Loading -----------------------------------------------------------------------------------

std::string TMDIChild::CfgMegnyit(const std::string& name, const TProgressFn& progress) {
  TLoadedRecord rec;
  const std::string message = CmtdRecordLoad(name, FSettings, progress, rec);
  // A non-empty message means the load failed, and the window is left as it was.
  if (!message.empty()) return message;
  // A cancel during the derived-curve pass discards the whole record and reports the cancelled
  // error.
  if (!RecomputeDerivedCurves(rec, FSettings, progress)) return HibaSzoveg(kErrCancelled);
  Adopt(std::move(rec));
  return message;
}

std::string TMDIChild::ZavMegnyit(const std::string& name, const TProgressFn& progress) {
  TLoadedRecord rec;
  const std::string message = ZavRecordLoad(name, FSettings, progress, rec);
  if (!message.empty()) return message;
  if (!RecomputeDerivedCurves(rec, FSettings, progress)) return HibaSzoveg(kErrCancelled);
  Adopt(std::move(rec));
  return message;
}

TFolytEredmeny TMDIChild::FolytMegnyit(const std::string& name, std::string& detail) {
  // The continuation goes straight into the window's own curves, not into a separate record.
  const TFolytEredmeny r =
      ZavFolytatas(name, FAllomasNev, FEredetiJelDb, FSettings, FZirCurves, TProgressFn(), detail);
  if (r == TFolytEredmeny::Ok) {
    // The time limits only grow with what was appended.
    int min = MinRelIdo(), max = MaxRelIdo();
    for (int i = 0; i < FZirCurves.Count(); ++i) IdoHatarBovit(FZirCurves.Items(i), min, max);
    FTimeScale.SetLimits(min, max);
    // false keeps the existing strips and selection and only lays them out again.
    SetCurves(false);
  }
  return r;
}

double TMDIChild::UsedFrequency() const {
  return WindowFrequency(FLineFrek.LineFrek(), FMeasuredFrequency, FSettings.MeasuredFrequency);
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
  FWarnings = std::move(rec.Warnings);
  FRevision = rec.Revision;
  FDataType = rec.DataType;
  FEncoding = rec.Encoding;
  FRoles = rec.Roles;
  FLineJson = rec.LineJson;
  FReverseCurrent = rec.ReverseCurrent;
  FMeasuredFrequency = rec.MeasuredFrequency;
  // Said once, with what the reader worked around: the file's frequency is not the signals'.
  if (UsedFrequency() != FLineFrek.LineFrek()) {
    char text[320];  // any double in "%.2f"
    std::snprintf(text, sizeof text, "%.2f", UsedFrequency());
    FWarnings.push_back(FormatMessageText(
        Tr("The record states %s Hz but its signals are at %s Hz; measurements use %s Hz."),
        {FLineFrek.LineFrekStr(), text, text}));
  }
  FCmtdInf = std::move(rec.CmtdInf);
  FOsszefuzott = rec.Osszefuzott;
  RefreshCaption();
  FZirCurves.BeginUpdate();
  FZirCurves.AdoptAll(*rec.Curves);
  FZirCurves.EndUpdate();
  // Must come after the curves are adopted, because it derives the time limits from their samples.
  BetoltesBefejez(rec.Formatted, rec.ZoomIx, rec.ViewStart, rec.BalIdo, rec.JobbIdo);
}

std::unique_ptr<TMDIChild> TMDIChild::Duplicate() const {
  auto copy = std::make_unique<TMDIChild>(FSettings);
  // The size is set before Adopt, so the fit-to-record check and WidestFitting see the real curve
  // area.
  copy->SetCurveAreaSize(CurveAreaWidth(), CurveAreaHeight());
  // The identity as a record being loaded hands it over; the curves and strips follow as an
  // undo puts them back.
  TLoadedRecord rec;
  rec.FileName = FFileName;
  rec.AllomasNev = FAllomasNev;
  rec.DevID = FDevID;
  rec.MintaIdo = FMintaIdo;
  rec.TimeInfo = FTimeInfo;
  rec.TimeQuality = FTimeQuality;
  rec.TimeMultiplier = FTimeMultiplier;
  rec.LineFrek.SetLineFrekStr(FLineFrek.LineFrekStr());
  rec.FileTipSzerk = FFileTipSzerk;
  rec.Revision = FRevision;
  rec.DataType = FDataType;
  rec.Encoding = FEncoding;
  rec.Roles = FRoles;
  rec.LineJson = FLineJson;
  rec.ReverseCurrent = FReverseCurrent;
  rec.MeasuredFrequency = FMeasuredFrequency;
  rec.EredetiJelDb = FEredetiJelDb;
  rec.JelIDMax = FJelIDMax;
  rec.CmtdInf = FCmtdInf;
  rec.Osszefuzott = FOsszefuzott;
  copy->Adopt(std::move(rec));
  // Set after Adopt, which overwrites these from rec. Copying the warnings also replaces a
  // frequency warning Adopt may have added again.
  copy->FFileNameOrig = FFileNameOrig;
  copy->FWarnings = FWarnings;
  copy->FFormatted = FFormatted;
  copy->FNevLathato = FNevLathato;
  copy->FNamesWidth = FNamesWidth;
  copy->Visszaallit(Allapot());
  // Zoom and position are set after the strips are restored, and the markers last, so they land at
  // their times in the final view.
  copy->SetXFelb(XFelb());
  copy->SetAblakPozicio(AblakPozicio());
  copy->FMarkers.SetMertip(0, GetMertip(0));
  copy->FMarkers.SetMertip(1, GetMertip(1));
  copy->FMarkers.SetKetMeres(KetMeres());
  if (const TMarker* right = JobbMarker()) copy->MarkerIdoBeallit(false, right->PozicioIdo());
  if (const TMarker* left = BalMarker()) copy->MarkerIdoBeallit(true, left->PozicioIdo());
  return copy;
}

void TMDIChild::BetoltesBefejez(bool formatted, int zoomIx, double viewStart, double balIdo,
                                double jobbIdo) {
  // Sentinel for a view start the stored format does not give.
  constexpr double kNincs = -1e10;
  IdoHatarokSzamol();
  SetCurves(true);
  FFormatted = formatted;
  // A stored index outside the table gives the settings' default; never wider than the
  // toolkit's scroll range can hold.
  int ix = formatted && TTimeScale::ValidZoomIx(zoomIx) ? zoomIx : FSettings.DefXFelbIx;
  if (!TTimeScale::ValidZoomIx(ix)) ix = TTimeScale::kDefaultZoomIx;
  ix = FTimeScale.WidestFitting(ix);
  FTimeScale.SetXFelbIx(ix);
  FTimeScale.SetAblakPozicio(0);
  // Markers are cleared before SetXFelb, so the zoom anchors on the view's left edge.
  FMarkers.Clear();
  SetXFelb(TTimeScale::ZoomAt(ix));
  // A short record that would fill less than a third of the view opens fitted to it (a
  // record with its own stored view keeps that).
  if (double first, last; !formatted && CurveAreaWidth() > 0 && SamplesSpan(first, last) &&
                          (last - first) * XFelb() < CurveAreaWidth() / 3.0)
    ZoomToFit();
  if (formatted) {
    // The stored start time is converted from position 0, and the result becomes the absolute
    // window position.
    if (viewStart != kNincs) SetAblakPozicio(IdoToPoz(viewStart, 0));
    const bool bal = MarkerVan(balIdo), jobb = MarkerVan(jobbIdo);
    const int64_t pos = AblakPozicio();
    // Markers are rebuilt only when at least one stored time is valid. Their pixels are relative
    // to the window position just set.
    if (bal || jobb)
      FMarkers.Recreate(bal, balIdo, bal ? IdoToPoz(balIdo, pos) : 0, jobb, jobbIdo,
                        jobb ? IdoToPoz(jobbIdo, pos) : 0);
  }
  Changed();
}

// --- Layout ------------------------------------------------------------------------------------

void TMDIChild::SetCurveAreaSize(int width, int height) {
  FTimeScale.SetViewWidth(width);
  FLayout.SetAreaHeight(height);
  SetCurves(false);
}

void TMDIChild::IdoHatarBovit(const TZirCurve& curve, int& min, int& max) const {
  // A curve with no samples leaves the limits as they are.
  if (curve.PointCount() == 0) return;
  TTimeScale::IdoHatarBovit(curve.X(0), curve.X(curve.PointCount() - 1), min, max);
}

void TMDIChild::IdoHatarokSzamol() {
  if (FZirCurves.Count() == 0) return;
  // These start values stay crossed (min > max) when no curve holds a sample.
  int min = std::numeric_limits<int>::max(), max = -std::numeric_limits<int>::max();
  for (int i = 0; i < FZirCurves.Count(); ++i) IdoHatarBovit(FZirCurves.Items(i), min, max);
  if (min > max) {
    // No curve holds a sample: the limits of an empty window.
    FTimeScale.SetLimits(-100, 500);
    return;
  }
  // A span of 100 or less is widened. For example, samples 0..50 give limits 0..600. int64_t keeps
  // max - min from overflowing.
  FTimeScale.SetLimits(min, int64_t{max} - min > 100 ? max : min + 600);
}

void TMDIChild::SetCurves(bool letrehoz) {
  if (letrehoz) {
    FLayout.Build(FZirCurves);
    ConstantGraphsHide();
    // The selection restarts at the first visible strip. With no strips, only the second choice is
    // cleared, to -1.
    if (FLayout.RowCount() > 0)
      FSelection.Reset(FLayout.LathatoGraphIx(0));
    else
      FSelection.SetKiv2Ix(-1);
  }
  FLayout.Layout(StripWidth());
  // The boxes sit at the bottoms of the strips.
  FMarkers.SetNagyitas();
  // Re-applies the current position after the relayout. A nonzero delta means the time scale moved
  // it, and the markers follow by the same pixels.
  const int64_t delta = FTimeScale.SetAblakPozicio(AblakPozicio());
  if (delta != 0) FMarkers.VizszGorgetes(delta);
  Changed();
}

// --- Time scale --------------------------------------------------------------------------------

void TMDIChild::SetXFelb(double r) {
  const TMarker* bal = BalMarker();
  const TMarker* jobb = JobbMarker();
  // The anchor stays on its screen column: the left marker, else the right one, else the
  // time at the view's left edge.
  double anchorIdo = PozToIdo(0);
  int64_t anchorPixel = 0;
  if (const TMarker* anchor = bal ? bal : jobb) {
    anchorIdo = anchor->PozicioIdo();
    anchorPixel = anchor->Pozicio();
  }
  SetXFelbAt(r, anchorIdo, anchorPixel);
}

void TMDIChild::SetXFelbAt(double r, double anchorIdo, int64_t anchorPixel) {
  FTimeScale.SetXFelb(r);
  // The strip width depends on the new scale, so it is set before the position is realigned.
  FLayout.SetWidth(StripWidth());
  FTimeScale.SetAblakPozicio(FTimeScale.AblakIgazit(anchorIdo, anchorPixel));
  // Markers are rebuilt from their times, since their pixels change with the scale.
  FMarkers.RecreateAtTimes();
  Changed();
}

bool TMDIChild::SetXFelbIx(int ix) {
  // A zoom level that does not fit is refused and nothing changes.
  if (!FTimeScale.Fits(ix)) return false;
  // FZooming is true only while this zoom step runs SetXFelb.
  FZooming = true;
  FTimeScale.SetXFelbIx(ix);
  SetXFelb(TTimeScale::ZoomAt(ix));
  FZooming = false;
  return true;
}

void TMDIChild::Szethuz() {
  if (SzethuzLehet()) SetXFelbIx(XFelbIx() + 1);
}

void TMDIChild::Osszenyom() {
  if (OsszenyomLehet()) SetXFelbIx(XFelbIx() - 1);
}

// --- Scrolling ---------------------------------------------------------------------------------

void TMDIChild::SetAblakPozicio(int64_t pos) {
  const int64_t delta = FTimeScale.SetAblakPozicio(pos);
  // An unchanged position moves nothing and reports no change.
  if (delta == 0) return;
  FMarkers.VizszGorgetes(delta);
  Changed();
}

void TMDIChild::SetVertPos(int pos) {
  if (FLayout.SetVertPos(pos)) Changed();
}

// --- Queries -----------------------------------------------------------------------------------

int TMDIChild::AnalogDb() const {
  int n = 0;
  for (int i = 0; i < FZirCurves.Count(); ++i)
    if (FZirCurves.Items(i).JelTip() == JelTip_valos) ++n;
  return n;
}

TZirCurve* TMDIChild::GetZirCurveByID(int id, int& index) const {
  for (int i = 0; i < FZirCurves.Count(); ++i) {
    if (FZirCurves.Items(i).JelID() == id) {
      // Counts the list slots visited: i + 1 on a hit, the whole count on a miss.
      CountSteps(TStep::ListSlot, static_cast<uint64_t>(i) + 1);
      index = i;
      return &FZirCurves.Items(i);
    }
  }
  CountSteps(TStep::ListSlot, static_cast<uint64_t>(FZirCurves.Count()));
  index = -1;
  return nullptr;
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
  // The station name is trimmed and always followed by a space, even when it is empty.
  std::string caption = Trim(FAllomasNev) + " ";
  if (!FDevID.empty()) caption += FDevID + " ";
  caption += RogzIdoSzoveg(FMintaIdo);
  if (FSettings.FileNameInCaption) caption += " " + FFileName;
  FCaption = caption;
  Changed();
}

// --- Name column -------------------------------------------------------------------------------

bool TMDIChild::SetNamesWidth(int width) {
  // A width outside the allowed range is refused without any change.
  if (width < kNamesMinWidth || width > kNamesMaxWidth) return false;
  FNamesWidth = width;
  Changed();
  return true;
}

TGraphPaintParams TMDIChild::StripPaintParams(int ix) const {
  // ix must be a valid strip index, because it is used here without a check.
  const TZirGraph& g = *ZirGraphs()[static_cast<size_t>(ix)];
  TGraphPaintParams p;
  // Coordinates are local to the strip, with the left and top at 0.
  p.L = 0;
  p.T = 0;
  p.R = CurveAreaWidth();
  p.B = g.Height;
  p.XRes = XFelb();
  p.MinIdo = PozToIdo(0);
  p.VisibleGrid = FSettings.VisibleGrid;
  p.BackColor = FSettings.DefBackColor;
  p.LastVisible = ix == UtolsoLathGraphIx();
  p.MinTime = MinRelIdo();
  p.MaxTime = MaxRelIdo();
  return p;
}

}  // namespace tavlon
