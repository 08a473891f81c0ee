// The COMTRADE writer: the header and data lines it makes from a window's curves, its rate
// segments, scaling and time multiplier, the rows of curves that are not on one grid, the
// sample-and-hold of digital curves, what it reports, and that a failed or cancelled save
// leaves the old files.
#include "recordwindow/CmtdGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "TestCurves.h"
#include "TestWindow.h"
#include "common/TempDir.h"
#include "records/CfgAdat2.h"
#include "recordwindow/MDIChild.h"
#include "support/FileNames.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::kTrigger;
using tavlon::test::TempDir;
using tavlon::test::Times;
using Curve = tavlon::test::TestCurve;

namespace {
std::unique_ptr<TMDIChild> Window(const std::vector<Curve>& curves) {
  return tavlon::test::MakeWindow(curves);
}
}  // namespace

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  std::vector<std::string> lines;
  for (std::string_view l : SplitLines(bytes)) lines.emplace_back(l);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  return SorFelbont(line, ',', 0);
}

// The analog and digital fields of every DAT row.
std::vector<std::vector<std::string>> Rows(const std::string& dat) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& l : Lines(dat))
    if (!l.empty()) rows.push_back(Fields(l));
  return rows;
}

struct Saved {
  bool ok;
  std::string text;
  std::vector<std::string> cfg;
  std::vector<std::vector<std::string>> dat;
};

Saved Save(TMDIChild& w, const TempDir& dir, bool rev1999 = true,
           const std::string& name = "out.cfg") {
  TCmtdGen gen(w, dir.File(name), rev1999);
  Saved s;
  s.ok = gen.FileKonvertal();
  s.text = gen.Eredmeny();
  if (s.ok) {
    s.cfg = Lines(gen.CfgFileName());
    s.dat = Rows(gen.DatFileName());
  }
  return s;
}

// The line of the header after the channel lines: the line frequency, then the rates.
size_t RatesLine(const Saved& s) {
  const std::vector<std::string> counts = Fields(s.cfg[1]);
  return 2 + static_cast<size_t>(std::stoi(counts[0])) + 1;
}

}  // namespace

TEST(CmtdGen, ChannelsRatesAndRows) {
  const size_t n = 40;
  std::vector<double> ramp(n), on(n);
  for (size_t i = 0; i < n; ++i) {
    ramp[i] = static_cast<double>(i) / 10;
    on[i] = i >= 20;
  }
  auto w = Window({{JelTip_valos, "U1", ramp, Times(n)},
                   {JelTip_valos, "U2", ramp, Times(n)},
                   {JelTip_valos, "U3", ramp, Times(n)},
                   {JelTip_digit, "Trip", on, Times(n)},
                   {JelTip_digit, "Close", std::vector<double>(n, 0), Times(n)}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  EXPECT_EQ(s.text, dir.File("out.cfg") + " file saved successfully.");
  EXPECT_EQ(s.cfg[0], "Station  A,Dev,1999");
  EXPECT_EQ(s.cfg[1], "5,3A,2D");
  EXPECT_EQ(s.cfg[2], "1,U1,,,kV,0.001,0,0,-32767,32767,1,1,P");
  EXPECT_EQ(s.cfg[5], "1,Trip,,,0");
  const size_t r = RatesLine(s);
  EXPECT_EQ(s.cfg[r - 1], "50");
  EXPECT_EQ(s.cfg[r], "1");
  EXPECT_EQ(s.cfg[r + 1], "1000,40");
  EXPECT_EQ(s.cfg[r + 2], "06/05/2024,07:08:09.100000");  // first sample = trigger
  EXPECT_EQ(s.cfg[r + 3], "06/05/2024,07:08:09.100000");
  EXPECT_EQ(s.cfg[r + 4], "ASCII");
  EXPECT_EQ(s.cfg[r + 5], "1");
  EXPECT_EQ(s.cfg.size(), r + 6);  // revision 1999: nothing after the multiplier
  ASSERT_EQ(s.dat.size(), n);
  for (size_t p = 0; p < n; ++p) {
    ASSERT_EQ(s.dat[p].size(), 7u);
    EXPECT_EQ(s.dat[p][0], std::to_string(p + 1));
    EXPECT_EQ(s.dat[p][1], std::to_string(p * 1000));
    EXPECT_EQ(s.dat[p][2], std::to_string(p * 100));  // i/10 at a = 0.001
    EXPECT_EQ(s.dat[p][5], p >= 20 ? "1" : "0");
  }
}

TEST(CmtdGen, Scaling) {
  EXPECT_DOUBLE_EQ(TCmtdGen::ScaleFor(100), 0.004);
  EXPECT_DOUBLE_EQ(TCmtdGen::ScaleFor(32767), 1.001);
  EXPECT_DOUBLE_EQ(TCmtdGen::ScaleFor(10), 0.001);
  EXPECT_DOUBLE_EQ(TCmtdGen::ScaleFor(0), 0.001);
  // Small values get finer decades instead of a handful of codes.
  EXPECT_DOUBLE_EQ(TCmtdGen::ScaleFor(0.05), 0.00001);
  EXPECT_DOUBLE_EQ(TCmtdGen::ScaleFor(3), 0.0001);
  for (double m : {1e-9, 0.003, 0.7, 3.2, 3.3, 99.9, 1e6, 1e12}) {
    const double a = TCmtdGen::ScaleFor(m);
    EXPECT_LE(m / a, 32767) << m;
    EXPECT_GE(m / a, 3276) << m;
  }

  auto w = Window({{JelTip_valos, "U", {0, 100, -50, 1.5}, Times(4)},
                   {JelTip_valos, "I", {0, 1.5, 0.5, 2}, Times(4)}});
  // The second curve kept the COMTRADE scaling of the file it came from.
  w->CmtdInf().VanCmtdAdat = true;
  w->ZirCurves().Items(1).SetInfSzorzoAndTag(0.01, 0.5);
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  EXPECT_EQ(Fields(s.cfg[2])[5], "0.004");
  EXPECT_EQ(Fields(s.cfg[3])[5], "0.01");
  EXPECT_EQ(Fields(s.cfg[3])[6], "0.5");
  EXPECT_EQ(s.dat[1][2], "25000");
  EXPECT_EQ(s.dat[2][2], "-12500");
  EXPECT_EQ(s.dat[1][3], "100");  // (1.5 - 0.5) / 0.01
}

TEST(CmtdGen, RateSegmentsFromTheSampleTimes) {
  auto w = Window({{JelTip_valos, "U", {1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 3.5, 4}}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  const size_t r = RatesLine(s);
  EXPECT_EQ(s.cfg[r], "2");
  EXPECT_EQ(s.cfg[r + 1], "1000,4");
  EXPECT_EQ(s.cfg[r + 2], "2000,6");
  std::vector<std::string> stamps;
  for (const auto& row : s.dat) stamps.push_back(row[1]);
  EXPECT_EQ(stamps, (std::vector<std::string>{"0", "1000", "2000", "3000", "3500", "4000"}));

  // A rate that is no whole number is written with its decimals.
  auto odd = Window({{JelTip_valos, "U", {1, 2, 3, 4}, Times(4, 1.5)}});
  const Saved o = Save(*odd, dir, true, "odd.cfg");
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(o.cfg[RatesLine(o) + 1], "666.666666666667,4");

  // Two samples at one time give no rate.
  auto same = Window({{JelTip_valos, "U", {1, 2, 3}, {0, 1, 1}}});
  const Saved f = Save(*same, dir, true, "same.cfg");
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.text, "Conversion error!");
}

TEST(CmtdGen, TimeMultiplierKeepsTheStampsIn32Bits) {
  // 80 minutes between two samples: 4.8e9 µs do not fit, the multiplier doubles once; the
  // rate (far below one sample a second) is written with its decimals.
  auto w = Window({{JelTip_valos, "U", {1, 2}, {0, 80 * 60 * 1000.0}}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  const size_t r = RatesLine(s);
  EXPECT_EQ(s.cfg[r + 1], "0.000208333333333333,2");
  EXPECT_EQ(s.cfg[r + 5], "2");
  EXPECT_EQ(s.dat[1][1], "2400000000");
  EXPECT_DOUBLE_EQ(w->TimeMultiplier(), 2);
  // A multiplier that is no number is taken as 1.
  auto bad = Window({{JelTip_valos, "U", {1, 2}, {0, 1}}});
  bad->SetTimeMultiplier(std::nan(""));
  const Saved b = Save(*bad, dir, true, "bad.cfg");
  ASSERT_TRUE(b.ok) << b.text;
  EXPECT_EQ(b.cfg[RatesLine(b) + 5], "1");
}

TEST(CmtdGen, DigitalCurvesAloneGetMillisecondRows) {
  auto w = Window({{JelTip_digit, "Trip", {0, 1, 1}, {-100, 150, 400}},
                   {JelTip_digit, "Close", {1, 0}, {-100, 400}}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  EXPECT_EQ(s.cfg[1], "2,0A,2D");
  const size_t r = RatesLine(s);
  EXPECT_EQ(s.cfg[r + 1], "1000,500");
  EXPECT_EQ(s.cfg[r + 2], "06/05/2024,07:08:09.000000");  // 100 ms before the trigger
  ASSERT_EQ(s.dat.size(), 500u);
  EXPECT_EQ(s.dat[249][2], "0");  // -1 ms... 149 ms
  EXPECT_EQ(s.dat[250][2], "1");  // 150 ms
  EXPECT_EQ(s.dat[499][3], "1");
}

// Changes closer together than a row: each row takes the last change at or before it, so
// the channel goes on changing after them.
TEST(CmtdGen, DigitalCurvesAreSampledAndHeld) {
  auto w = Window({{JelTip_valos, "U", std::vector<double>(31, 1), Times(31)},
                   {JelTip_digit, "Trip", {0, 1, 0, 1, 1}, {0, 10.2, 10.6, 20.3, 30}}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  std::string trip;
  for (const auto& row : s.dat) trip += row[3];
  EXPECT_EQ(trip,
            "0000000000"
            "1000000000"
            "1111111111"
            "1");
}

TEST(CmtdGen, CurvesOffTheGridAreWrittenByTime) {
  // The second curve starts 2 ms before the first and lies 0.2 ms off its grid; the third
  // has every other sample only. Their rows hold their own samples or nothing.
  auto w = Window({{JelTip_valos, "A", {1, 2, 3, 4, 5}, Times(5)},
                   {JelTip_valos, "B", {7, 8, 9, 10}, Times(4, 1.0, -1.8)},
                   {JelTip_valos, "C", {0.5, 0.25, 0.125}, Times(3, 2.0)}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  const size_t r = RatesLine(s);
  EXPECT_EQ(s.cfg[r + 1], "1000,7");  // two rows before the first curve
  EXPECT_EQ(s.cfg[r + 2], "06/05/2024,07:08:09.098000");
  ASSERT_EQ(s.dat.size(), 7u);
  auto column = [&](size_t f) {
    std::vector<std::string> v;
    for (const auto& row : s.dat) v.push_back(row[f]);
    return v;
  };
  const std::string m = "99999";
  EXPECT_EQ(column(2), (std::vector<std::string>{m, m, "1000", "2000", "3000", "4000", "5000"}));
  EXPECT_EQ(column(3), (std::vector<std::string>{"7000", "8000", "9000", "10000", m, m, m}));
  EXPECT_EQ(column(4), (std::vector<std::string>{m, m, "5000", m, "2500", m, "1250"}));
}

TEST(CmtdGen, MissingSamplesAndFarCurves) {
  auto w = Window({{JelTip_valos, "U", {1, 2, 3}, Times(3), {0, 1, 0}},
                   {JelTip_valos, "Far", {1, 2, 3}, Times(3)},
                   {JelTip_digit, "Trip", {0, 1}, {0, 2}}});
  TRogzIdo later = kTrigger;
  later.Perc = static_cast<int16_t>(later.Perc + 1);
  w->ZirCurves().Items(1).SetRogzIdo(later);  // a minute from the trigger
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  EXPECT_EQ(s.dat[1][2], "99999");
  for (const auto& row : s.dat) EXPECT_EQ(row[3], "99999");
  EXPECT_NE(s.text.find("more than 10 s from the trigger): Far"), std::string::npos) << s.text;

  // Read back, the missing sample is missing again.
  auto again = std::make_unique<TMDIChild>();
  ASSERT_EQ(again->CfgMegnyit(dir.File("out.cfg")), "");
  const TZirCurve& u = again->ZirCurves().Items(0);
  EXPECT_FALSE(u.NotValid(0));
  EXPECT_TRUE(u.NotValid(1));
  EXPECT_DOUBLE_EQ(u.Y(2), 3);
}

TEST(CmtdGen, Revision2013Lines) {
  auto w = Window({{JelTip_valos, "U", {1, 2}, Times(2)}});
  TempDir dir;
  const Saved s = Save(*w, dir, false);
  ASSERT_TRUE(s.ok) << s.text;
  EXPECT_EQ(s.cfg[0], "Station  A,Dev,2013");
  ASSERT_GE(s.cfg.size(), 2u);
  EXPECT_EQ(s.cfg[s.cfg.size() - 2], "+2h00,+2h00");
  EXPECT_EQ(s.cfg.back(), "F,0");
}

TEST(CmtdGen, NoCurvesNoRecord) {
  auto w = Window({});
  TempDir dir;
  const Saved s = Save(*w, dir);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.text, "Channel count = 0!");
  EXPECT_FALSE(FileExists(dir.File("out.cfg")));
}

// Nothing of a save that fails or is cancelled reaches the files that were there.
TEST(CmtdGen, AFailedOrCancelledSaveLeavesTheOldFiles) {
  auto w = Window({{JelTip_valos, "U", std::vector<double>(5000, 1), Times(5000)}});
  TempDir dir;
  dir.Write("out.cfg", "old header");
  dir.Write("out.inf", "[old]\r\n");
  // The data file's name is taken by a folder: it cannot be replaced.
  std::filesystem::create_directory(dir.File("out.dat"));
  const Saved s = Save(*w, dir);
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.text.find("out.dat file write error!"), std::string::npos) << s.text;
  EXPECT_NE(s.text.find("Nothing was saved"), std::string::npos) << s.text;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.File("out.cfg"), bytes));
  EXPECT_EQ(bytes, "old header");
  std::filesystem::remove(dir.File("out.dat"));

  TCmtdGen gen(*w, dir.File("out.cfg"), true);
  int calls = 0;
  gen.SetProgress([&calls](double) { return ++calls < 1; });
  EXPECT_FALSE(gen.FileKonvertal());
  EXPECT_EQ(gen.Eredmeny(), "Saving was cancelled. Nothing was saved.");
  ASSERT_TRUE(ReadWholeFile(dir.File("out.cfg"), bytes));
  EXPECT_EQ(bytes, "old header");
  EXPECT_FALSE(FileExists(dir.File("out.dat")));
  // No temporary files stay behind.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2u);
}

TEST(CmtdGen, NamesOutsideTheLegacyCodePageAreWrittenInUtf8) {
  auto w = Window({{JelTip_valos, "\u7535\u538b", {1, 2}, Times(2)},
                   {JelTip_valos, "\u00c1ram", {1, 2}, Times(2)}});
  TempDir dir;
  const Saved s = Save(*w, dir);
  ASSERT_TRUE(s.ok) << s.text;
  auto again = std::make_unique<TMDIChild>();
  ASSERT_EQ(again->CfgMegnyit(dir.File("out.cfg")), "");
  EXPECT_EQ(again->ZirCurves().Items(0).Name(), "\u7535\u538b");
  EXPECT_EQ(again->ZirCurves().Items(1).Name(), "\u00c1ram");
}
