/*
 * Tests a scrolling list of text lines. Each line's leading caret codes become alignment, style
 * toggles and a colour from a four-entry table. Lines are laid out into slots that wrap back to
 * the first line. Play, pause and tick drive a host that takes the timer, repaint and scroll
 * calls, and a recording host lets each effect be checked.
 */
#include "support/ListRoller.h"

#include <gtest/gtest.h>

using namespace tavlon;

namespace {

// Keeps the last timer state and counts repaints and the total scrolled distance, so each roller
// call's effect can be read back.
struct TRecordingHost : TListRollerHost {
  void TimerChanged(bool running, unsigned interval) override {
    Running = running;
    Interval = interval;
  }
  void Repaint() override { ++Repaints; }
  void ScrollUp(int step) override { Scrolled += step; }
  bool Running = false;
  unsigned Interval = 0;
  int Repaints = 0;
  int Scrolled = 0;
};

const std::array<TRollerColor, 4> kColors = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000};

}  // namespace

TEST(ListRollerTest, LineCodes) {
  TRollerLine l = ParseRollerLine("^C^BCredits", kColors);
  EXPECT_EQ(l.Text, "Credits");
  EXPECT_EQ(l.Align, TRollerAlign::Center);
  EXPECT_TRUE(l.ToggleBold);
  EXPECT_FALSE(l.ToggleItalic);
  EXPECT_FALSE(l.Color.has_value());

  l = ParseRollerLine("^C^4Team", kColors);
  EXPECT_EQ(l.Text, "Team");
  EXPECT_EQ(l.Align, TRollerAlign::Center);
  EXPECT_EQ(l.Color, 0xFF0000);

  // An unknown code is removed and changes nothing.
  l = ParseRollerLine("^Xword", kColors);
  EXPECT_EQ(l.Text, "word");
  EXPECT_EQ(l.Align, TRollerAlign::Left);
  EXPECT_FALSE(l.ToggleBold || l.ToggleItalic || l.ToggleUnderline || l.ToggleStrikeOut);
  EXPECT_FALSE(l.Color.has_value());

  // Codes are read from the left: a second switch undoes the first, a later colour wins,
  // ^0 and ^5..^9 give the default colour back.
  l = ParseRollerLine("^B^I^U^S^B^2^R^Lx ^C", kColors);
  // Codes are taken only from the start of the text, so the trailing ^C after x stays as text; ^2
  // picks the second colour.
  EXPECT_EQ(l.Text, "x ^C");
  EXPECT_FALSE(l.ToggleBold);
  EXPECT_TRUE(l.ToggleItalic && l.ToggleUnderline && l.ToggleStrikeOut);
  EXPECT_EQ(l.Color, 0x00FF00);
  EXPECT_EQ(l.Align, TRollerAlign::Right);  // ^L changes nothing
  EXPECT_FALSE(ParseRollerLine("^3^7x", kColors).Color.has_value());
  EXPECT_FALSE(ParseRollerLine("^1^0x", kColors).Color.has_value());
  EXPECT_EQ(ParseRollerLine("^", kColors).Text, "^");  // a lone caret is no code
  // A caret pair counts as a code and is removed, leaving no text.
  EXPECT_EQ(ParseRollerLine("^^", kColors).Text, "");
}

TEST(ListRollerTest, FirstSlotFoldsBackWhenThePositionPassesTheEnd) {
  TListRollerW r;
  r.SetLines({"a", "b", "c"});
  EXPECT_EQ(r.LineHeight(12), 12);
  EXPECT_EQ(r.LineHeight(0), TListRollerW::kDefaultLineHeight);
  r.SetLineSpacing(1);
  EXPECT_EQ(r.LineHeight(12), 13);

  r.SetPosition(40);
  std::vector<TRollerSlot> slots = r.Slots(50, 13);
  // Three lines of pitch 13 make a cycle of 39, so position 40 folds to 40 - 39 = 1 and the first
  // slot starts 1 pixel above the top.
  EXPECT_EQ(r.Position(), 1);
  ASSERT_EQ(slots.size(), 4u);  // -1, 12, 25, 38: the list starts again after "c"
  EXPECT_EQ(slots[0].Line, 0);
  EXPECT_EQ(slots[0].Top, -1);
  EXPECT_EQ(slots[2].Line, 2);
  EXPECT_EQ(slots[3].Line, 0);
  EXPECT_EQ(slots[3].Top, 38);

  r.SetPosition(20);
  slots = r.Slots(20, 13);
  EXPECT_EQ(r.Position(), 20);
  ASSERT_EQ(slots.size(), 3u);  // -7, 6, 19
  EXPECT_EQ(slots[0].Line, 1);
  EXPECT_EQ(slots[0].Top, -7);

  TListRollerW empty;
  EXPECT_TRUE(empty.Slots(100, 13).empty());
  // An index outside the list gives an empty string; a valid one gives the text without its codes.
  EXPECT_EQ(r.GetFmtLines(-1), "");
  EXPECT_EQ(r.GetFmtLines(3), "");
  r.SetLines({"^C^Bx"});
  EXPECT_EQ(r.GetFmtLines(0), "x");
}

TEST(ListRollerTest, ChangesResetButPauseKeepsThePosition) {
  TRecordingHost host;
  TListRollerW r(&host);
  r.SetLines({"a", "b"});
  EXPECT_FALSE(host.Running);
  r.SetInterval(30);
  r.SetPlay(true);
  EXPECT_TRUE(host.Running);
  EXPECT_EQ(host.Interval, 30u);

  // Each tick moves the position by the step, 1 by default, and passes the same step to the host's
  // ScrollUp.
  r.Tick();
  r.Tick();
  EXPECT_EQ(r.Position(), 2);
  EXPECT_EQ(host.Scrolled, 2);

  r.SetPause(true);
  EXPECT_FALSE(host.Running);
  EXPECT_EQ(r.Position(), 2);
  r.SetPause(false);
  EXPECT_TRUE(host.Running);
  EXPECT_EQ(r.Position(), 2);

  // The same value again is no change.
  const int repaints = host.Repaints;
  // An equal interval or an identical line list neither resets the position nor repaints.
  r.SetInterval(30);
  r.SetLines({"a", "b"});
  EXPECT_EQ(r.Position(), 2);
  EXPECT_EQ(host.Repaints, repaints);

  r.SetPause(true);
  r.SetStep(3);  // a reset: back to the top, the pause ends
  EXPECT_EQ(r.Position(), 0);
  EXPECT_FALSE(r.Pause());
  EXPECT_TRUE(host.Running);
  EXPECT_GT(host.Repaints, repaints);

  r.Tick();
  EXPECT_EQ(r.Position(), 3);
  r.SetPlay(false);
  EXPECT_EQ(r.Position(), 0);
  EXPECT_FALSE(host.Running);

  r.SetPosition(-5);
  EXPECT_EQ(r.Position(), 0);
}

TEST(ListRollerTest, PropertyLimitsAndPlayRules) {
  TRecordingHost host;
  TListRollerW r(&host);
  // Interval and step are raised to at least 1 and spacing to at least 0.
  r.SetInterval(0);
  r.SetStep(-2);
  r.SetLineSpacing(-1);
  EXPECT_EQ(r.Interval(), 1u);
  EXPECT_EQ(r.Step(), 1);
  EXPECT_EQ(r.LineSpacing(), 0);

  // While designing, only PlayAlways starts the timer, and SetPlay(false) clears PlayAlways too.
  r.SetDesigning(true);
  r.SetPlay(true);
  EXPECT_FALSE(host.Running);  // Play is ignored while designing
  r.SetPlayAlways(true);
  EXPECT_TRUE(host.Running);
  r.SetPlay(false);
  EXPECT_FALSE(r.PlayAlways());
  EXPECT_FALSE(host.Running);

  r.SetDesigning(false);
  r.SetPlayAlways(true);
  EXPECT_TRUE(r.Play());
  // Slot 3 of the colour table backs the ^4 code, so changing it recolours lines parsed
  // afterwards.
  r.SetFontColor(3, 0x123456);
  EXPECT_EQ(r.FontColor(3), 0x123456);
  r.SetLines({"^4x"});
  EXPECT_EQ(r.LineFormat(0).Color, 0x123456);
}
