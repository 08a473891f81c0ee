// Record windows of thousands of channels: opening, saving as COMTRADE and as ZAV, writing the
// side file over one of an earlier, larger save, and applying a template of as many curve
// sections must cost steps in proportion to the channels. The steps are counted (slots of the
// curve and strip lists gone over, names compared), not timed: a search through the list for
// every curve costs thousands of steps a curve, the bounds here allow a few dozen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "curves/KepzettGorbe.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "recordwindow/CmtdGen.h"
#include "recordwindow/InfFormat.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/TestWindow.h"
#include "recordwindow/ZavFile.h"
#include "support/StepCounts.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

constexpr int kAnalog = 3000;
constexpr int kDigital = 1000;
constexpr int kChannels = kAnalog + kDigital;
// Steps a channel may cost in each operation: list slots, and names compared (writing a
// curve's dozen keys into its side file section compares each with the few before it).
constexpr uint64_t kSlotsPerChannel = 40;
constexpr uint64_t kComparesPerChannel = 200;

// The steps of one kind that f takes.
template <class F>
uint64_t Steps(TStep step, F f) {
  const uint64_t before = StepCount(step);
  f();
  return StepCount(step) - before;
}

std::string WriteLargeRecord(const TempDir& dir) {
  const std::string path = dir.File("large.cfg");
  // Ten samples a channel: the lists are what is large.
  EXPECT_EQ(
      gen::WriteRecord(gen::SimplePlan(gen::DataType::Binary, kAnalog, kDigital, 1000, 0.01), path),
      "");
  return path;
}

}  // namespace

TEST(LargeWindow, OpeningAndSavingCostStepsInProportionToTheChannels) {
  TempDir dir;
  const std::string path = WriteLargeRecord(dir);
  TMDIChild window;
  window.SetCurveAreaSize(800, 600);
  EXPECT_LE(Steps(TStep::ListSlot, [&] { ASSERT_EQ(window.CfgMegnyit(path), ""); }),
            kSlotsPerChannel * kChannels);
  ASSERT_EQ(window.ZirCurves().Count(), kChannels);

  const std::string copy = dir.File("copy.cfg");
  const std::string zav = dir.File("copy.zav");
  const std::function<void()> saveComtrade = [&] {
    TCmtdGen gen(window, copy, true, TCmtdDataType::Binary);
    ASSERT_TRUE(gen.FileKonvertal()) << gen.Eredmeny();
  };
  const std::function<void()> saveZav = [&] { ASSERT_TRUE(ZavMent(window, zav, 100, {}).Saved); };
  for (const std::function<void()>* save : {&saveComtrade, &saveZav}) {
    EXPECT_LE(Steps(TStep::ListSlot, *save), kSlotsPerChannel * kChannels);
    EXPECT_LE(Steps(TStep::NameCompare, *save), kComparesPerChannel * kChannels);
  }

  // Both read back whole, each curve in the strip of its own it was saved in.
  for (const std::string& saved : {copy, zav}) {
    TMDIChild back;
    ASSERT_EQ(saved == zav ? back.ZavMegnyit(saved, {}) : back.CfgMegnyit(saved), "") << saved;
    ASSERT_EQ(back.ZirCurves().Count(), kChannels) << saved;
    EXPECT_EQ(back.RowCount(), kChannels) << saved;
    EXPECT_EQ(back.ZirCurves().Items(kAnalog - 1).Name(), "A" + std::to_string(kAnalog));
    EXPECT_EQ(back.ZirCurves().Items(kChannels - 1).Name(), "D" + std::to_string(kDigital));
  }
}

TEST(LargeWindow, ASideFileOfALargerSaveLosesItsLeftOverSections) {
  // The side file held the curve sections of a window twice as large: writing this window's
  // format and COMTRADE data leaves exactly this window's sections, the left-over ones of
  // both families erased, without comparing every section name with every one written.
  TempDir dir;
  auto window = test::OpenWindow(WriteLargeRecord(dir));
  TKxInfFileW inf{std::string()};
  for (int32_t n = 0; n < 2 * kChannels; ++n) {
    inf.WriteInteger(InfSection(kInfChannel, n), "ChID", n + 1);
    inf.WriteInteger(InfSection(kInfCmtdAnalog, n), "ChID", n + 1);
  }
  inf.WriteString("Other", "Kept", "yes");
  const uint64_t compared = Steps(TStep::NameCompare, [&] {
    PutZavInf(inf, *window);
    PutCmtdInf(inf, *window);
  });
  EXPECT_LE(compared, kComparesPerChannel * kChannels);
  std::vector<std::string> sections;
  inf.ReadSections(sections);
  int curveSections = 0, analogSections = 0;
  for (const std::string& s : sections) {
    int32_t n = 0;
    if (InfSectionNumber(s, kInfChannel, n)) {
      ++curveSections;
      EXPECT_LT(n, kChannels) << s;
    }
    if (InfSectionNumber(s, kInfCmtdAnalog, n)) {
      ++analogSections;
      EXPECT_LT(n, kAnalog) << s;
    }
  }
  EXPECT_EQ(curveSections, kChannels);
  EXPECT_EQ(analogSections, kAnalog);
  EXPECT_EQ(inf.ReadString("Other", "Kept", ""), "yes");
  EXPECT_EQ(inf.ReadInteger(InfSection(kInfChannel, kChannels - 1), "ChID", 0), kChannels);
}

TEST(LargeWindow, ATemplateOfThousandsOfSectionsAppliesWhole) {
  // Every channel in reverse order, every fifth hidden, each with a colour of its own, then a
  // chain of calculated curves (each the one before plus 1, the first channel 1 plus 1)
  // listed last first, so that each can only be computed after all that follow it.
  constexpr int kChain = 1000;
  TempDir dir;
  const std::string path = WriteLargeRecord(dir);
  const std::string tpl = dir.File("large_template.inf");
  {
    TKxInfFileW inf{std::string()};
    inf.Rename(tpl, false);
    inf.WriteInteger(kInfSample, "FmtFileByte", 12);
    inf.WriteInteger(kInfSample, "FileTip", 0);
    inf.WriteInteger(kInfSample, "ChCount", kChannels + kChain);
    inf.WriteInteger(kInfSample, "OrigChCount", kChannels);
    inf.WriteInteger(kInfSample, "IDMax", kChannels + kChain);
    int32_t n = 0;
    for (int id = kChannels; id >= 1; --id, ++n) {
      const std::string section = InfSection(kInfChannel, n);
      inf.WriteInteger(section, "ChID", id);
      inf.WriteInteger(section, "Typ", id <= kAnalog ? 1 : 0);
      inf.WriteInteger(section, "Color", id * 3);
      inf.WriteInteger(section, "NotVisible", id % 5 == 0 ? 1 : 0);
    }
    for (int j = kChain; j >= 1; --j, ++n) {
      const std::string section = InfSection(kInfChannel, n);
      const int source = j == 1 ? 1 : kChannels + j - 1;
      inf.WriteInteger(section, "ChID", kChannels + j);
      inf.WriteInteger(section, "Typ", 1);
      inf.WriteString(section, "NAME", "chain" + std::to_string(j));
      inf.WriteString(section, "Calc",
                      std::to_string(ktHozzaadas) + "," + std::to_string(source) + ",0,1,0,0");
    }
    inf.UpdateFile();
  }
  auto window = test::OpenWindow(path);
  const uint64_t steps = Steps(TStep::ListSlot, [&] {
    ASSERT_EQ(window->InfFileCheck(tpl), "");
    ASSERT_TRUE(window->ZasBeolvFromIni(tpl));
  });
  EXPECT_LE(steps, kSlotsPerChannel * (kChannels + kChain));

  const TZirCurves& curves = window->ZirCurves();
  ASSERT_EQ(curves.Count(), kChannels + kChain);
  int wrong = 0;
  for (int i = 0; i < kChannels; ++i) {
    const TZirCurve& c = curves.Items(i);
    const int id = kChannels - i;
    wrong += c.JelID() != id || c.Pen().Color != id * 3 || c.NemLathato() != (id % 5 == 0);
  }
  EXPECT_EQ(wrong, 0);
  const TZirCurve& first = curves.Items(kChannels - 1);
  ASSERT_EQ(first.JelID(), 1);
  for (int j = 1; j <= kChain; ++j) {
    const TZirCurve& c = curves.Items(kChannels + kChain - j);
    ASSERT_EQ(c.JelID(), kChannels + j);
    ASSERT_EQ(c.PointCount(), first.PointCount());
    for (int i = 0; i < c.PointCount(); ++i) wrong += std::fabs(c.Y(i) - (first.Y(i) + j)) > 1e-9;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(window->RowCount(), kChannels + kChain);
}
