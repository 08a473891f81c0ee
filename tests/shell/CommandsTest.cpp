/*
 * Checks the command table and the enabling logic. CommandTable is tested for unique names,
 * shortcuts and slots, and for categories. CommandHint is tested for the hint text.
 * ActionList1Update turns a TEnableSnapshot of the window state into a TEnabling, and EnableTerms
 * gives the marker step terms it relies on. The helpers collect whole sets of command ids, so a
 * single comparison also catches any command that is enabled by mistake.
 */
#include "shell/Commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tavlon;

namespace {

// Walks every table entry and keeps the ids the enabling reports as on, so extra enabled commands
// show up in the set comparison.
std::set<TCommandId> EnabledCommands(const TEnabling& e) {
  std::set<TCommandId> ids;
  for (const TCommandDef& def : CommandTable())
    if (e[def.Id]) ids.insert(def.Id);
  return ids;
}

// Menu headers are enabled in every state, so each expected set starts from them.
std::set<TCommandId> MenuHeaders() {
  std::set<TCommandId> ids;
  for (const TCommandDef& def : CommandTable())
    if (def.Kind == TCommandKind::MenuHeader) ids.insert(def.Id);
  return ids;
}

// A loaded record window with strips, a selected strip and an analog curve.
TEnableSnapshot ActiveWindow() {
  TEnableSnapshot s;
  s.Active = true;
  s.AnyRecordWindow = true;
  s.HasAnalogCurve = true;
  s.AktSelected = 0;
  s.StripCount = 5;
  // The 800-pixel curve area sets the visible end that the marker cases measure against: view
  // position plus 800.
  s.CurveAreaWidth = 800;
  s.SzethuzLehet = true;
  s.OsszenyomLehet = true;
  return s;
}

}  // namespace

// Names must be unique. Shortcuts must be unique when non-empty, and toolbar and popup slots when
// 0 or above. Each entry's category must match the nearest menu header above it, and headers take
// no toolbar slot.
TEST(CommandsTest, TableEntriesAreConsistent) {
  std::set<std::string> names, shortcuts;
  std::set<int> slots, popupSlots;
  std::string category;
  for (const TCommandDef& def : CommandTable()) {
    EXPECT_TRUE(names.insert(def.Name).second) << def.Name;
    // Shortcut is a C string; an empty one means no shortcut and is left out of the uniqueness
    // check.
    if (*def.Shortcut) {
      EXPECT_TRUE(shortcuts.insert(def.Shortcut).second) << def.Shortcut;
    }
    if (def.ToolbarSlot >= 0) {
      EXPECT_TRUE(slots.insert(def.ToolbarSlot).second) << def.Name;
    }
    if (def.PopupSlot >= 0) {
      EXPECT_TRUE(popupSlots.insert(def.PopupSlot).second) << def.Name;
    }
    // Every entry belongs to the category of the menu header above it.
    if (def.Kind == TCommandKind::MenuHeader) category = def.Category;
    EXPECT_EQ(def.Category, category) << def.Name;
    if (def.Kind == TCommandKind::MenuHeader) {
      EXPECT_LT(def.ToolbarSlot, 0) << def.Name;
    }
  }
  // The table must open with a header; otherwise the entries before the first header would be
  // compared against an empty category.
  EXPECT_EQ(CommandTable().front().Kind, TCommandKind::MenuHeader);
  // These slots belong to toolbar controls that are not commands, so no command may claim them.
  for (int control : {kToolbarMeresCmb, kToolbarMeresCmb2, kToolbarMKulTxt, kToolbarMPozTxt})
    EXPECT_FALSE(slots.count(control));
}

// When no hint is given, the hint is the caption in sentence case. Some entries give an explicit
// hint, and some give an empty one.
TEST(CommandsTest, HintsAreTheCaptionInSentenceCaseUnlessGiven) {
  EXPECT_EQ(CommandHint(Command(TCommandId::SzethuzAction)), "Zoom in");
  EXPECT_EQ(CommandHint(Command(TCommandId::ViewNamesAction)), "View channel names");
  EXPECT_EQ(CommandHint(Command(TCommandId::FileOpen1)), "Open disturbance record");
  EXPECT_EQ(CommandHint(Command(TCommandId::WindowTileVertical1)), "Tile windows vertically");
  EXPECT_EQ(CommandHint(Command(TCommandId::FakeWindowAction)), "Window");
  EXPECT_EQ(CommandHint(Command(TCommandId::FakeFileAction)), "");
  EXPECT_EQ(CommandHint(Command(TCommandId::FakeOpenRecentAction)), "");
  EXPECT_EQ(CommandHint(Command(TCommandId::Kepzes)), "");
  EXPECT_EQ(CommandHint(Command(TCommandId::GorbeAction)), "Format curve");
  EXPECT_EQ(CommandHint(Command(TCommandId::SameMinMaxAction)),
            "Set same scale min. max. per units");
}

// With no window, only the menu headers and five commands are enabled, and the window controls are
// cleared. A non-empty recent list adds the recent-files menu, and a closed splash adds About.
TEST(CommandsTest, WithoutAWindowOnlyTheAlwaysUsableCommandsAreEnabled) {
  std::set<TCommandId> expected = MenuHeaders();
  expected.insert({TCommandId::FileOpen1, TCommandId::BatchSummaryAction, TCommandId::FileExit1,
                   TCommandId::OptionsAction, TCommandId::LanguageBtnAction});

  TEnableSnapshot s;  // no window, empty recent list, splash still shown
  TEnabling e = ActionList1Update(s);
  EXPECT_EQ(EnabledCommands(e), expected);
  EXPECT_FALSE(e.MeresCmb);
  EXPECT_FALSE(e.MeresCmb2);
  EXPECT_FALSE(e.ReadOuts);
  EXPECT_TRUE(e.ClearWindowControls);

  s.RecentFilesNotEmpty = true;
  s.SplashClosed = true;
  s.TwoValueChecked = true;  // the second selector follows the check alone
  e = ActionList1Update(s);
  expected.insert({TCommandId::FakeOpenRecentAction, TCommandId::HelpAbout1});
  EXPECT_EQ(EnabledCommands(e), expected);
  EXPECT_TRUE(e.MeresCmb2);
  EXPECT_FALSE(e.MeresCmb);
}

// A window that is not yet active keeps Close and the arranging commands, but no command that acts
// on its contents, and its controls are still cleared.
TEST(CommandsTest, ALoadingWindowOffersOnlyTheWindowCommands) {
  TEnableSnapshot s = ActiveWindow();
  s.Active = false;  // still loading: no command may reach it
  const TEnabling e = ActionList1Update(s);
  for (TCommandId id : {TCommandId::FileClose1, TCommandId::WindowCascade1,
                        TCommandId::WindowTileHorizontal1, TCommandId::WindowTileVertical1})
    EXPECT_TRUE(e[id]);
  for (TCommandId id :
       {TCommandId::SzethuzAction, TCommandId::OsszenyomAction, TCommandId::ViewNamesAction})
    EXPECT_FALSE(e[id]);
  EXPECT_TRUE(e.ClearWindowControls);
}

// Zoom in follows SzethuzLehet. View names needs both a selected strip and at least one strip, so
// each of the two missing turns it off.
TEST(CommandsTest, WindowCommandsFollowTheActiveWindow) {
  TEnableSnapshot s = ActiveWindow();
  TEnabling e = ActionList1Update(s);
  EXPECT_TRUE(e[TCommandId::SzethuzAction]);
  EXPECT_TRUE(e[TCommandId::OsszenyomAction]);
  EXPECT_TRUE(e[TCommandId::ViewNamesAction]);
  EXPECT_TRUE(e.MeresCmb);
  EXPECT_TRUE(e.ReadOuts);
  EXPECT_FALSE(e.ClearWindowControls);

  s.SzethuzLehet = false;  // at the last zoom step
  s.AktSelected = -1;      // nothing selected
  e = ActionList1Update(s);
  EXPECT_FALSE(e[TCommandId::SzethuzAction]);
  EXPECT_TRUE(e[TCommandId::OsszenyomAction]);
  EXPECT_FALSE(e[TCommandId::ViewNamesAction]);

  s = ActiveWindow();
  s.StripCount = 0;  // a selection index without strips selects nothing
  EXPECT_FALSE(ActionList1Update(s)[TCommandId::ViewNamesAction]);
}

// Markers must be more than 10 pixels apart to step toward each other: at 100 and 110, L cannot
// move right and R cannot move left, while at 111 both can. A marker at pixel 0 cannot move
// further left.
TEST(CommandsTest, MarkerStepTerms) {
  struct Case {
    const char* What;
    std::optional<int64_t> Bal, Jobb;
    bool Analog;
    int64_t AblakPozicio;
    bool LToLeft, LToRight, RToRight, RToLeft;
  };
  // Beyond the visible end: at position 0 the end is 800, left of 900 and 950, so every step is
  // off. At position 150 the end is 950, and every step is on.
  const Case cases[] = {
      {"no markers", {}, {}, true, 0, false, false, false, false},
      {"left alone", 100, {}, true, 0, true, true, false, false},
      {"right alone", {}, 100, true, 0, false, false, true, true},
      {"left at pixel 0", 0, 300, true, 0, false, false, true, true},
      {"10 px apart", 100, 110, true, 0, true, false, true, false},
      {"11 px apart", 100, 111, true, 0, true, true, true, true},
      {"right before left", 300, 100, true, 0, true, false, true, false},
      // The visible end (view position + width 800) is left of both markers.
      {"beyond the visible end", 900, 950, true, 0, false, false, false, false},
      {"at the visible end", 900, 950, true, 150, true, true, true, true},
      {"no analog curve", 100, 300, false, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TEnableSnapshot s = ActiveWindow();
    s.BalPozicio = c.Bal;
    s.JobbPozicio = c.Jobb;
    s.HasAnalogCurve = c.Analog;
    s.AblakPozicio = c.AblakPozicio;
    const TEnableTerms t = EnableTerms(s);
    EXPECT_EQ(t.L, c.Bal.has_value());
    EXPECT_EQ(t.R, c.Jobb.has_value());
    EXPECT_EQ(t.LToLeft, c.LToLeft);
    EXPECT_EQ(t.LToRight, c.LToRight);
    EXPECT_EQ(t.RToRight, c.RToRight);
    EXPECT_EQ(t.RToLeft, c.RToLeft);
  }
  // Markers of a window that is not active count for nothing.
  TEnableSnapshot s = ActiveWindow();
  s.Active = false;
  s.BalPozicio = 100;
  EXPECT_FALSE(EnableTerms(s).L);
  EXPECT_FALSE(EnableTerms(s).LToLeft);
}

// The duration command needs both markers, and each marker's own position command needs that
// marker. Creating markers needs only an active window, but Two Values also needs a selected
// strip.
TEST(CommandsTest, MarkerCommandsFollowTheMarkers) {
  TEnableSnapshot s = ActiveWindow();
  s.BalPozicio = 100;
  TEnabling e = ActionList1Update(s);
  EXPECT_TRUE(e[TCommandId::BMPozAction]);
  EXPECT_FALSE(e[TCommandId::JMPozAction]);
  EXPECT_FALSE(e[TCommandId::IdoTartAction]);  // needs both
  EXPECT_TRUE(e[TCommandId::MarkerLToRightAction]);
  EXPECT_FALSE(e[TCommandId::MarkerRToLeftAction]);
  s.JobbPozicio = 300;
  e = ActionList1Update(s);
  EXPECT_TRUE(e[TCommandId::JMPozAction]);
  EXPECT_TRUE(e[TCommandId::IdoTartAction]);
  EXPECT_TRUE(e[TCommandId::MarkerRToLeftAction]);
  // Creating markers needs a window, not a selection; Two Values needs a selected strip.
  s = ActiveWindow();
  s.AktSelected = -1;
  e = ActionList1Update(s);
  EXPECT_TRUE(e[TCommandId::BMarkerAction]);
  EXPECT_TRUE(e[TCommandId::JMarkerAction]);
  EXPECT_FALSE(e[TCommandId::TwoValueAction]);
}
