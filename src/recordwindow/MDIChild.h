// The record window's model: one open record with all its curves, the strips that show them,
// the time scale and view position, the strip selection and the caption. The Qt window binds
// it; everything here runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curves/ZirCurves.h"
#include "records/CfgInfo.h"
#include "records/ChannelDefaults.h"
#include "records/LineFrek.h"
#include "records/RogzIdo.h"
#include "recordwindow/Marker.h"
#include "recordwindow/RecordLoad.h"
#include "recordwindow/XTengely.h"
#include "recordwindow/ZirGraph.h"

namespace tavlon {

// Horizontal resolutions in pixels per ms; settings, INF files and templates store an index.
inline constexpr std::array<double, 10> kZoomTable = {0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 50, 100};
inline constexpr int kVertScrollStep = 15;
inline constexpr int kHorzScrollStep = 8;
inline constexpr int kNamesMinWidth = 40;
inline constexpr int kNamesMaxWidth = 250;
inline constexpr int kNamesDesignWidth = 124;

// The settings a record window reads.
struct TRecordWindowSettings {
  int DefXFelbIx = 3;
  int32_t DefAnalogHigh = 100;
  TCanvasColor DefBackColor = 0xFFFFFF;
  bool FileNameInCaption = false;
  bool HideNotChanged = false;
  bool VisibleGrid = true;
  // The channels' default colours; their default height is always DefAnalogHigh.
  TChannelDefaults ChannelDefaults;
};

// What the main window shows about the markers of the active record window.
struct TMarkerReadout {
  std::string MPoz;  // the left marker's time, "12.5ms"; empty without a left marker
  std::string MKul;  // the interval in ms or as a phase angle; empty without both markers
  bool BalVan = false;
  bool JobbVan = false;
};

// The position entry of a marker, as far as it needs no dialog.
struct TMarkerPozKerdes {
  bool Van = false;            // the marker exists (else nothing is asked)
  std::string Figyelmeztetes;  // when not empty: show this warning and ask nothing
  std::string Cim;             // the input box's caption: the marker's name
  std::string Prompt;          // "Position (-100 - 15) [ms]:"
  std::string Alap;            // the current time as the default text
};

class TMDIChild {
  // Markers set the zooming flag while they move without taking a new time.
  friend class TMarker;

 public:
  explicit TMDIChild(const TRecordWindowSettings& settings = TRecordWindowSettings());
  ~TMDIChild();
  TMDIChild(const TMDIChild&) = delete;
  TMDIChild& operator=(const TMDIChild&) = delete;

  // Loads a COMTRADE record (.CFG or .CFF) into the empty window. An empty result on success,
  // else the reader's message (the window then stays empty).
  std::string CfgMegnyit(const std::string& name, const TProgressFn& progress = TProgressFn());
  // Takes over a record loaded elsewhere (CmtdRecordLoad on a worker) into the empty window and
  // finishes the load: limits, strips, zoom, view and markers.
  void Adopt(TLoadedRecord&& rec);

  // --- Layout -------------------------------------------------------------------------------
  // The curve area's client size, set by the view (also before loading).
  void SetCurveAreaSize(int width, int height);
  int CurveAreaWidth() const { return FCurveAreaWidth; }
  int CurveAreaHeight() const { return FCurveAreaHeight; }
  // The toolkit's largest scroll range; wider zoom steps are refused.
  void SetMaxScrollRange(int64_t range) { FMaxScrollRange = range; }

  void IdoHatarokSzamol();
  void IdoHatarBovit(const TZirCurve& curve, int& min, int& max) const;
  // true: builds the strips from the curves, then lays them out; false: lays out only.
  void SetCurves(bool letrehoz);
  void ConstantGraphsHide();
  // The first visible strip at ix or after it, else the nearest visible one before; -1.
  int LathatoGraphIx(int ix) const;

  const std::vector<std::unique_ptr<TZirGraph>>& ZirGraphs() const { return FZirGraphs; }
  TZirCurves& ZirCurves() { return FZirCurves; }
  const TZirCurves& ZirCurves() const { return FZirCurves; }
  int UtolsoLathGraphIx() const { return FUtolsoLathGraphIx; }
  // Width of every strip and of the horizontal scroll range.
  int64_t StripWidth() const;
  // Summed heights of the strips.
  int TotalHeight() const { return FTotalHeight; }

  // --- Time scale ---------------------------------------------------------------------------
  double XFelb() const { return FXFelb; }
  void SetXFelb(double r);
  int XFelbIx() const { return FXFelbIx; }
  // Jumps to a zoom index (a stored one, or the command line's); an index outside the table
  // or wider than the scroll range allows is refused.
  bool SetXFelbIx(int ix);
  bool SzethuzLehet() const;
  bool OsszenyomLehet() const { return FXFelbIx > 0; }
  void Szethuz();
  void Osszenyom();
  bool Zooming() const { return FZooming; }
  double PozToIdo(int64_t poz) const;
  int64_t IdoToPoz(double ido, int64_t ablakPoz) const;
  int MinRelIdo() const { return FMinRelIdo; }
  int MaxRelIdo() const { return FMaxRelIdo; }

  // --- Scrolling ----------------------------------------------------------------------------
  int64_t AblakPozicio() const { return FAblakPozicio; }
  // Moves the view like the scroll bar would: limited to 0..StripWidth - curve area width.
  void SetAblakPozicio(int64_t pos);
  int64_t HorzScrollMax() const;
  int VertPos() const { return FVertPos; }
  void SetVertPos(int pos);
  int VertRange() const { return FVertRange; }
  bool VertScrollVisible() const { return FVertRange > FCurveAreaHeight; }
  int VertScrollMax() const;
  // Top of the time axis in the view.
  int XTengelyTop() const;

  // --- Queries ------------------------------------------------------------------------------
  int AnalogDb() const;
  int AnalogGraphDb() const;
  TZirCurve* ElsoValosCurve() const;
  TZirCurve* GetZirCurveByID(int id, int& index) const;
  int MarkerHeight() const;
  int MarkerTop() const;

  // --- Markers (MDIChildMarkers.cpp) --------------------------------------------------------
  TBalMarker* BalMarker() const { return FBalMarker.get(); }
  TJobbMarker* JobbMarker() const { return FJobbMarker.get(); }
  // true: (re)creates the marker at view pixel poz; false: removes it, and the other marker
  // re-measures alone. Both refresh the read-out.
  void BalMarkerCreate(bool letrehoz, int64_t poz);
  void JobbMarkerCreate(bool letrehoz, int64_t poz);
  // Every box of both markers again at their unchanged times.
  void MarkersUpdate();
  // The other marker: the left one for the right marker, else the right one; null for null.
  TMarker* MasikMarker(const TMarker* marker) const;
  // The left marker if there is one, else the right one.
  TMarker* AktMarker() const;
  // Recomputes the main window's read-out texts and tells the view.
  void MPozCtrlsRefresh();
  const TMarkerReadout& MarkerReadout() const { return FMarkerReadout; }
  void SetOnMPozCtrlsRefresh(std::function<void()> fn) { FOnMPozCtrlsRefresh = std::move(fn); }
  // The measuring types of the two value rows.
  TMerTip GetMertip(int ix) const { return FMerTips[ix == 0 ? 0 : 1]; }
  void SetMertip(int ix, TMerTip v) { FMerTips[ix == 0 ? 0 : 1] = v; }
  bool IdoTartInMs() const { return FIdoTartInMs; }
  void SetIdoTartInMs(bool v);
  // The main window's "Two Values On Markers", mirrored into each window.
  bool KetMeres() const { return FKetMeres; }
  void SetKetMeres(bool v) { FKetMeres = v; }
  // The inputs of every measurement: the line period and the two marker times.
  TMeresKornyezet MeresKornyezet() const;
  // The boxes' text measure (the view's font); the boxes are re-measured.
  void SetTextMeasure(TTextMeasureFn fn);
  TTextExtent MeasureBoxText(const std::string& text) const;
  // A box's height: one text line and the border.
  int ValueLabelHeight() const;
  // The farthest right a dragged marker goes: the view's width less 10 px.
  int64_t MarkerLimit() const { return int64_t{FCurveAreaWidth} - kMarkerTav; }
  // The view reaction after a keyboard step of a marker (what a posted message did before).
  void MarkerLepesUtan();
  // One keyboard step of the left (bal) or right marker; nothing without that marker.
  void MarkerLeptetes(bool bal, bool balra);
  // Position entry: what to ask, then the typed text. MarkerPozValasz returns "" when the
  // marker moved, else the error text (nothing changed).
  TMarkerPozKerdes MarkerPozKerdes(bool bal) const;
  std::string MarkerPozValasz(bool bal, const std::string& text);
  // Puts the marker at a time (created when missing): the command line and the entry use it.
  void MarkerIdoBeallit(bool bal, double ido);
  // Re-lays out the strips and re-creates the markers at their pixels and times.
  void UpdateCurves();

  // Mouse in the curve area (x: view pixels). MarkerKeres finds the marker under the mouse.
  TMarker* MarkerKeres(int64_t x);
  TMarker* MarkerUnderMouse() const { return FMarkerUnderMouse; }
  bool MarkerDragged() const { return FMarkerDragged; }
  // Left button down: starts dragging the marker under the mouse; true when it did.
  bool SBoxCurveMouseDown(int64_t x);
  // True when a dragged marker moved.
  bool SBoxCurveMouseMove(int64_t x);
  void SBoxCurveMouseUp(int64_t x);
  // The curve area's hint while a marker is under the mouse: MPoz or MKul; else empty.
  std::string MarkerHint() const;
  // Paints the visible boxes and the marker lines; the canvas's origin is the curve area's
  // top-left corner.
  void PaintMarkers(TCanvas& canvas) const;
  // Where a box is painted: its place, or the other side of its marker when the view's edge
  // would cut it and it fits there.
  int64_t ValueLabelPaintLeft(const TMarker& marker, const TValueLabel& box) const;

  // --- Identity and caption -----------------------------------------------------------------
  const std::string& FajlNev() const { return FFileName; }
  const std::string& FajlNevOrig() const { return FFileNameOrig; }
  const std::string& AllomasNev() const { return FAllomasNev; }
  void SetAllomasNev(const std::string& v);
  const std::string& DevID() const { return FDevID; }
  void SetDevID(const std::string& v);
  const TRogzIdo& MintaIdo() const { return FMintaIdo; }
  const TLineFrek& LineFrek() const { return FLineFrek; }
  double TimeMultiplier() const { return FTimeMultiplier; }
  uint8_t FileTipSzerk() const { return FFileTipSzerk; }
  const std::string& TimeInfo() const { return FTimeInfo; }
  const std::string& TimeQuality() const { return FTimeQuality; }
  int EredetiJelDb() const { return FEredetiJelDb; }
  void SetEredetiJelDb(int v) { FEredetiJelDb = v; }
  int JelIDMax() const { return FJelIDMax; }
  void SetJelIDMax(int v) { FJelIDMax = v; }
  const std::string& Caption() const { return FCaption; }
  void RefreshCaption();

  // --- Selection ----------------------------------------------------------------------------
  int RowCount() const { return static_cast<int>(FZirGraphs.size()); }
  int CurrentRow() const { return FCurrentRow; }
  int FirstSel() const { return FSelTop; }
  int LastSel() const { return FSelBottom; }
  // The name column's selection as the grid changes it (click, shift-click); no rules run.
  void SetSelection(int top, int bottom, int current);
  int AktSelected() const;
  void SetAktSelected(int v);
  bool MultiSel() const;
  int Kiv2Ix() const { return FKiv2Ix; }
  void SetKiv2Ix(int v);
  TZirGraph* Kiv2Graph() const { return FKiv2Graph; }
  int NamePopupRow() const { return FNamePopupRow; }
  void SetNamePopupRow(int row) { FNamePopupRow = row; }
  // The second selection toggled at the strip menu's row; true when the current row or the
  // second selection changed since the last check (the left marker then re-measures).
  bool Kiv2Sel();
  // After a left click in the name column: a second selection inside the range goes. True
  // when the current row or the second selection changed since the last check; the left
  // marker then re-measures when a measuring type needs two curves.
  bool NameColumnClicked();

  // --- Name column --------------------------------------------------------------------------
  bool NevLathato() const { return FNevLathato; }
  void SetNevLathato(bool v) { FNevLathato = v; }
  int NamesWidth() const { return FNamesWidth; }
  // The width shown now: 0 while hidden.
  int NamesShownWidth() const { return FNevLathato ? FNamesWidth : 0; }
  // Accepts 40..250 px; false (and nothing changes) otherwise.
  bool SetNamesWidth(int width);

  const TRecordWindowSettings& Settings() const { return FSettings; }
  void SetSettings(const TRecordWindowSettings& s) { FSettings = s; }

  // Strip drawing parameters for the visible part of strip ix (view coordinates: x from 0 at
  // the left edge, y relative to the strip's top).
  TGraphPaintParams StripPaintParams(int ix) const;

  // Called after any change that the view must show (layout, scroll, zoom, caption).
  void SetOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

 private:
  void BetoltesBefejez(bool formatted, int zoomIx, double viewStart, double balIdo, double jobbIdo);
  void Changed() const {
    if (FOnChanged) FOnChanged();
  }
  int64_t AblakIgazit(double anchorIdo, int64_t anchorPixel) const;
  // After the view position moved: the markers move with the curves (their times stay).
  void VizszGorgetes(int64_t delta);
  // Re-creates the markers that exist at the given pixels and times (zoom, layout, loading).
  void MarkersRecreate(bool bal, double balIdo, int64_t balPoz, bool jobb, double jobbIdo,
                       int64_t jobbPoz);
  bool SelectionCheck();

  TRecordWindowSettings FSettings;
  std::string FFileName, FFileNameOrig;
  std::string FAllomasNev, FDevID;
  TRogzIdo FMintaIdo;
  std::string FTimeInfo, FTimeQuality;
  double FTimeMultiplier = 1.0;
  TLineFrek FLineFrek;
  uint8_t FFileTipSzerk = 0;
  bool FFormatted = false;
  int FEredetiJelDb = 0;
  int FJelIDMax = 0;
  std::string FCaption;

  TZirCurves FZirCurves;
  std::vector<std::unique_ptr<TZirGraph>> FZirGraphs;
  std::unique_ptr<TBalMarker> FBalMarker;
  std::unique_ptr<TJobbMarker> FJobbMarker;
  std::array<TMerTip, 2> FMerTips = {mtMinta, mtMinta};
  bool FIdoTartInMs = false;
  bool FKetMeres = false;
  TMarkerReadout FMarkerReadout;
  std::function<void()> FOnMPozCtrlsRefresh;
  TTextMeasureFn FTextMeasure;
  TMarker* FMarkerUnderMouse = nullptr;
  bool FMarkerDragged = false;
  int64_t FMarkerDragX = 0;

  double FXFelb = 1;
  int FXFelbIx = 3;
  int FMinRelIdo = -100, FMaxRelIdo = 500;
  int64_t FAblakPozicio = 0;
  bool FZooming = false;
  int FUtolsoLathGraphIx = -1;
  int FTotalHeight = 0;
  int FVertPos = 0, FVertRange = 0;
  int FCurveAreaWidth = 800, FCurveAreaHeight = 600;
  int64_t FMaxScrollRange = 2147483647;

  int FSelTop = -1, FSelBottom = -1, FCurrentRow = -1;
  int FKiv2Ix = -1;
  TZirGraph* FKiv2Graph = nullptr;
  int FOldRow = -1, FOldKiv2 = -1;
  int FNamePopupRow = -1;
  bool FNevLathato = true;
  int FNamesWidth = kNamesDesignWidth;

  std::function<void()> FOnChanged;
};

}  // namespace tavlon
