// The phasor diagram: phasors and their angles, the arrows, the list and its saved state, the
// data rows, the symmetrical components, and the record information dialog's contents.
#include <gtest/gtest.h>

#include "support/FormatSettings.h"

#include <algorithm>

#include <cmath>
#include <numbers>

#include "RecordingCanvas.h"
#include "TestCurves.h"
#include "TestWindow.h"
#include "recordwindow/RogzIdoFrm.h"
#include "recordwindow/Vektor.h"
#include "recordwindow/ZirGraph.h"

using namespace tavlon;
using tavlon::test::MakeWindow;
using tavlon::test::TestCurve;

namespace {

constexpr double kW = 2 * std::numbers::pi / 20.0;  // 50 Hz, per ms
constexpr double kBM = 100, kJM = 140;

// A 1 kHz curve of A·sin(ω(t − BM) + φ), 0 … 199 ms.
TestCurve Sine(const std::string& name, double a, double phiDeg) {
  TestCurve c{JelTip_valos, name, {}, {}, {}, "A"};
  for (int i = 0; i < 200; ++i) {
    c.times.push_back(i);
    c.values.push_back(a * std::sin(kW * (i - kBM) + phiDeg * std::numbers::pi / 180));
  }
  return c;
}

TMeresKornyezet Markers(double bm = kBM, double jm = kJM) {
  TMeresKornyezet k;
  k.EgyPeriodus = 20;
  k.BMPozicio = bm;
  k.JMPozicio = jm;
  return k;
}

}  // namespace

TEST(Vektor, AnglesAndPhasors) {
  EXPECT_DOUBLE_EQ(FazorSzog(1, 0), 0);
  EXPECT_DOUBLE_EQ(FazorSzog(-50, 50), 135);
  EXPECT_DOUBLE_EQ(FazorSzog(50, -50), 315);
  EXPECT_DOUBLE_EQ(FazorSzog(0, 5), 90);  // on the imaginary axis: up, not nothing
  EXPECT_DOUBLE_EQ(FazorSzog(0, -5), 270);
  EXPECT_DOUBLE_EQ(FazorSzog(0, 0), 0);

  auto w = MakeWindow({Sine("U", 100, 0), Sine("I", 100, -90)});
  TVektorForm f;
  f.Build(*w, Markers());
  ASSERT_EQ(f.Vektors().size(), 2u);
  const TVektor& u = f.Vektors()[0];
  EXPECT_NEAR(u.Re, 100, 1e-9);
  EXPECT_NEAR(u.Im, 0, 1e-9);
  EXPECT_NEAR(std::fmod(u.Fok + 180, 360) - 180, 0, 1e-6);
  EXPECT_EQ(u.Mintak, 20);
  const TVektor& i = f.Vektors()[1];
  EXPECT_NEAR(i.Im, -100, 1e-9);
  EXPECT_NEAR(i.Re, 0, 1e-9);
  EXPECT_NEAR(i.Fok, 270, 1e-6);
  EXPECT_EQ(TVektorForm::ItemText(0, "U"), "1. U");
}

TEST(Vektor, ArrowsOnTheirScales) {
  auto w = MakeWindow({Sine("U", 100, 0), Sine("I", 100, -90), Sine("small", 10, 0)});
  w->ZirCurves().Items(0).SetMinValue(-100);
  w->ZirCurves().Items(0).SetMaxValue(100);
  w->ZirCurves().Items(1).SetMinValue(-100);
  w->ZirCurves().Items(1).SetMaxValue(100);
  w->ZirCurves().Items(2).SetMinValue(-100);
  w->ZirCurves().Items(2).SetMaxValue(100);
  TVektorForm f;
  f.Build(*w, Markers());
  tavlon::test::TRecordingCanvas canvas;
  f.Paint(canvas, 400, 400, Markers());
  // The lines that start at the origin are the arrows: R·100/110 long, right and down.
  std::vector<std::pair<int, int>> tips;
  for (const auto& op : canvas.Ops)
    if (op.Kind == tavlon::test::TCanvasOp::LineTo && op.X1 == 200 && op.Y1 == 200)
      tips.emplace_back(op.X2, op.Y2);
  ASSERT_EQ(tips.size(), 3u);
  EXPECT_EQ(tips[0], std::make_pair(200 + 182, 200));  // round(100 / 110 · 200)
  EXPECT_EQ(tips[1], std::make_pair(200, 200 + 182));
  EXPECT_EQ(tips[2], std::make_pair(200 + 18, 200));
  // Heads only on arrows longer than 20 px: two lines from each long tip, none from the short.
  auto headLines = [&canvas](std::pair<int, int> tip) {
    int n = 0;
    for (const auto& op : canvas.Ops)
      n += op.Kind == tavlon::test::TCanvasOp::MoveTo && op.X2 == tip.first && op.Y2 == tip.second;
    return n;
  };
  EXPECT_EQ(headLines(tips[0]), 2);
  EXPECT_EQ(headLines(tips[1]), 2);
  EXPECT_EQ(headLines(tips[2]), 0);
  // Without the right marker nothing but the axes.
  tavlon::test::TRecordingCanvas bare;
  f.Paint(bare, 400, 400, Markers(kBM, kNincsMarker));
  int arrows = 0;
  for (const auto& op : bare.Ops)
    arrows += op.Kind == tavlon::test::TCanvasOp::LineTo && op.X1 == 200 && op.Y1 == 200;
  EXPECT_EQ(arrows, 0);
}

TEST(Vektor, ListStateAndDataRows) {
  auto w = MakeWindow({Sine("U", 100, 0), Sine("I", 50, 30), Sine("V", 10, 0)});
  TVektorForm f;
  f.Build(*w, Markers());
  f.SetChecked(1, false);
  f.SetSelected(0);
  EXPECT_EQ(f.Highlighted(), 0);
  EXPECT_EQ(f.Texts()[0], "Re: 100.00");
  {
    // The read-outs follow the locale's decimal separator.
    const TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(f.Texts()[0], "Re: 100,00");
    FormatSettings() = saved;
  }
  // Hiding a strip unchecks its item; the others keep their state.
  w->ZirGraphs()[2]->SetLathato(false);
  f.Frissites(*w, Markers(), true);
  EXPECT_TRUE(f.Items()[0].Checked);
  EXPECT_FALSE(f.Items()[1].Checked);
  EXPECT_FALSE(f.Items()[2].Checked);
  EXPECT_FALSE(f.Items()[2].Enabled);
  EXPECT_TRUE(f.Items()[0].Selected);
  const std::vector<TVektorAdat> rows = f.DataRows(Markers());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].Nev, "I");
  EXPECT_NEAR(rows[1].Abs, 50, 1e-9);
  EXPECT_NEAR(rows[1].Fok, 30, 1e-6);
  EXPECT_NEAR(rows[0].Ertek, 100 * std::sin(kW * 40), 1e-9);  // the sample at 140 ms
  EXPECT_TRUE(rows[0].Valid);
  // Between two samples: interpolated, as the Curve Value box does.
  const TVektorAdat between = f.DataRows(Markers(kBM, 140.25))[0];
  EXPECT_TRUE(between.Valid);
  EXPECT_NEAR(between.Ertek, 100 * (0.75 * std::sin(kW * 40) + 0.25 * std::sin(kW * 41)), 1e-9);
  EXPECT_FALSE(f.DataRows(Markers(kBM, 500))[0].Valid);  // past the curve's end
}

TEST(Vektor, SymmetricalComponents) {
  using C = std::complex<double>;
  auto deg = [](double d) { return std::polar(1.0, d * std::numbers::pi / 180); };
  // Balanced positive sequence.
  TSzimmetrikus s = SzimmetrikusOsszetevok(100.0 * deg(0), 100.0 * deg(-120), 100.0 * deg(120));
  EXPECT_NEAR(std::abs(s.Pozitiv), 100, 1e-9);
  EXPECT_NEAR(std::abs(s.Negativ), 0, 1e-9);
  EXPECT_NEAR(std::abs(s.Zero), 0, 1e-9);
  // A single phase to ground fault current: every sequence a third of it.
  s = SzimmetrikusOsszetevok(C(300, 0), C(0, 0), C(0, 0));
  EXPECT_NEAR(std::abs(s.Zero), 100, 1e-9);
  EXPECT_NEAR(std::abs(s.Pozitiv), 100, 1e-9);
  EXPECT_NEAR(std::abs(s.Negativ), 100, 1e-9);
  // Negative sequence (L2 and L3 swapped).
  s = SzimmetrikusOsszetevok(50.0 * deg(10), 50.0 * deg(130), 50.0 * deg(-110));
  EXPECT_NEAR(std::abs(s.Negativ), 50, 1e-9);
  EXPECT_NEAR(std::arg(s.Negativ) * 180 / std::numbers::pi, 10, 1e-9);
  EXPECT_NEAR(std::abs(s.Pozitiv), 0, 1e-9);
}

TEST(RogzIdoFrm, RowsAndLines) {
  auto w = MakeWindow({Sine("U", 1, 0), Sine("I", 1, 0), {JelTip_digit, "Trip", {0, 1}, {0, 1}}});
  TRogzIdo later = tavlon::test::kTrigger;
  later.Mp1000 = static_cast<int16_t>(later.Mp1000 + 5);
  w->ZirCurves().Items(1).SetRogzIdo(later);
  w->ZirGraphs()[2]->SetLathato(false);
  TRogzIdoFrm f;
  f.Fill(w.get());
  ASSERT_EQ(f.Sorok().size(), 3u);
  EXPECT_EQ(f.Sorok()[0].Nev, "U");
  EXPECT_FALSE(f.Sorok()[0].Kesobb);
  EXPECT_TRUE(f.Sorok()[1].Kesobb);
  EXPECT_TRUE(f.Sorok()[2].Rejtett);
  ASSERT_GE(f.Info().size(), 11u);
  EXPECT_EQ(f.Info()[1], "Station: Station, A");
  EXPECT_EQ(f.Info()[3], "Channel count: 3");
  EXPECT_EQ(f.Info()[5], "Digital channel count: 1");
  EXPECT_EQ(f.Info()[9], "Record state: original");
  EXPECT_EQ(f.Info()[10], "Comtrade file");
  EXPECT_EQ(TRogzIdoFrm::FileType(7), "unknown");
  // The sampling of the record: its samples and their time span.
  const std::vector<std::string>& info = f.Info();
  EXPECT_NE(std::find(info.begin(), info.end(), "Sample count: 200"), info.end());
  EXPECT_NE(std::find(info.begin(), info.end(), "Duration: 199 ms"), info.end());
  EXPECT_NE(std::find(info.begin(), info.end(), "First sample: 0 ms"), info.end());
  f.Fill(nullptr);
  EXPECT_TRUE(f.Sorok().empty());
}
