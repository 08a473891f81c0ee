/*
 * Holds the static command table and derives from it what the main window needs: menu and toolbar
 * entries, hints and per-command enabling. ActionList1Update turns a snapshot into TEnableTerms
 * once through EnableTerms. It then calls each entry's Enabled rule with those terms and stores
 * the result at the entry's Id. Each entry's position in the table must equal its Id, which a
 * static_assert checks at compile time, so Command and TEnabling index by Id directly. CommandHint
 * falls back to the caption when an entry has no hint of its own.
 */
#include "shell/Commands.h"

#include <cctype>

#include "support/Translation.h"

namespace tavlon {

namespace {

using K = TCommandKind;
using Id = TCommandId;

// Rule for entries usable in any state, such as the menu headers, Open, Batch Summary and Exit.
bool Always(const TEnableTerms&) {
  return true;
}
bool WhenS(const TEnableTerms& t) {
  return t.S;
}
bool WhenC(const TEnableTerms& t) {
  return t.C;
}
bool WhenWAndP(const TEnableTerms& t) {
  return t.W && t.P;
}
bool WhenPasteSpecial(const TEnableTerms& t) {
  return t.PasteSpecial;
}
// Combine needs the selected strip's top curve and the clipboard's first curve both analog, and
// the strip must hold fewer than 3 curves; a strip with 3 turns it off.
bool WhenPasteCombine(const TEnableTerms& t) {
  return t.PasteSpecial && t.State.SelStripAnalog && t.State.ClipFirstAnalog &&
         t.State.SelStripCurves < 3;
}
// Top Curve works on one strip, so it is off while several visible strips are selected.
bool WhenTopCurve(const TEnableTerms& t) {
  return t.S && !t.State.MultiSel;
}
// Separate needs at least two curves in the selected strip and that strip shown; a hidden strip
// with 3 curves keeps it off.
bool WhenSeparate(const TEnableTerms& t) {
  return t.S && t.State.SelStripCurves > 1 && t.State.SelStripVisible;
}
// Selecting a second curve needs more than one strip whose top curve is analog.
bool WhenSecondCurve(const TEnableTerms& t) {
  return t.S && t.State.AnalogGraphDb > 1;
}
bool WhenSLR(const TEnableTerms& t) {
  return t.S && t.L && t.R;
}
bool WhenW(const TEnableTerms& t) {
  return t.W;
}
bool WhenL(const TEnableTerms& t) {
  return t.L;
}
bool WhenR(const TEnableTerms& t) {
  return t.R;
}
bool WhenLAndR(const TEnableTerms& t) {
  return t.L && t.R;
}
bool WhenLToLeft(const TEnableTerms& t) {
  return t.LToLeft;
}
bool WhenLToRight(const TEnableTerms& t) {
  return t.LToRight;
}
bool WhenRToLeft(const TEnableTerms& t) {
  return t.RToLeft;
}
bool WhenRToRight(const TEnableTerms& t) {
  return t.RToRight;
}
bool WhenAnyWindow(const TEnableTerms& t) {
  return t.State.AnyRecordWindow;
}
bool WhenRecentFiles(const TEnableTerms& t) {
  return t.State.RecentFilesNotEmpty;
}
bool WhenSplashClosed(const TEnableTerms& t) {
  return t.State.SplashClosed;
}
// Template files are off while FileTipSzerk is 1, which the snapshot documents as the edited
// state.
bool WhenTemplate(const TEnableTerms& t) {
  return t.W && t.State.FileTipSzerk != 1;
}
// The window's own zoom flags are gated by W, so both zoom commands stay off without an active
// window whatever the flags hold.
bool WhenCanZoomIn(const TEnableTerms& t) {
  return t.W && t.State.SzethuzLehet;
}
bool WhenCanZoomOut(const TEnableTerms& t) {
  return t.W && t.State.OsszenyomLehet;
}

// clang-format off
constexpr TCommandDef kCommands[] = {
  // Id, Name, Caption, Shortcut, Category, Hint, Kind, SeparatorBefore, ToolbarSlot, PopupSlot,
  // Enabled
  {Id::FakeFileAction, "FakeFileAction", N_("File"), "", "FileCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::FileOpen1, "FileOpen1", N_("Open"), "Ctrl+O", "FileCategory", N_("Open disturbance record"), K::Plain, false, 10, -1, Always},
  {Id::FakeOpenRecentAction, "FakeOpenRecentAction", N_("Open Recent"), "", "FileCategory", "", K::Submenu, false, -1, -1, WhenRecentFiles},
  {Id::FileClose1, "FileClose1", N_("Close"), "Ctrl+F4", "FileCategory", N_("Close record window"), K::Plain, false, -1, -1, WhenAnyWindow},
  {Id::FileSave1, "FileSave1", N_("Save"), "Ctrl+S", "FileCategory", N_("Save disturbance record"), K::Plain, false, 11, -1, WhenW},
  {Id::FileSaveAs1, "FileSaveAs1", N_("Save As..."), "", "FileCategory", N_("Save record as..."), K::Plain, false, -1, -1, WhenW},
  {Id::FilePageSetting1, "FilePageSetting1", N_("Page Setup"), "", "FileCategory", nullptr, K::Plain, true, -1, -1, WhenW},
  {Id::FilePrint1, "FilePrint1", N_("Print"), "Ctrl+P", "FileCategory", N_("Print record"), K::Plain, false, -1, -1, WhenW},
  {Id::FilePrintPreview1, "FilePrintPreview1", N_("Print Preview"), "", "FileCategory", nullptr, K::Plain, false, -1, -1, WhenW},
  {Id::FPrintReg1, "FPrintReg1", N_("Print With Plotwell"), "", "FileCategory", N_("Print record with Plotwell"), K::Plain, false, -1, -1, WhenW},
  {Id::FaultReportAction, "FaultReportAction", N_("Fault Report..."), "", "FileCategory", N_("Write the fault report of the record as a PDF file"), K::Plain, true, 36, -1, WhenW},
  {Id::BatchSummaryAction, "BatchSummaryAction", N_("Batch Summary..."), "", "FileCategory", N_("Analyse every record of a folder into one table"), K::Plain, false, -1, -1, Always},
  {Id::FileExit1, "FileExit1", N_("Exit"), "", "FileCategory", nullptr, K::Plain, true, -1, -1, Always},

  {Id::FakeViewAction, "FakeViewAction", N_("View"), "", "ViewCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::ViewRogzIdo, "ViewRogzIdo", N_("Record Information"), "", "ViewCategory", nullptr, K::Plain, false, -1, 20, WhenS},
  {Id::ViewNamesAction, "ViewNamesAction", N_("View Channel Names"), "Ctrl+Alt+N", "ViewCategory", nullptr, K::Toggle, false, -1, 21, WhenS},
  {Id::TwoValueAction, "TwoValueAction", N_("Two Values On Markers"), "", "ViewCategory", nullptr, K::Toggle, false, -1, 22, WhenS},
  {Id::VektorAction, "VektorAction", N_("Vector Diagram"), "", "ViewCategory", nullptr, K::Toggle, false, -1, -1, WhenSLR},
  {Id::SelSecondCurveAction, "SelSecondCurveAction", N_("Select Second Curve"), "", "ViewCategory", nullptr, K::Plain, true, -1, 30, WhenSecondCurve},

  {Id::GoStartAction, "GoStartAction", N_("Go to Start"), "Ctrl+Home", "ViewCategory", nullptr, K::Plain, true, -1, -1, WhenW},
  {Id::GoTriggerAction, "GoTriggerAction", N_("Go to Trigger"), "Ctrl+Shift+T", "ViewCategory", nullptr, K::Plain, false, 34, -1, WhenW},
  {Id::GoEndAction, "GoEndAction", N_("Go to End"), "Ctrl+End", "ViewCategory", nullptr, K::Plain, false, -1, -1, WhenW},
  {Id::FaultAnalysisAction, "FaultAnalysisAction", N_("Fault Analysis"), "Ctrl+Shift+A", "ViewCategory", N_("Find and describe the faults of the record"), K::Toggle, true, 35, -1, WhenW},
  {Id::RxDiagramAction, "RxDiagramAction", N_("R-X Diagram"), "", "ViewCategory", N_("The loop impedances of the record on the R-X plane, with the line and the relay zones"), K::Plain, false, -1, -1, WhenW},
  {Id::GoToFaultAction, "GoToFaultAction", N_("Go to Fault"), "Ctrl+Shift+G", "ViewCategory", N_("Markers on the first fault: its inception and one cycle later"), K::Plain, false, -1, -1, WhenW},
  {Id::ChannelRolesAction, "ChannelRolesAction", N_("Channel Roles..."), "", "ViewCategory", N_("Which channels are the phase voltages and currents, the trip and the breaker"), K::Plain, false, -1, -1, WhenW},
  {Id::LineParametersAction, "LineParametersAction", N_("Line Parameters..."), "", "ViewCategory", N_("The protected line the faults are located on, and the current direction"), K::Plain, false, -1, -1, WhenW},

  {Id::FakeEditAction, "FakeEditAction", N_("Edit"), "", "EditCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::EditCut1, "EditCut1", N_("Cut"), "Ctrl+X", "EditCategory", "", K::Plain, false, -1, 40, WhenS},
  {Id::EditCopy1, "EditCopy1", N_("Copy"), "Ctrl+C", "EditCategory", "", K::Plain, false, -1, 41, WhenS},
  {Id::EditPaste1, "EditPaste1", N_("Paste"), "Ctrl+V", "EditCategory", "", K::Plain, false, -1, -1, WhenWAndP},
  {Id::EditDelete1, "EditDelete1", N_("Delete"), "Shift+Del", "EditCategory", "", K::Plain, false, -1, 42, WhenS},
  {Id::EditAllNev, "EditAllNev", N_("Station Name"), "Ctrl+N", "EditCategory", "", K::Plain, false, -1, -1, WhenW},
  {Id::EditEltolas, "EditEltolas", N_("Shift Curve"), "Ctrl+E", "EditCategory", "", K::Plain, false, -1, -1, WhenS},
  {Id::Kepzes, "Kepzes", N_("New Curve"), "", "EditCategory", "", K::Plain, false, -1, -1, WhenC},
  {Id::SeparateAction, "SeparateAction", N_("Separate Curves"), "", "EditCategory", nullptr, K::Plain, false, -1, 43, WhenSeparate},
  {Id::FakePasteSpecialAction, "FakePasteSpecialAction", N_("Paste Special"), "", "EditCategory", "", K::Submenu, false, -1, -1, WhenPasteSpecial},
  {Id::PasteMoveAction, "PasteMoveAction", N_("Move To Selected"), "", "EditCategory", "", K::SubItem, false, -1, -1, WhenPasteSpecial},
  {Id::PasteCombineAction, "PasteCombineAction", N_("Combine With Selected"), "", "EditCategory", "", K::SubItem, false, -1, -1, WhenPasteCombine},
  {Id::TopCurveAction, "TopCurveAction", N_("Top Curve"), "", "EditCategory", nullptr, K::Submenu, false, -1, -1, WhenTopCurve},

  {Id::FakeValueAction, "FakeValueAction", N_("Value"), "", "ValueCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::BMarkerAction, "BMarkerAction", N_("Left Marker"), "Ctrl+B", "ValueCategory", nullptr, K::Toggle, false, 40, -1, WhenW},
  {Id::MarkerLToLeftAction, "MarkerLToLeftAction", N_("Move Left Marker To The Left"), "Ctrl+Left", "ValueCategory", nullptr, K::Plain, false, 41, -1, WhenLToLeft},
  {Id::MarkerLToRightAction, "MarkerLToRightAction", N_("Move Left Marker To The Right"), "Ctrl+Right", "ValueCategory", nullptr, K::Plain, false, 42, -1, WhenLToRight},
  {Id::BMPozAction, "BMPozAction", N_("Left Marker Position"), "", "ValueCategory", nullptr, K::Plain, false, -1, -1, WhenL},
  {Id::JMarkerAction, "JMarkerAction", N_("Right Marker"), "Ctrl+J", "ValueCategory", nullptr, K::Toggle, false, 50, -1, WhenW},
  {Id::MarkerRToLeftAction, "MarkerRToLeftAction", N_("Move Right Marker To The Left"), "Alt+Left", "ValueCategory", nullptr, K::Plain, false, 51, -1, WhenRToLeft},
  {Id::MarkerRToRightAction, "MarkerRToRightAction", N_("Move Right Marker To The Right"), "Alt+Right", "ValueCategory", nullptr, K::Plain, false, 52, -1, WhenRToRight},
  {Id::JMPozAction, "JMPozAction", N_("Right Marker Position"), "", "ValueCategory", nullptr, K::Plain, false, -1, -1, WhenR},
  {Id::IdoTartAction, "IdoTartAction", N_("Time Interval In Milliseconds"), "Ctrl+T", "ValueCategory", nullptr, K::Toggle, false, 53, -1, WhenLAndR},

  {Id::FakeFormatAction, "FakeFormatAction", N_("Format"), "", "FormatCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::GorbeAction, "GorbeAction", N_("Format Curve"), "Ctrl+G", "FormatCategory", nullptr, K::Plain, false, -1, 10, WhenS},
  {Id::FormatCopyAction, "FormatCopyAction", N_("Copy Curve Format"), "Ctrl+Alt+G", "FormatCategory", nullptr, K::Toggle, false, 60, -1, WhenW},
  {Id::SameMinMaxAction, "SameMinMaxAction", N_("Same Scale Min. Max. Per Units"), "", "FormatCategory", N_("Set same scale min. max. per units"), K::Plain, false, 61, -1, WhenS},
  {Id::DimAction, "DimAction", N_("Change Units"), "Ctrl+D", "FormatCategory", nullptr, K::Plain, false, 62, -1, WhenC},
  {Id::SzethuzAction, "SzethuzAction", N_("Zoom In"), "Ctrl+H", "FormatCategory", nullptr, K::Plain, false, 30, -1, WhenCanZoomIn},
  {Id::OsszenyomAction, "OsszenyomAction", N_("Zoom Out"), "Ctrl+M", "FormatCategory", nullptr, K::Plain, false, 31, -1, WhenCanZoomOut},
  {Id::ZoomFitAction, "ZoomFitAction", N_("Zoom to Fit"), "Ctrl+Shift+F", "FormatCategory", N_("Show the whole record"), K::Plain, false, 32, -1, WhenW},
  {Id::ZoomMarkersAction, "ZoomMarkersAction", N_("Zoom to Markers"), "Ctrl+Shift+M", "FormatCategory", N_("Show the span between the markers"), K::Plain, false, 33, -1, WhenLAndR},
  {Id::FitScaleAction, "FitScaleAction", N_("Fit Scale to Data"), "Ctrl+Shift+S", "FormatCategory", N_("Scale the selected strips to their data"), K::Plain, false, -1, 12, WhenS},
  {Id::SorrAction, "SorrAction", N_("Sort/Hide"), "Del", "FormatCategory", nullptr, K::Plain, false, -1, 11, WhenW},
  {Id::OpenZasAction, "OpenZasAction", N_("Open Template File"), "", "FormatCategory", nullptr, K::Plain, true, 70, -1, WhenTemplate},
  {Id::SaveZasAction, "SaveZasAction", N_("Save Template File"), "", "FormatCategory", nullptr, K::Plain, false, 71, -1, WhenTemplate},
  {Id::OptionsAction, "OptionsAction", N_("Settings"), "", "FormatCategory", nullptr, K::Plain, true, -1, -1, Always},

  {Id::FakeWindowAction, "FakeWindowAction", N_("Window"), "", "WindowCategory", N_("Window"), K::MenuHeader, false, -1, -1, Always},
  {Id::WindowCascade1, "WindowCascade1", N_("Cascade"), "", "WindowCategory", N_("Cascade windows"), K::Plain, false, 20, -1, WhenAnyWindow},
  {Id::WindowTileHorizontal1, "WindowTileHorizontal1", N_("Tile Horizontally"), "", "WindowCategory", N_("Tile windows horizontally"), K::Plain, false, 21, -1, WhenAnyWindow},
  {Id::WindowTileVertical1, "WindowTileVertical1", N_("Tile Vertically"), "", "WindowCategory", N_("Tile windows vertically"), K::Plain, false, 22, -1, WhenAnyWindow},
  {Id::KezdVegIdoAction, "KezdVegIdoAction", N_("Parameters"), "", "WindowCategory", N_("Window parameters"), K::Plain, false, -1, -1, WhenW},

  {Id::FakeLanguageAction, "FakeLanguageAction", N_("Language"), "", "LanguageCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::LanguageBtnAction, "LanguageBtnAction", "", "", "LanguageCategory", N_("Language"), K::ToolOnly, false, 80, -1, Always},

  {Id::FakeHelpAction, "FakeHelpAction", N_("Help"), "", "HelpCategory", "", K::MenuHeader, false, -1, -1, Always},
  {Id::HelpAbout1, "HelpAbout1", N_("About"), "", "HelpCategory", nullptr, K::Plain, false, -1, -1, WhenSplashClosed},
};
// clang-format on

constexpr bool IdsMatchPositions() {
  // A missing or extra entry, or one out of Id order, fails the static_assert below and stops the
  // build instead of letting Command or ActionList1Update use the wrong entry.
  if (std::size(kCommands) != kCommandCount) return false;
  for (size_t i = 0; i < std::size(kCommands); ++i)
    if (static_cast<size_t>(kCommands[i].Id) != i) return false;
  return true;
}
static_assert(IdsMatchPositions(), "one entry per command id, in the order of the ids");

}  // namespace

std::span<const TCommandDef> CommandTable() {
  return kCommands;
}

// Direct index, valid because the table order is checked against the ids; TCommandId::Count names
// no entry and must not be passed.
const TCommandDef& Command(TCommandId id) {
  return kCommands[static_cast<size_t>(id)];
}

// Lowers byte by byte with std::tolower, so acronyms lose their capitals too: "R-X Diagram" gives
// "R-x diagram".
std::string SentenceCase(std::string_view caption) {
  std::string s(caption);
  for (size_t i = 1; i < s.size(); ++i)
    s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

std::string CommandHint(const TCommandDef& def) {
  // nullptr falls through to the caption; an empty string means no hint and skips translation; any
  // other text is a catalogue key and is translated.
  if (def.Hint) return *def.Hint ? Tr(def.Hint) : std::string();
  // A translated caption is written the way that language writes hints already.
  std::string caption = Tr(def.Caption);
  // Tr returning text equal to the key is taken as no translation, so the English caption is put
  // in sentence case: "Print Preview" becomes "Print preview".
  return caption != def.Caption ? caption : SentenceCase(def.Caption);
}

// Derives the terms in dependency order: W first, then C, S, L and R from it, PasteSpecial from S
// and P, and the marker steps from C, L and R.
TEnableTerms EnableTerms(const TEnableSnapshot& state) {
  TEnableTerms t;
  t.State = state;
  t.W = state.Active;
  t.C = t.W && state.HasAnalogCurve;
  // AktSelected of -1, the snapshot's default, means no strip is selected; a window with no strips
  // also leaves S false.
  t.S = t.W && state.AktSelected >= 0 && state.StripCount > 0;
  t.L = t.W && state.BalPozicio.has_value();
  t.R = t.W && state.JobbPozicio.has_value();
  // P does not depend on W; WhenWAndP adds W for plain Paste, and PasteSpecial adds S.
  t.P = state.ClipboardCount > 0;
  t.PasteSpecial = t.S && t.P && state.CopyFromActive;
  // Position of the right edge of the curve area, compared with the marker positions: AblakPozicio
  // 500 and width 800 give 1300.
  const int64_t visibleEnd = state.AblakPozicio + state.CurveAreaWidth;
  // Without an analog curve or a left marker, both left-marker steps keep their default false.
  if (t.C && t.L) {
    const int64_t l = *state.BalPozicio;
    // Stepping left needs the marker above 0 and no further right than visibleEnd; with visibleEnd
    // 1300, a marker at 0 or at 1400 turns it off.
    t.LToLeft = l > 0 && visibleEnd >= l;
    // Stepping right also needs the markers to stay more than 10 apart: L 100 and R 110 gives 110
    // < 110, false, while R 111 allows it. Without a right marker only the LToLeft test applies.
    t.LToRight = t.LToLeft && (!t.R || l + 10 < *state.JobbPozicio);
  }
  if (t.C && t.R) {
    const int64_t r = *state.JobbPozicio;
    // Mirror of the left marker: RToRight needs r above 0 and within visibleEnd.
    t.RToRight = r > 0 && visibleEnd >= r;
    // RToLeft also needs the left marker, when present, more than 10 below r.
    t.RToLeft = t.RToRight && (!t.L || *state.BalPozicio + 10 < r);
  }
  return t;
}

TEnabling ActionList1Update(const TEnableSnapshot& state) {
  const TEnableTerms t = EnableTerms(state);
  TEnabling e;
  // Each entry writes the slot of its own Id, and the table holds one entry per id, so every slot
  // is set.
  for (const TCommandDef& def : kCommands) e.Commands[static_cast<size_t>(def.Id)] = def.Enabled(t);
  // The second selector follows its toggle's check state alone, even with no active window.
  e.MeresCmb2 = state.TwoValueChecked;
  e.MeresCmb = t.W;
  e.ReadOuts = t.W;
  // Set exactly when W is false, so the window resets the first selector, the read-outs and the
  // marker buttons.
  e.ClearWindowControls = !t.W;
  return e;
}

}  // namespace tavlon
