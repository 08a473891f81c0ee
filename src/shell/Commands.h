// The main window's command list: one entry per command with its name, caption, shortcut,
// hint, category, place in the menus and the toolbar, and the rule that enables it; and the
// enabling rule itself (ActionList1Update) as a pure function of a snapshot of the active
// record window. The Qt main window builds its menus, toolbar and actions from this table, so
// a new command is one more entry here plus its handler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavlon {

enum class TCommandId : uint8_t {
  FakeFileAction,
  FileOpen1,
  FakeOpenRecentAction,
  FileClose1,
  FileSave1,
  FileSaveAs1,
  FilePageSetting1,
  FilePrint1,
  FilePrintPreview1,
  FPrintReg1,
  FaultReportAction,
  BatchSummaryAction,
  FileExit1,
  FakeViewAction,
  ViewRogzIdo,
  ViewNamesAction,
  TwoValueAction,
  VektorAction,
  SelSecondCurveAction,
  GoStartAction,
  GoTriggerAction,
  GoEndAction,
  FaultAnalysisAction,
  RxDiagramAction,
  GoToFaultAction,
  ChannelRolesAction,
  LineParametersAction,
  FakeEditAction,
  EditCut1,
  EditCopy1,
  EditPaste1,
  EditDelete1,
  EditAllNev,
  EditEltolas,
  Kepzes,
  SeparateAction,
  FakePasteSpecialAction,
  PasteMoveAction,
  PasteCombineAction,
  TopCurveAction,
  FakeValueAction,
  BMarkerAction,
  MarkerLToLeftAction,
  MarkerLToRightAction,
  BMPozAction,
  JMarkerAction,
  MarkerRToLeftAction,
  MarkerRToRightAction,
  JMPozAction,
  IdoTartAction,
  FakeFormatAction,
  GorbeAction,
  FormatCopyAction,
  SameMinMaxAction,
  DimAction,
  SzethuzAction,
  OsszenyomAction,
  ZoomFitAction,
  ZoomMarkersAction,
  FitScaleAction,
  SorrAction,
  OpenZasAction,
  SaveZasAction,
  OptionsAction,
  FakeWindowAction,
  WindowCascade1,
  WindowTileHorizontal1,
  WindowTileVertical1,
  KezdVegIdoAction,
  FakeLanguageAction,
  LanguageBtnAction,
  FakeHelpAction,
  HelpAbout1,
  Count
};

inline constexpr size_t kCommandCount = static_cast<size_t>(TCommandId::Count);

// What the enabling rule reads, taken from the active record window and the main window at
// the moment of the update. Every field is a constant-time query: no file or store access.
struct TEnableSnapshot {
  // The active record window, loaded and ready for commands.
  bool Active = false;
  // Some record window exists (loaded or still loading).
  bool AnyRecordWindow = false;
  bool HasAnalogCurve = false;  // ElsoValosCurve is not nil
  int AktSelected = -1;
  int StripCount = 0;
  std::optional<int64_t> BalPozicio;   // the left marker's Pozicio when it exists
  std::optional<int64_t> JobbPozicio;  // the right marker's Pozicio when it exists
  int64_t AblakPozicio = 0;
  int CurveAreaWidth = 0;
  bool SzethuzLehet = false;
  bool OsszenyomLehet = false;
  // The selected strip (AktSelected): its curves, its top curve's kind, shown or not; several
  // visible strips selected; strips with an analog top curve.
  int SelStripCurves = 0;
  bool SelStripAnalog = false;
  bool SelStripVisible = false;
  bool MultiSel = false;
  int AnalogGraphDb = 0;
  // The curve clipboard: its curves, whether Copy in the active window filled it, and the
  // kind of its first curve.
  int ClipboardCount = 0;
  bool CopyFromActive = false;
  bool ClipFirstAnalog = false;
  // Main window state.
  bool TwoValueChecked = false;
  bool SplashClosed = false;
  bool RecentFilesNotEmpty = false;
  // The active record's state (FileTipSzerk): 1 is "edited".
  int FileTipSzerk = 0;
};

// The terms of the rule, computed once from the snapshot. The rules that depend on an earlier
// rule's result (the marker steps) read it from here, so the order of the entries does not
// matter.
struct TEnableTerms {
  TEnableSnapshot State;
  bool W = false;             // a record window is active
  bool C = false;             // W and it has an analog curve
  bool S = false;             // W, a strip is selected and the window has strips
  bool L = false;             // W and a left marker
  bool R = false;             // W and a right marker
  bool P = false;             // the curve clipboard holds a curve
  bool PasteSpecial = false;  // S and P and the clipboard was filled by Copy in this window
  bool LToLeft = false;       // Move Left Marker To The Left
  bool LToRight = false;      // Move Left Marker To The Right
  bool RToRight = false;      // Move Right Marker To The Right
  bool RToLeft = false;       // Move Right Marker To The Left
};

TEnableTerms EnableTerms(const TEnableSnapshot& state);

enum class TCommandKind : uint8_t {
  MenuHeader,  // a top-level menu; always enabled, does nothing itself
  Plain,
  Toggle,    // carries a check mark (a pressed button on the toolbar)
  Submenu,   // an entry that opens a submenu
  SubItem,   // an entry of the submenu of the Submenu entry before it
  ToolOnly,  // a toolbar button of its own, in no menu
};

using TEnableRule = bool (*)(const TEnableTerms&);

struct TCommandDef {
  TCommandId Id;
  const char* Name;      // the command's name
  const char* Caption;   // catalogue key of the caption
  const char* Shortcut;  // "Ctrl+O", "Alt+Left", "" for none
  const char* Category;  // one per menu: "FileCategory" ...
  // nullptr: the caption in sentence case; "": no hint; otherwise the hint's catalogue key.
  const char* Hint;
  TCommandKind Kind;
  bool SeparatorBefore;  // a separator above it in its menu
  // Position on the toolbar and in the strip context menu (-1: not there). Entries are ordered
  // by it; a separator stands between two entries whose positions differ in the tens.
  int ToolbarSlot;
  int PopupSlot;
  TEnableRule Enabled;
};

// The toolbar positions of the controls that are not commands.
inline constexpr int kToolbarMeresCmb = 90;
inline constexpr int kToolbarMeresCmb2 = 100;
inline constexpr int kToolbarMKulTxt = 110;
inline constexpr int kToolbarMPozTxt = 120;

// The command list in menu order: each menu header is followed by its entries.
std::span<const TCommandDef> CommandTable();
const TCommandDef& Command(TCommandId id);
// The hint as the table defines it (see TCommandDef::Hint), in the language in force: its own
// hint, else its caption (in sentence case while it is English).
std::string CommandHint(const TCommandDef& def);
// "Zoom In" -> "Zoom in": the first character kept, every later letter in lower case.
std::string SentenceCase(std::string_view caption);

// The result of one run of the rule.
struct TEnabling {
  std::array<bool, kCommandCount> Commands{};
  bool MeresCmb = false;   // the first measuring-type selector
  bool MeresCmb2 = false;  // the second one
  bool ReadOuts = false;   // MPozTxt and MKulTxt
  // No record window is active: the first selector shows no selection, both read-out fields
  // are emptied and the marker toggle buttons are released.
  bool ClearWindowControls = false;

  bool operator[](TCommandId id) const { return Commands[static_cast<size_t>(id)]; }
};

// The enabling rule: every command of the table and the toolbar's controls.
TEnabling ActionList1Update(const TEnableSnapshot& state);

}  // namespace tavlon
