// The record window's model: one open record with all its curves and its identity, put
// together from parts with one job each — the time scale, the strip layout, the strip selection
// and the markers. It keeps the window's operations by their names and hands each to its part;
// it tells the view after every change. The Qt window binds it; everything here runs without a
// display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curves/ZirCurves.h"
#include "records/LineFrek.h"
#include "records/RogzIdo.h"
#include "recordwindow/CurveClipboard.h"
#include "recordwindow/InfFormat.h"
#include "recordwindow/MarkerHost.h"
#include "recordwindow/MarkerPair.h"
#include "recordwindow/RecordLoad.h"
#include "recordwindow/RecordSave.h"
#include "recordwindow/RecordWindowSettings.h"
#include "recordwindow/StripLayout.h"
#include "recordwindow/StripSelection.h"
#include "recordwindow/TimeScale.h"
#include "recordwindow/ZavFile.h"

namespace tavlon {

class TKxInfFileW;

class TMDIChild : public TMarkerHost {
 public:
  explicit TMDIChild(const TRecordWindowSettings& settings = TRecordWindowSettings());
  ~TMDIChild() override;
  TMDIChild(const TMDIChild&) = delete;
  TMDIChild& operator=(const TMDIChild&) = delete;

  // The parts.
  const TTimeScale& TimeScale() const { return FTimeScale; }
  const TStripLayout& Layout() const { return FLayout; }
  const TStripSelection& Selection() const { return FSelection; }
  const TMarkerPair& Markers() const { return FMarkers; }

  // --- Loading (MDIChild.cpp) -----------------------------------------------------------------
  // Loads a COMTRADE record (.CFG or .CFF) into the empty window. An empty result on success,
  // else the reader's message (the window then stays empty).
  std::string CfgMegnyit(const std::string& name, const TProgressFn& progress = TProgressFn());
  // Reads a legacy ZAV file into the empty window; "" or why it failed.
  std::string ZavMegnyit(const std::string& name, const TProgressFn& progress = TProgressFn());
  // Appends a continuation file to the window's curves (all or nothing).
  TFolytEredmeny FolytMegnyit(const std::string& name, std::string& detail);
  // Joined from continuation files: a ZAV save under the record's own name removes them.
  bool Osszefuzott() const { return FOsszefuzott; }
  void SetOsszefuzott(bool v) { FOsszefuzott = v; }
  // Takes over a record loaded elsewhere (CmtdRecordLoad on a worker) into the empty window and
  // finishes the load: limits, strips, zoom, view and markers.
  void Adopt(TLoadedRecord&& rec);

  // A window of its own over the record as this one holds it now: its identity, curves
  // (sharing their samples until one changes), strips, names column, zoom, view and markers.
  // Work that changes the view (a report laid out on pages) runs on it while this window stays
  // as the user left it.
  std::unique_ptr<TMDIChild> Duplicate() const;

  // --- Layout ---------------------------------------------------------------------------------
  // The curve area's client size, set by the view (also before loading).
  void SetCurveAreaSize(int width, int height);
  int CurveAreaWidth() const override { return FTimeScale.ViewWidth(); }
  int CurveAreaHeight() const { return FLayout.AreaHeight(); }
  // The toolkit's largest scroll range; wider zoom steps are refused.
  void SetMaxScrollRange(int64_t range) { FTimeScale.SetMaxScrollRange(range); }
  // The time limits in whole 100 ms around every curve's samples.
  void IdoHatarokSzamol();
  void IdoHatarBovit(const TZirCurve& curve, int& min, int& max) const;
  // true: builds the strips from the curves, then lays them out; false: lays out only.
  void SetCurves(bool letrehoz);
  void ConstantGraphsHide() { FLayout.ConstantGraphsHide(FSettings.HideNotChanged); }
  int LathatoGraphIx(int ix) const { return FLayout.LathatoGraphIx(ix); }
  const std::vector<std::unique_ptr<TZirGraph>>& ZirGraphs() const override {
    return FLayout.ZirGraphs();
  }
  TZirCurves& ZirCurves() { return FZirCurves; }
  const TZirCurves& ZirCurves() const { return FZirCurves; }
  int UtolsoLathGraphIx() const { return FLayout.UtolsoLathGraphIx(); }
  int64_t StripWidth() const { return FTimeScale.StripWidth(); }
  int TotalHeight() const { return FLayout.TotalHeight(); }
  // The strip that shows a curve, null when none does.
  TZirGraph* GraphOf(const TZirCurve* curve) const { return FLayout.GraphOf(curve); }

  // --- Time scale -----------------------------------------------------------------------------
  double XFelb() const { return FTimeScale.XFelb(); }
  // A resolution in px/ms, anchored at the left marker, else the right one, else the view's
  // left edge; the markers keep their times.
  void SetXFelb(double r);
  int XFelbIx() const { return FTimeScale.XFelbIx(); }
  // Jumps to a zoom index (a stored one, or the command line's); an index outside the table
  // or wider than the scroll range allows is refused.
  bool SetXFelbIx(int ix);
  bool SzethuzLehet() const { return FTimeScale.SzethuzLehet(); }
  bool OsszenyomLehet() const { return FTimeScale.OsszenyomLehet(); }
  void Szethuz();
  void Osszenyom();
  bool Zooming() const override { return FZooming; }
  void SetZooming(bool zooming) override { FZooming = zooming; }
  double PozToIdo(int64_t poz) const override { return FTimeScale.PozToIdo(poz); }
  int64_t IdoToPoz(double ido, int64_t ablakPoz) const override {
    return FTimeScale.IdoToPoz(ido, ablakPoz);
  }
  int MinRelIdo() const override { return FTimeScale.MinRelIdo(); }
  int MaxRelIdo() const override { return FTimeScale.MaxRelIdo(); }

  // --- Navigation (MDIChildNavigation.cpp) ---------------------------------------------------
  // The whole record (its samples) in the view: the finest zoom at which it fits, from its
  // first sample.
  // The first and the last sample time of all curves; false without a sample.
  bool SamplesSpan(double& first, double& last) const;
  void ZoomToFit();
  // The span between the two markers in the middle of the view, at the finest zoom that shows
  // it with a margin; false without both markers.
  bool ZoomToMarkers();
  // The span between two times, as ZoomToMarkers does (a rubber band on the time axis); false
  // for a span of nothing.
  bool ZoomToSpan(double t1, double t2);
  // One zoom step in or out with the time at view pixel `pixel` kept there; false at the end
  // of the steps.
  bool ZoomAround(bool in, int64_t pixel);
  void GoToStart() { SetAblakPozicio(0); }
  void GoToEnd() { SetAblakPozicio(HorzScrollMax()); }
  // Time 0 in the middle of the view.
  void GoToTrigger();
  // The selected strips' scales from their curves' own data range (not rounded); false
  // without an analog curve with valid samples among them.
  bool FitScaleToData();
  // The selected strips a step taller (or lower); false when none changed.
  bool ChangeStripHeight(bool taller);

  // --- Scrolling ------------------------------------------------------------------------------
  int64_t AblakPozicio() const override { return FTimeScale.AblakPozicio(); }
  // Moves the view like the scroll bar would: limited to 0..StripWidth - curve area width; the
  // markers keep their times.
  void SetAblakPozicio(int64_t pos) override;
  int64_t HorzScrollMax() const override { return FTimeScale.HorzScrollMax(); }
  int VertPos() const { return FLayout.VertPos(); }
  void SetVertPos(int pos);
  int VertRange() const { return FLayout.VertRange(); }
  bool VertScrollVisible() const { return FLayout.VertScrollVisible(); }
  int VertScrollMax() const { return FLayout.VertScrollMax(); }
  int XTengelyTop() const { return FLayout.XTengelyTop(); }

  // --- Queries --------------------------------------------------------------------------------
  int AnalogDb() const;
  int AnalogGraphDb() const { return FLayout.AnalogGraphDb(); }
  TZirCurve* ElsoValosCurve() const override { return FLayout.ElsoValosCurve(); }
  TZirCurve* GetZirCurveByID(int id, int& index) const;
  int MarkerHeight() const override { return FLayout.MarkerHeight(); }
  int MarkerTop() const override { return FLayout.MarkerTop(); }

  // --- Markers (MDIChildMarkers.cpp) ----------------------------------------------------------
  TBalMarker* BalMarker() const override { return FMarkers.BalMarker(); }
  TJobbMarker* JobbMarker() const override { return FMarkers.JobbMarker(); }
  // true: (re)creates the marker at view pixel poz; false: removes it, and the other marker
  // re-measures alone. Both refresh the read-out.
  void BalMarkerCreate(bool letrehoz, int64_t poz);
  void JobbMarkerCreate(bool letrehoz, int64_t poz);
  // Every box of both markers again at their unchanged times.
  void MarkersUpdate();
  TMarker* MasikMarker(const TMarker* marker) const override {
    return FMarkers.MasikMarker(marker);
  }
  TMarker* AktMarker() const { return FMarkers.AktMarker(); }
  // Recomputes the main window's read-out texts and tells the view.
  void MPozCtrlsRefresh() override { FMarkers.MPozCtrlsRefresh(FLineFrek.EgyPeriodus()); }
  const TMarkerReadout& MarkerReadout() const { return FMarkers.MarkerReadout(); }
  void SetOnMPozCtrlsRefresh(std::function<void()> fn) {
    FMarkers.SetOnMPozCtrlsRefresh(std::move(fn));
  }
  // The measuring types of the two value rows.
  TMerTip GetMertip(int ix) const override { return FMarkers.GetMertip(ix); }
  void SetMertip(int ix, TMerTip v) { FMarkers.SetMertip(ix, v); }
  bool IdoTartInMs() const { return FMarkers.IdoTartInMs(); }
  void SetIdoTartInMs(bool v);
  // The main window's "Two Values On Markers", mirrored into each window.
  bool KetMeres() const override { return FMarkers.KetMeres(); }
  void SetKetMeres(bool v) { FMarkers.SetKetMeres(v); }
  // The inputs of every measurement: the line period and the two marker times.
  TMeresKornyezet MeresKornyezet() const override;
  // The boxes' text measure (the view's font); the boxes are re-measured.
  void SetTextMeasure(TTextMeasureFn fn);
  TTextExtent MeasureBoxText(const std::string& text) const override {
    return FMarkers.MeasureBoxText(text);
  }
  // A box's height: one text line and the border.
  int ValueLabelHeight() const override { return FMarkers.ValueLabelHeight(); }
  TCanvasColor BoxBackColor() const override { return FSettings.DefBackColor; }
  // The farthest right a dragged marker goes: the view's width less 10 px.
  int64_t MarkerLimit() const override { return int64_t{CurveAreaWidth()} - kMarkerTav; }
  int64_t DataEndPixel() const override;
  // The view reaction after a keyboard step of a marker (what a posted message did before).
  void MarkerLepesUtan() override;
  // One keyboard step of the left (bal) or right marker; nothing without that marker.
  void MarkerLeptetes(bool bal, bool balra);
  // Position entry: what to ask, then the typed text. MarkerPozValasz returns "" when the
  // marker moved, else the error text (nothing changed).
  TMarkerPozKerdes MarkerPozKerdes(bool bal) const { return FMarkers.PozKerdes(bal); }
  std::string MarkerPozValasz(bool bal, const std::string& text);
  // Puts the marker at a time (created when missing): the command line and the entry use it.
  void MarkerIdoBeallit(bool bal, double ido);
  // Re-lays out the strips and re-creates the markers at their pixels and times.
  void UpdateCurves();

  // Mouse in the curve area (x: view pixels). MarkerKeres finds the marker under the mouse.
  TMarker* MarkerKeres(int64_t x) { return FMarkers.MarkerKeres(x); }
  TMarker* MarkerUnderMouse() const { return FMarkers.MarkerUnderMouse(); }
  bool MarkerDragged() const { return FMarkers.MarkerDragged(); }
  // Left button down: starts dragging the marker under the mouse; true when it did.
  bool SBoxCurveMouseDown(int64_t x) { return FMarkers.MouseDown(x); }
  // True when a dragged marker moved.
  bool SBoxCurveMouseMove(int64_t x);
  void SBoxCurveMouseUp(int64_t x) { FMarkers.MouseUp(x); }
  // The curve area's hint while a marker is under the mouse: MPoz or MKul; else empty.
  std::string MarkerHint() const { return FMarkers.MarkerHint(); }
  // Paints the visible boxes and the marker lines; the canvas's origin is the curve area's
  // top-left corner.
  void PaintMarkers(TCanvas& canvas) const { FMarkers.Paint(canvas, VertPos(), CurveAreaHeight()); }
  int64_t ValueLabelPaintLeft(const TMarker& marker, const TValueLabel& box) const {
    return FMarkers.ValueLabelPaintLeft(marker, box);
  }

  // --- Identity and caption -------------------------------------------------------------------
  // --- Calculated curves and scales (MDIChildCalc.cpp) -----------------------------------------
  // A new curve computed from the descriptor, appended to the collection (not yet in a strip);
  // null when it cannot be made (no operation, a missing source, a result that is no number).
  TZirCurve* KepzettGorbeKeszit(const TKepzesLeiro& d);
  // The same, named, with the next identifier, in a strip of its own after the first selected
  // row (at the end without a selection, or with atEnd), which becomes the selection.
  TZirCurve* KepzettGorbe(const TKepzesLeiro& d, const std::string& name, const std::string& units,
                          bool atEnd = false);
  // Curves made apart (derived curves) put into the window, each with the next identifier, a
  // name no other curve has, and a strip of its own after the first selected row (at the end
  // without a selection); the new strips become the selection. Returns them in order.
  std::vector<TZirCurve*> InsertCurves(std::vector<std::unique_ptr<TZirCurve>> curves);
  // Every analog curve takes the symmetric scale of the widest scale among the curves of its
  // units.
  void SameMinMax();

  // --- Format templates (MDIChildTemplate.cpp) ------------------------------------------------
  // Writes the window's display format as a template file; "" or the message to show.
  std::string SaveTemplate(const std::string& name) const;
  // "" when the template may be applied to this window, else the message to show.
  std::string InfFileCheck(const std::string& name) const;
  // Applies a template that passed the check: the template's curves in its order, grouping and
  // format, its calculated curves computed, the rest removed, its zoom, view and markers.
  // False when an error stopped it; the window is then as it was before.
  bool ZasBeolvFromIni(const std::string& name);
  // What the last template applied left out and why (derived curves that did not fit the
  // record), for the user.
  const std::vector<std::string>& TemplateNotes() const { return FTemplateNotes; }

  // --- Record settings (MDIChildSettings.cpp) -------------------------------------------------
  // The trigger time of the top curve of the first selected strip (the shift dialog shows it);
  // false without a selection.
  bool EltolasRogzIdo(TRogzIdo& ido) const;
  // Shifts the top curve of every selected strip by s ms (the instant at +s becomes 0 ms) and
  // its trigger time by the same; the time limits widen to hold it. False without a
  // selection.
  bool RogzIdoEltolas(int s);
  // The station name and the device ID.
  void SetAllomas(const std::string& allomasNev, const std::string& devID);
  // The window's time limits, begin and end in ms (end at least begin + 100); false when they
  // are not.
  bool AblakPozEltolas(int balIdo, int jobbIdo);
  // Lays the strips out again at the current resolution, the markers at their times.
  void Ujrarajzol() { SetXFelb(XFelb()); }

  // --- Curve editing (MDIChildEdit.cpp) -------------------------------------------------------
  // The question before the first change of an original record ("edited"); false stops the
  // command before anything changes. Without one the change goes ahead.
  using TMegerosit = std::function<bool()>;
  // Cut, Copy, Paste and Delete of the selected strips through the clipboard. False when the
  // command did nothing (no selection, an empty clipboard, declined).
  bool Kivagas(TCurveClipboard& clip, const TMegerosit& confirm);
  bool Masolas(TCurveClipboard& clip);
  // Paste puts the strips before the selected one, or before strip `row` when one is given
  // (the strip count: after the last).
  bool Beillesztes(TCurveClipboard& clip, const TMegerosit& confirm, int row = -1);
  bool Torles(TCurveClipboard& clip, const TMegerosit& confirm);
  // The drop menu: the curve at curveIx of a strip of `source` (this window or another) in a
  // new strip before `target` (Move Here), or added to `target` (Combine Curves).
  bool MoveHere(TMDIChild& source, TZirGraph* from, int curveIx, TZirGraph* target,
                const TMegerosit& confirm);
  bool CombineCurves(TMDIChild& source, TZirGraph* from, int curveIx, TZirGraph* target,
                     const TMegerosit& confirm);
  // Paste Special; false with "Operation cannot be executed" cases (nothing changes).
  bool MoveToSelected(TCurveClipboard& clip);
  bool CombineWithSelected(TCurveClipboard& clip);
  // The top curve of the first selected strip in a strip of its own above it.
  bool Separate();
  // The curve at ix of the selected strip becomes its top curve.
  bool SetTopCurve(int ix);
  // Sort/Hide: the strips in a new order with their visibility.
  void Sorrend(const std::vector<TZirGraph*>& order, const std::vector<bool>& visible);
  // The strip a curve can be picked up from at x, y (strip coordinates): the index of the
  // curve under the point, -1 for none (digital strips give none).
  int DraggedCurveIx(const TZirGraph& strip, int x, int y) const;
  // Whether a dragged curve may be dropped on the strip: another strip, analog on top, fewer
  // than three curves.
  static bool DropAccepted(const TZirGraph* target, const TZirGraph* source);

  // --- What an editing command changes, saved and put back (undo) ----------------------------
  struct TEditAllapot {
    std::vector<std::shared_ptr<TZirCurve>> Gorbek;  // copies, in collection order
    std::vector<std::vector<int>> Savok;             // per strip its curves (indices above)
    std::vector<bool> Lathato;
    int SelTop = -1, SelBottom = -1, Current = -1, Kiv2 = -1;
    uint8_t FileTip = 0;
    int JelIDMax = 0;
    int MinRelIdo = 0, MaxRelIdo = 0;
    // What the fault analysis and location read of the record: an undo puts them back too.
    std::string Roles, LineJson;
    bool ReverseCurrent = false;
  };
  TEditAllapot Allapot() const;
  void Visszaallit(const TEditAllapot& a);
  // Grows with every change made by an editing command or a restore.
  uint64_t EditGeneration() const { return FEditGeneration; }
  void EditDone() { ++FEditGeneration; }

  // --- Saving (MDIChildSave.cpp) ---------------------------------------------------------------
  // Saves under the window's file name: a .CFG name as COMTRADE, a .CFF record as .CFG beside
  // it; the report says what to show.
  TSaveReport Save(const TSaveOptions& options);
  // Saves under a new name, which the window keeps when the save succeeded.
  TSaveReport SaveAs(const std::string& name, const TSaveOptions& options);

  const std::string& FajlNev() const { return FFileName; }
  const std::string& FajlNevOrig() const { return FFileNameOrig; }
  const std::string& AllomasNev() const { return FAllomasNev; }
  void SetAllomasNev(const std::string& v);
  const std::string& DevID() const { return FDevID; }
  void SetDevID(const std::string& v);
  const TRogzIdo& MintaIdo() const { return FMintaIdo; }
  const TLineFrek& LineFrek() const { return FLineFrek; }
  double TimeMultiplier() const { return FTimeMultiplier; }
  void SetTimeMultiplier(double v) { FTimeMultiplier = v; }
  // The COMTRADE data kept for a later COMTRADE save.
  TCmtdInfAdat& CmtdInf() { return FCmtdInf; }
  const TCmtdInfAdat& CmtdInf() const { return FCmtdInf; }
  bool Formatted() const { return FFormatted; }
  uint8_t FileTipSzerk() const { return FFileTipSzerk; }
  const std::string& TimeInfo() const { return FTimeInfo; }
  const std::string& TimeQuality() const { return FTimeQuality; }
  int EredetiJelDb() const { return FEredetiJelDb; }
  void SetEredetiJelDb(int v) { FEredetiJelDb = v; }
  int JelIDMax() const { return FJelIDMax; }
  void SetJelIDMax(int v) { FJelIDMax = v; }
  const std::string& Caption() const { return FCaption; }
  // What the reader worked around while loading (shown beside the record).
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  // What the record's file is: its COMTRADE revision (0 for a legacy record), data type and
  // header encoding, as read.
  int Revision() const { return FRevision; }
  // The channel roles the user gave for the fault analysis ("VA=1,...,TRIP=D1"); empty: found
  // from the channels' names, phases and units.
  const std::string& Roles() const { return FRoles; }
  // The frequency one-cycle measurements use: the stated line frequency, or the measured one
  // when the record's signals are more than 2 % away from it (and the settings allow).
  double UsedFrequency() const;
  double MeasuredFrequency() const { return FMeasuredFrequency; }
  void SetRoles(const std::string& roles) { FRoles = roles; }
  // The protected line the record's faults are located on, as the JSON text of the analysis'
  // line data (empty: none given), and whether the record's currents are to be reversed
  // (current transformers pointing into the bus).
  const std::string& LineJson() const { return FLineJson; }
  void SetLineJson(const std::string& json) { FLineJson = json; }
  bool ReverseCurrent() const { return FReverseCurrent; }
  void SetReverseCurrent(bool reverse) { FReverseCurrent = reverse; }
  const std::string& DataType() const { return FDataType; }
  const std::string& Encoding() const { return FEncoding; }
  void RefreshCaption();

  // --- Selection (MDIChildMarkers.cpp) --------------------------------------------------------
  int RowCount() const { return FLayout.RowCount(); }
  int CurrentRow() const { return FSelection.CurrentRow(); }
  int FirstSel() const { return FSelection.FirstSel(); }
  int LastSel() const { return FSelection.LastSel(); }
  // The name column's selection as the grid changes it (click, shift-click); no rules run.
  void SetSelection(int top, int bottom, int current);
  int AktSelected() const override { return FSelection.AktSelected(); }
  void SetAktSelected(int v);
  bool MultiSel() const { return FSelection.MultiSel(); }
  int Kiv2Ix() const override { return FSelection.Kiv2Ix(); }
  void SetKiv2Ix(int v);
  TZirGraph* Kiv2Graph() const { return FSelection.Kiv2Graph(); }
  int NamePopupRow() const { return FSelection.NamePopupRow(); }
  void SetNamePopupRow(int row) { FSelection.SetNamePopupRow(row); }
  // The second selection toggled at the strip menu's row; true when the current row or the
  // second selection changed since the last check (the left marker then re-measures).
  bool Kiv2Sel();
  // After a left click in the name column: a second selection inside the range goes. True
  // when the current row or the second selection changed since the last check; the left
  // marker then re-measures when a measuring type needs two curves.
  bool NameColumnClicked();

  // --- Name column ----------------------------------------------------------------------------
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
  // After strips went: the nearest visible strip to the old first selected row alone, the
  // second strip found again.
  void SelectAfterRemoval(int oldTop, const TZirGraph* kiv2);
  TZirCurve* HozzaVesz(TMDIChild& source, TZirGraph* from, int curveIx, const TZirGraph* target,
                       const TMegerosit& confirm);

  void ZasAlkalmaz(TKxInfFileW& inf);
  // A resolution with the time anchorIdo at view pixel anchorPixel.
  void SetXFelbAt(double r, double anchorIdo, int64_t anchorPixel);
  // A view zoom index with the time ido at view pixel pixel.
  void ZoomTo(int ix, double ido, int64_t pixel);
  void BetoltesBefejez(bool formatted, int zoomIx, double viewStart, double balIdo, double jobbIdo);
  void Changed() const {
    if (FOnChanged) FOnChanged();
  }
  // The markers re-measure after the selection changed when a value row needs two curves.
  void TwoCurveValuesFollowSelection();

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
  std::vector<std::string> FWarnings;
  int FRevision = 0;
  std::string FDataType, FEncoding;
  std::string FRoles;
  std::vector<std::string> FTemplateNotes;
  std::string FLineJson;
  bool FReverseCurrent = false;
  double FMeasuredFrequency = std::numeric_limits<double>::quiet_NaN();
  TCmtdInfAdat FCmtdInf;
  bool FOsszefuzott = false;
  uint64_t FEditGeneration = 0;
  bool FNevLathato = true;
  int FNamesWidth = kNamesDesignWidth;
  bool FZooming = false;

  TZirCurves FZirCurves;
  TTimeScale FTimeScale;
  TStripLayout FLayout;
  TStripSelection FSelection{FLayout};
  TMarkerPair FMarkers{*this};

  std::function<void()> FOnChanged;
};

}  // namespace tavlon
