// The units change: rules applied to the analog curves of a window, the .dim files, and the
// saved record that keeps the converted values.
#include "recordwindow/DimFrm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat2.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/TestCurves.h"
#include "recordwindow/TestWindow.h"
#include "support/KxIniFile.h"
#include "support/StepCounts.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

std::unique_ptr<TMDIChild> Window(const std::string& units) {
  return MakeWindow({{JelTip_valos, "U", {1000, -500, 0}, Times(3), {0, 0, 1}, units},
                     {JelTip_valos, "I", {1, 2, 3}, Times(3), {}, "A"},
                     {JelTip_digit, "Trip", {0, 1, 1}, Times(3)}});
}

}  // namespace

TEST(UnitsChange, ConvertsValuesScaleAndNotValidSamples) {
  auto w = Window("v");
  TZirCurve& u = w->ZirCurves().Items(0);
  u.SetMinValue(-1500);
  u.SetMaxValue(1500);
  // The lower-case "v" of the window still matches the rule's "V". The count is the number of
  // curves changed. The scale of ±1500 V ends as ±2 kV, not ±1.5.
  EXPECT_EQ(ApplyDimRules(*w, {{"V", "kV", 0.001, 0}}), 1);
  EXPECT_EQ(u.Units(), "kV");
  EXPECT_DOUBLE_EQ(u.Y(0), 1);
  EXPECT_DOUBLE_EQ(u.Y(1), -0.5);
  EXPECT_DOUBLE_EQ(u.MinValue(), -2);
  EXPECT_DOUBLE_EQ(u.MaxValue(), 2);
  EXPECT_TRUE(u.NotValid(2));
  EXPECT_EQ(w->ZirCurves().Items(1).Units(), "A");

  // An offset reaches the not-valid sample too; it stays not valid.
  EXPECT_EQ(ApplyDimRules(*w, {{"kV", "x", 1, 5}}), 1);
  // With multiplier 1 and offset 5, the not-valid 0 becomes 0·1+5 = 5 and the first sample 1
  // becomes 6.
  EXPECT_DOUBLE_EQ(u.Y(2), 5);
  EXPECT_TRUE(u.NotValid(2));
  EXPECT_DOUBLE_EQ(u.Y(0), 6);
}

TEST(UnitsChange, RulesInTurnSameUnitsSkippedRenameCounts) {
  auto w = Window("V");
  TZirCurve& u = w->ZirCurves().Items(0);
  EXPECT_EQ(ApplyDimRules(*w, {{"A", "a", 2, 0}}), 0);
  EXPECT_DOUBLE_EQ(w->ZirCurves().Items(1).Y(0), 1);
  // The rules run in order, so the second one finds the "kV" the first one made: 1000·0.001·0.001
  // = 0.001 MV, counted twice.
  EXPECT_EQ(ApplyDimRules(*w, {{"V", "kV", 0.001, 0}, {"kV", "MV", 0.001, 0}}), 2);
  EXPECT_EQ(u.Units(), "MV");
  EXPECT_DOUBLE_EQ(u.Y(0), 0.001);
  // A multiplier of 1 changes no value, but the new units still count as a change.
  EXPECT_EQ(ApplyDimRules(*w, {{"A", "kA", 1, 0}}), 1);
  EXPECT_EQ(w->ZirCurves().Items(1).Units(), "kA");
  EXPECT_DOUBLE_EQ(w->ZirCurves().Items(1).Y(2), 3);
  // Digital curves have no units to change.
  EXPECT_EQ(ApplyDimRules(*w, {{"", "x", 2, 0}}), 0);
}

TEST(UnitsChange, ASavedRecordKeepsTheConvertedValues) {
  TempDir dir;
  gen::RecordPlan plan;
  plan.segments = {{1000, 201}};
  // 201 samples of up to 60000 V, so the kV values are large enough to show any loss from saving.
  plan.analog.push_back({"U", "A", "V", [](double t) { return 60000 * std::sin(t / 4); }});
  plan.analog.push_back({"I", "A", "A", [](double t) { return 300 * std::cos(t / 4); }});
  const std::string path = dir.File("r.cfg");
  ASSERT_EQ(gen::WriteRecord(plan, path), "");
  const auto opened = OpenWindow(path);
  TMDIChild& w = *opened;
  std::vector<double> before;
  for (int i = 0; i < 201; ++i) before.push_back(w.ZirCurves().Items(0).Y(i));
  ASSERT_EQ(ApplyDimRules(w, {{"V", "kV", 0.001, 0}}), 1);
  const std::string saved = dir.File("s.cfg");
  ASSERT_TRUE(w.SaveAs(saved, TSaveOptions()).Saved);

  const auto again = OpenWindow(saved);
  const TZirCurve& u = again->ZirCurves().Items(0);
  EXPECT_EQ(u.Units(), "kV");
  for (int i = 0; i < 201; ++i)
    EXPECT_NEAR(u.Y(i), before[static_cast<size_t>(i)] / 1000, 1e-9) << i;
}

TEST(UnitsFiles, SaveAndLoadAndWhatStopsLoading) {
  TempDir dir;
  const std::string file = dir.File("u.dim");
  const std::vector<TDimRule> rules = {{"V", "kV", 0.001, 0}, {"A", "kA", 0.001, 0.5}};
  ASSERT_EQ(SaveDimFile(file, rules), "");
  std::vector<TDimRule> read;
  ASSERT_EQ(LoadDimFile(file, read), "");
  EXPECT_EQ(read, rules);

  {
    // Rules 1, 2 and 4: reading stops at the missing third.
    TKxIniFileW ini(file);
    // Only the fourth rule's unit keys are written, so the third rule is still missing.
    ini.WriteString("Unit", "OldUnit4", "W");
    ini.WriteString("Unit", "NewUnit4", "kW");
    ini.UpdateFile();
  }
  ASSERT_EQ(LoadDimFile(file, read), "");
  EXPECT_EQ(read.size(), 2u);
  {
    TKxIniFileW ini(file);
    // An unreadable multiplier in rule 2 stops the reading with an error, and the rule read before
    // it is kept.
    ini.WriteString("Unit", "Multi2", "1,5x");
    ini.UpdateFile();
  }
  EXPECT_EQ(LoadDimFile(file, read), "'1,5x' is not a valid floating point value");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], rules[0]);
  EXPECT_NE(LoadDimFile(dir.File("missing.dim"), read), "");
  EXPECT_NE(SaveDimFile(dir.File("no/such/u.dim"), rules), "");
}

TEST(UnitsFiles, AFileOfManyRulesIsReadOnce) {
  // The most rules a file gives, behind a large section of other keys, in a file written by
  // hand (UTF-8, other letter case): one reading of the file for all four hundred keys.
  TempDir dir;
  std::string text = "[Notes]\n";
  // Fifty thousand keys of another section come before the rules, so the file is large.
  for (int n = 0; n < 50000; ++n) text += "line" + std::to_string(n) + "=some text\n";
  text += "[UNIT]\n";
  std::vector<TDimRule> expected;
  // Five rules past the limit are written, and only the first kMaxDimRules are expected. For n = 3
  // the rule is u3 to v3, times 3.5 plus -3.
  for (int n = 1; n <= kMaxDimRules + 5; ++n) {
    const std::string i = std::to_string(n);
    text += "oldunit" + i + "=u" + i + "\nNEWUNIT" + i + "=v" + i + "\nMulti" + i + "=" + i +
            ".5\nAdd" + i + "=-" + i + "\n";
    if (n <= kMaxDimRules) expected.push_back({"u" + i, "v" + i, n + 0.5, -1.0 * n});
  }
  const std::string file = dir.Write("many.dim", text);
  // The change in the IniFileRead step count measures how many times the file is read during the
  // load.
  const uint64_t before = StepCount(TStep::IniFileRead);
  std::vector<TDimRule> read;
  ASSERT_EQ(LoadDimFile(file, read), "");
  EXPECT_EQ(StepCount(TStep::IniFileRead) - before, 1u);
  EXPECT_EQ(read, expected);
}
