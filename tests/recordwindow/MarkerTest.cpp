// The markers of a record window without a display: the value boxes (colours, texts, the
// second row, the RMS shared by both markers, the two-curve and Fourier values, hiding),
// keyboard steps, the position entry, the read-out texts, creation, dragging, scrolling,
// box placement, painting and printing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "common/TempDir.h"
#include "curves/CurveText.h"
#include "curves/MeasureValue.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/RecordingCanvas.h"
#include "recordwindow/TestCurves.h"
#include "recordwindow/TestWindow.h"
#include "support/FormatSettings.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

constexpr double kPi = std::numbers::pi;
const std::string kDash = "  - ";  // " - " with the box's leading space

// 50 Hz at 1 kHz from -100 to 400 ms: U (amplitude 100, 200 from 100 ms on), I lagging U by
// 30 degrees, H a third harmonic of amplitude 30, and a digital channel. Strips 0..3 in that
// order; at 1 px/ms view pixel p is the time p - 100.
class MarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gen::RecordPlan plan;
    plan.type = gen::DataType::Float32;
    plan.firstSampleMs = -100;
    plan.segments = {{1000, 501}};
    plan.analog.push_back({"U", "A", "kV", [](double t) {
                             return (t < 100 ? 100 : 200) * std::sin(2 * kPi * t / 20);
                           }});
    plan.analog.push_back(
        {"I", "A", "A", [](double t) { return 10 * std::sin(2 * kPi * t / 20 - kPi / 6); }});
    plan.analog.push_back(
        {"H", "A", "A", [](double t) { return 30 * std::sin(3 * 2 * kPi * t / 20); }});
    plan.digital.push_back({"Trip", [](double t) { return t > 10; }, 0});
    const std::string path = dir_.File("m.cfg");
    ASSERT_EQ(gen::WriteRecord(plan, path), "");
    w_ = std::make_unique<TMDIChild>();
    w_->SetCurveAreaSize(600, 600);
    ASSERT_EQ(w_->CfgMegnyit(path), "");
    ASSERT_EQ(w_->MinRelIdo(), -100);
    ASSERT_EQ(w_->MaxRelIdo(), 400);
    ASSERT_EQ(w_->XFelb(), 1.0);
  }

  const TZirCurve& Curve(int strip) const { return *w_->ZirGraphs()[strip]->TopCurve(); }
  void SetTypes(TMerTip row0, TMerTip row1 = mtMinta) {
    w_->SetMertip(0, row0);
    w_->SetMertip(1, row1);
    w_->MarkersUpdate();
  }
  // The box text that the command-line measurement gives for the same inputs.
  std::string Expected(TMerTip tip, int strip, const TZirCurve* second = nullptr) const {
    const std::optional<double> v = MeresErtek(tip, Curve(strip), second, w_->MeresKornyezet());
    const std::string unit =
        MeasuredUnit(tip, Curve(strip).Units(), second ? second->Units() : std::string());
    const bool power = tip == mtP || tip == mtQ || tip == mtS;
    const double scale =
        second ? (power ? Scale(Curve(strip)) * Scale(*second) : 0) : Scale(Curve(strip));
    return " " + (v ? MeasuredText(*v, unit, scale) : std::string(" - "));
  }
  // A curve value's box text: the value, its unit, the curve's range as the scale.
  static std::string Box(const TZirCurve& c, double value) {
    return " " + MeasuredText(value, c.Units(), Scale(c));
  }
  static double Scale(const TZirCurve& c) {
    return std::max(std::fabs(c.MinValue()), std::fabs(c.MaxValue()));
  }

  TempDir dir_;
  std::unique_ptr<TMDIChild> w_;
};

TEST_F(MarkerTest, CurveValueIsLimeOnASampleAndSilverBetweenSamples) {
  w_->BalMarkerCreate(true, 110);
  const TBalMarker& m = *w_->BalMarker();
  EXPECT_DOUBLE_EQ(m.PozicioIdo(), 10);
  EXPECT_EQ(m.GetColor(0, 0), kExactValueColor);
  EXPECT_EQ(m.GetText(0, 0), Box(Curve(0), Curve(0).Y(110)));

  w_->MarkerIdoBeallit(true, 10.4);
  const double y10 = Curve(0).Y(110), y11 = Curve(0).Y(111);
  EXPECT_EQ(m.GetColor(0, 0), kInterpolatedValueColor);
  EXPECT_EQ(m.GetText(0, 0), Box(Curve(0), y10 + (y11 - y10) * (10.4 - 10)));
  EXPECT_NE(m.GetText(0, 0).find(" kV"), std::string::npos);
  EXPECT_TRUE(m.GetVisible(0, 0));
  EXPECT_FALSE(m.GetVisible(3, 0));  // digital

  // The right marker reads the curve at its own time.
  w_->MarkerIdoBeallit(false, 30);
  EXPECT_EQ(w_->JobbMarker()->GetText(1, 0), Box(Curve(1), Curve(1).Y(130)));
  EXPECT_EQ(w_->JobbMarker()->GetColor(1, 0), kExactValueColor);
  // Past the last sample no curve holds the time: every box hides.
  w_->MarkerIdoBeallit(false, 450);
  for (int q = 0; q < 4; ++q) EXPECT_FALSE(w_->JobbMarker()->GetVisible(q, 0)) << q;
}

TEST_F(MarkerTest, KeyboardStepsFollowTheSamplesAndTheLimits) {
  struct Case {
    double from;
    bool balra;
    double to;
  };
  const Case cases[] = {
      {10.4, false, 12}, {10.4, true, 10},    {12, true, 11}, {12, false, 13},
      {400, false, 400}, {-100, true, -100},   // at the window's ends nothing happens
      {450, true, 400},  {-150, false, -100},  // from beyond an end to the end
  };
  for (const Case& c : cases) {
    w_->MarkerIdoBeallit(true, c.from);
    w_->MarkerLeptetes(true, c.balra);
    EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), c.to)
        << c.from << (c.balra ? " left" : " right");
    EXPECT_EQ(w_->BalMarker()->Pozicio(), w_->IdoToPoz(c.to, w_->AblakPozicio()));
  }
}

TEST_F(MarkerTest, StepsKeepTenPixelsFromTheOtherMarker) {
  // 5 px/ms: samples 5 px apart; the left marker 8 px before the right one.
  w_->Szethuz();
  w_->Szethuz();
  ASSERT_EQ(w_->XFelb(), 5.0);
  w_->SetAblakPozicio(300);
  w_->MarkerIdoBeallit(false, 19.6);
  w_->MarkerIdoBeallit(true, 18);
  ASSERT_EQ(w_->JobbMarker()->Pozicio() - w_->BalMarker()->Pozicio(), 8);
  w_->MarkerLeptetes(true, false);  // right: new pixel + 10 > the right marker's pixel
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), 18);
  w_->MarkerLeptetes(true, true);  // left: the gap becomes 13
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), 17);
  EXPECT_EQ(w_->JobbMarker()->Pozicio() - w_->BalMarker()->Pozicio(), 13);
  w_->MarkerLeptetes(false, true);  // the right marker to 19: exactly 10 px is enough
  EXPECT_DOUBLE_EQ(w_->JobbMarker()->PozicioIdo(), 19);
  w_->MarkerLeptetes(false, true);  // to 18 is refused
  EXPECT_DOUBLE_EQ(w_->JobbMarker()->PozicioIdo(), 19);
  w_->MarkerIdoBeallit(true, 16);
  w_->MarkerLeptetes(true, false);  // the left marker to 17: 10 px before the right one
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), 17);
}

TEST_F(MarkerTest, ASteppedMarkerStaysAHundredPixelsInsideTheView) {
  w_->Szethuz();
  w_->Szethuz();  // 5 px/ms, 2500 px wide in a 600 px view
  w_->SetAblakPozicio(500);
  w_->JobbMarkerCreate(true, 560);
  const double t = w_->JobbMarker()->PozicioIdo();
  w_->MarkerLeptetes(false, false);
  ASSERT_DOUBLE_EQ(t, 112);
  EXPECT_DOUBLE_EQ(w_->JobbMarker()->PozicioIdo(), 113);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), 600 - 100);
  EXPECT_EQ(w_->AblakPozicio(), w_->IdoToPoz(113, 0) - 500);
}

TEST_F(MarkerTest, PositionEntryRangeRoundingAndRefusals) {
  w_->MarkerIdoBeallit(false, 25);
  EXPECT_FALSE(w_->MarkerPozKerdes(true).Van);  // no left marker: nothing is asked
  w_->MarkerIdoBeallit(true, 0);
  const TMarkerPozKerdes q = w_->MarkerPozKerdes(true);
  ASSERT_TRUE(q.Van);
  EXPECT_EQ(q.Figyelmeztetes, "");
  EXPECT_EQ(q.Cim, "Left Marker");
  EXPECT_EQ(q.Prompt, "Position (-100 - 15) [ms]:");
  EXPECT_EQ(q.Alap, "0");
  EXPECT_EQ(w_->MarkerPozValasz(true, "15.004"), "");
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), 15);
  EXPECT_EQ(w_->BalMarker()->Pozicio(), 115);
  for (const char* bad : {"15.5", "-100.01", "abc", ""})
    EXPECT_EQ(w_->MarkerPozValasz(true, bad),
              std::string("'") + bad + "' is not a valid floating point value");
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), 15);
  // The right marker mirrors it.
  EXPECT_EQ(w_->MarkerPozKerdes(false).Prompt, "Position (25 - 400) [ms]:");
  EXPECT_EQ(w_->MarkerPozKerdes(false).Cim, "Right Marker");
  EXPECT_NE(w_->MarkerPozValasz(false, "24.99"), "");
  EXPECT_EQ(w_->MarkerPozValasz(false, "37.125"), "");
  EXPECT_DOUBLE_EQ(w_->JobbMarker()->PozicioIdo(), 37.12);  // half to even
  // A right marker 5 ms after the window's start leaves the left marker no room.
  w_->MarkerIdoBeallit(false, -95);
  EXPECT_EQ(w_->MarkerPozKerdes(true).Figyelmeztetes, "First change the other marker position!");
  EXPECT_EQ(w_->MarkerPozKerdes(true).Prompt, "");
}

TEST_F(MarkerTest, PositionEntryReadsTheLocaleDecimalSeparator) {
  TFormatSettings& fs = FormatSettings();
  const TFormatSettings saved = fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  w_->MarkerIdoBeallit(true, 2.5);
  EXPECT_EQ(w_->MarkerPozKerdes(true).Alap, "2,5");
  EXPECT_EQ(w_->MarkerPozValasz(true, "12,25"), "");
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), 12.25);
  EXPECT_NE(w_->MarkerPozValasz(true, "13.5"), "");
  EXPECT_EQ(w_->MarkerReadout().MPoz, "12,25ms");
  fs = saved;
}

TEST_F(MarkerTest, ReadOutTexts) {
  struct Case {
    double bal, jobb;  // kNincsMarker: none
    bool ms;
    const char* mpoz;
    const char* mkul;
  };
  const Case cases[] = {
      {12.5, kNincsMarker, false, "12.5ms", ""},
      {kNincsMarker, 30, false, "", ""},
      {0, 25, true, "0ms", "25ms"},
      {0, 25, false, "0ms", "90\xC2\xB0"},
      {0, 40, false, "0ms", "0\xC2\xB0"},
      {0, 5, false, "0ms", "90\xC2\xB0"},
      {0, 7.5, false, "0ms", "135\xC2\xB0"},
      {-20, 12325.5, true, "-20ms", "12,345.5ms"},
  };
  for (const Case& c : cases) {
    w_->BalMarkerCreate(false, 0);
    w_->JobbMarkerCreate(false, 0);
    w_->SetIdoTartInMs(c.ms);
    if (MarkerVan(c.bal)) w_->MarkerIdoBeallit(true, c.bal);
    if (MarkerVan(c.jobb)) w_->MarkerIdoBeallit(false, c.jobb);
    EXPECT_EQ(w_->MarkerReadout().MPoz, c.mpoz) << c.bal << " " << c.jobb;
    EXPECT_EQ(w_->MarkerReadout().MKul, c.mkul) << c.bal << " " << c.jobb;
    EXPECT_EQ(w_->MarkerReadout().BalVan, MarkerVan(c.bal));
    EXPECT_EQ(w_->MarkerReadout().JobbVan, MarkerVan(c.jobb));
  }
  // Every change reaches the view.
  int calls = 0;
  w_->SetOnMPozCtrlsRefresh([&] { ++calls; });
  w_->SetIdoTartInMs(false);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w_->MarkerReadout().MKul, "99\xC2\xB0");  // 12345.5 ms is 617.275 periods
}

TEST_F(MarkerTest, SecondRowFromThirtyPercent) {
  w_->ZirGraphs()[0]->SetMagassag(29);
  w_->ZirGraphs()[1]->SetMagassag(30);
  w_->UpdateCurves();
  w_->BalMarkerCreate(true, 150);
  SetTypes(mtMinta, mtRMS);
  const TBalMarker& m = *w_->BalMarker();
  for (int q = 0; q < 3; ++q) EXPECT_FALSE(m.GetVisible(q, 1)) << "two values off, strip " << q;
  w_->SetKetMeres(true);
  w_->MarkersUpdate();
  EXPECT_TRUE(m.GetVisible(0, 0));
  EXPECT_FALSE(m.GetVisible(0, 1));  // 29 %
  EXPECT_TRUE(m.GetVisible(1, 1));   // 30 %
  EXPECT_EQ(m.GetColor(1, 1), kMeasurementColor);
  EXPECT_EQ(m.GetText(1, 1), Expected(mtRMS, 1));
  // The rows sit at the bottom of the strip, row 1 on top of row 0.
  const TZirGraph& g = *w_->ZirGraphs()[1];
  EXPECT_EQ(m.Box(1, 0)->Top, g.Top + g.Height - 15 - 1);
  EXPECT_EQ(m.Box(1, 1)->Top, g.Top + g.Height - 2 * 15 - 1);
}

TEST_F(MarkerTest, RmsIsSharedByBothMarkers) {
  w_->MarkerIdoBeallit(true, 50);
  w_->MarkerIdoBeallit(false, 150);
  SetTypes(mtRMS);
  const std::string both = Expected(mtRMS, 0);
  EXPECT_EQ(w_->BalMarker()->GetText(0, 0), both);
  EXPECT_EQ(w_->JobbMarker()->GetText(0, 0), both);
  EXPECT_NE(both, " 70.71 kV");  // the span crosses the amplitude step
  // Dragging one marker updates the other's box too.
  w_->SBoxCurveMouseDown(w_->JobbMarker()->Pozicio());
  w_->SBoxCurveMouseMove(w_->JobbMarker()->Pozicio() + 60);
  w_->SBoxCurveMouseUp(w_->JobbMarker()->Pozicio());
  EXPECT_EQ(w_->BalMarker()->GetText(0, 0), Expected(mtRMS, 0));
  EXPECT_EQ(w_->JobbMarker()->GetText(0, 0), w_->BalMarker()->GetText(0, 0));
  // Without the right marker the left one shows the period after it.
  w_->JobbMarkerCreate(false, 0);
  EXPECT_EQ(w_->BalMarker()->GetText(0, 0), " 70.71 kV");
  EXPECT_EQ(w_->BalMarker()->GetColor(0, 0), kMeasurementColor);
}

TEST_F(MarkerTest, TwoCurveValuesAtTheLeftMarkerOnly) {
  w_->MarkerIdoBeallit(true, 50);
  w_->MarkerIdoBeallit(false, 70);
  SetTypes(mtP);
  // No second strip: a dash on every analog strip at the left marker, nothing at the right.
  for (int q = 0; q < 3; ++q) {
    EXPECT_EQ(w_->BalMarker()->GetText(q, 0), kDash) << q;
    EXPECT_TRUE(w_->BalMarker()->GetVisible(q, 0)) << q;
    EXPECT_FALSE(w_->JobbMarker()->GetVisible(q, 0)) << q;
  }
  // The second curve chosen in the strip menu: the left marker re-measures at once.
  ASSERT_EQ(w_->AktSelected(), 0);
  w_->SetNamePopupRow(1);
  w_->Kiv2Sel();
  const std::string p = Expected(mtP, 0, &Curve(1));
  EXPECT_NEAR(std::stod(p), 433.0, 0.5);
  EXPECT_EQ(w_->BalMarker()->GetText(0, 0), p);
  EXPECT_EQ(w_->BalMarker()->GetText(1, 0), p);
  EXPECT_TRUE(w_->BalMarker()->GetVisible(1, 0));
  EXPECT_EQ(w_->BalMarker()->GetText(2, 0), kDash);
  // A click on another name makes it the voltage curve, again at once.
  w_->SetSelection(2, 2, 2);
  w_->NameColumnClicked();
  EXPECT_EQ(w_->BalMarker()->GetText(2, 0), Expected(mtP, 2, &Curve(1)));
  EXPECT_EQ(w_->BalMarker()->GetText(1, 0), Expected(mtP, 2, &Curve(1)));
  EXPECT_EQ(w_->BalMarker()->GetText(0, 0), kDash);
  w_->SetSelection(0, 0, 0);
  w_->NameColumnClicked();
  SetTypes(mtX);
  EXPECT_NEAR(std::stod(w_->BalMarker()->GetText(0, 0)), -5.0, 0.01);
}

TEST_F(MarkerTest, FourierAmplitudeAtTheLeftMarkerOnly) {
  w_->MarkerIdoBeallit(true, 50);
  w_->MarkerIdoBeallit(false, 70);
  SetTypes(mtFFT3);
  EXPECT_NEAR(std::stod(w_->BalMarker()->GetText(2, 0)), 30.0, 0.01);
  EXPECT_EQ(w_->BalMarker()->GetText(2, 0), Expected(mtFFT3, 2));
  EXPECT_EQ(w_->BalMarker()->GetText(0, 0), " 0 kV");  // a pure sine has no third harmonic
  EXPECT_FALSE(w_->JobbMarker()->GetVisible(2, 0));
  // Too close to the start for a period before the marker: a dash.
  w_->MarkerIdoBeallit(true, -98);
  EXPECT_EQ(w_->BalMarker()->GetText(2, 0), kDash);
}

TEST_F(MarkerTest, DigitalAndHiddenStripsShowNoBoxInAnyMode) {
  w_->ZirGraphs()[2]->SetLathato(false);
  w_->UpdateCurves();
  w_->SetKetMeres(true);
  w_->SetAktSelected(0);
  w_->SetKiv2Ix(1);
  w_->MarkerIdoBeallit(true, 50);
  w_->MarkerIdoBeallit(false, 90);
  for (int t = 0; t < kMerTipDb; ++t) {
    SetTypes(static_cast<TMerTip>(t), static_cast<TMerTip>(t));
    for (const TMarker* m : {static_cast<const TMarker*>(w_->BalMarker()),
                             static_cast<const TMarker*>(w_->JobbMarker())})
      for (int r = 0; r < 2; ++r)
        for (int q : {2, 3}) EXPECT_FALSE(m->GetVisible(q, r)) << "type " << t << " strip " << q;
    EXPECT_TRUE(w_->BalMarker()->GetVisible(0, 0)) << "type " << t;
  }
}

TEST_F(MarkerTest, AFailingBoxHidesOnlyItself) {
  w_->BalMarkerCreate(true, 150);
  const std::string poisoned = w_->BalMarker()->GetText(1, 0);
  w_->SetTextMeasure([poisoned](const std::string& text) {
    if (text == poisoned) throw std::runtime_error("no font");
    return TTextExtent{6 * static_cast<int>(text.size()), 13};
  });
  EXPECT_FALSE(w_->BalMarker()->GetVisible(1, 0));
  EXPECT_TRUE(w_->BalMarker()->GetVisible(0, 0));
  EXPECT_TRUE(w_->BalMarker()->GetVisible(2, 0));
}

TEST_F(MarkerTest, BoxesAreSizedToTheirTextBesideTheirMarker) {
  w_->BalMarkerCreate(true, 150);
  w_->JobbMarkerCreate(true, 250);
  for (const TMarker* m : {static_cast<const TMarker*>(w_->BalMarker()),
                           static_cast<const TMarker*>(w_->JobbMarker())}) {
    const TValueLabel& b = *m->Box(0, 0);
    EXPECT_EQ(b.Text.front(), ' ');
    EXPECT_EQ(b.Width, 6 * static_cast<int>(b.Text.size()) + 4);
    EXPECT_EQ(b.Height, 15);
    EXPECT_EQ(b.Top, 100 - 15 - 1);
    EXPECT_EQ(b.Left, m->IsBal() ? 150 - b.Width - 2 : 250 + 1 + 2);
  }
  // A taller font: the boxes grow and the rows move up to stay inside the strip.
  w_->SetTextMeasure([](const std::string& text) {
    return TTextExtent{7 * static_cast<int>(text.size()), 20};
  });
  const TValueLabel& b = *w_->BalMarker()->Box(1, 0);
  EXPECT_EQ(b.Height, 22);
  EXPECT_EQ(b.Top, 200 - 22 - 1);
  EXPECT_EQ(b.Left, 150 - 7 * static_cast<int>(b.Text.size()) - 4 - 2);
}

TEST_F(MarkerTest, CreationKeepsTenPixelsBetweenTheMarkers) {
  w_->JobbMarkerCreate(true, 200);
  w_->BalMarkerCreate(true, 195);
  EXPECT_EQ(w_->BalMarker()->Pozicio(), 190);
  w_->BalMarkerCreate(true, 100);
  EXPECT_EQ(w_->BalMarker()->Pozicio(), 100);
  w_->JobbMarkerCreate(true, 105);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), 110);
  EXPECT_DOUBLE_EQ(w_->JobbMarker()->PozicioIdo(), 10);
  // No room before the right marker: it moves 10 px in from the view's edge.
  w_->BalMarkerCreate(false, 0);
  w_->JobbMarkerCreate(true, 5);
  w_->BalMarkerCreate(true, 50);
  EXPECT_EQ(w_->BalMarker()->Pozicio(), 0);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), 10);
  EXPECT_DOUBLE_EQ(w_->JobbMarker()->PozicioIdo(), -90);
  // No room after the left marker: the same at the right drag limit.
  w_->JobbMarkerCreate(false, 0);
  w_->BalMarkerCreate(true, w_->MarkerLimit() - 3);
  w_->JobbMarkerCreate(true, 200);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), w_->MarkerLimit());
  EXPECT_EQ(w_->BalMarker()->Pozicio(), w_->MarkerLimit() - 10);
}

TEST_F(MarkerTest, DraggingKeepsTheLimits) {
  w_->BalMarkerCreate(true, 100);
  w_->JobbMarkerCreate(true, 200);
  EXPECT_EQ(w_->MarkerKeres(104), w_->BalMarker());
  EXPECT_EQ(w_->MarkerHint(), "0ms");
  EXPECT_EQ(w_->MarkerKeres(105), nullptr);
  EXPECT_EQ(w_->MarkerHint(), "");
  EXPECT_EQ(w_->MarkerKeres(196), w_->JobbMarker());
  EXPECT_EQ(w_->MarkerHint(), w_->MarkerReadout().MKul);

  struct Step {
    int64_t x;       // mouse x
    int64_t expect;  // the dragged marker's pixel
  };
  // The left marker grabbed 2 px right of its line.
  ASSERT_TRUE(w_->SBoxCurveMouseDown(102));
  for (Step s : {Step{152, 150}, Step{400, 190}, Step{-50, 0}}) {
    w_->SBoxCurveMouseMove(s.x);
    EXPECT_EQ(w_->BalMarker()->Pozicio(), s.expect) << s.x;
  }
  EXPECT_DOUBLE_EQ(w_->BalMarker()->PozicioIdo(), -100);
  w_->SBoxCurveMouseUp(0);
  EXPECT_FALSE(w_->MarkerDragged());
  // The right marker: not before left + 10, not past the limit nor past the last sample.
  const int64_t end = std::min(w_->MarkerLimit(), w_->DataEndPixel());
  ASSERT_TRUE(w_->SBoxCurveMouseDown(200));
  for (Step s : {Step{3, 10}, Step{2000, end}, Step{300, 300}}) {
    w_->SBoxCurveMouseMove(s.x);
    EXPECT_EQ(w_->JobbMarker()->Pozicio(), s.expect) << s.x;
  }
  w_->SBoxCurveMouseUp(300);
  // Alone, the right marker stops at 10 px and the left one at the limit.
  w_->BalMarkerCreate(false, 0);
  ASSERT_TRUE(w_->SBoxCurveMouseDown(300));
  w_->SBoxCurveMouseMove(2);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), 10);
  w_->SBoxCurveMouseUp(10);
  w_->JobbMarkerCreate(false, 0);
  w_->BalMarkerCreate(true, 300);
  ASSERT_TRUE(w_->SBoxCurveMouseDown(300));
  w_->SBoxCurveMouseMove(5000);
  EXPECT_EQ(w_->BalMarker()->Pozicio(), end);
  // Away from any marker the button does not start a drag.
  w_->SBoxCurveMouseUp(0);
  EXPECT_FALSE(w_->SBoxCurveMouseDown(100));
}

TEST_F(MarkerTest, ScrollingMovesTheMarkersWithTheCurves) {
  w_->Szethuz();
  w_->Szethuz();  // 5 px/ms
  w_->SetAblakPozicio(400);
  w_->BalMarkerCreate(true, 300);
  w_->JobbMarkerCreate(true, 350);
  const double bal = w_->BalMarker()->PozicioIdo(), jobb = w_->JobbMarker()->PozicioIdo();
  EXPECT_EQ(bal, w_->PozToIdo(300));
  w_->SetAblakPozicio(500);
  EXPECT_EQ(w_->BalMarker()->Pozicio(), 200);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), 250);
  EXPECT_EQ(w_->BalMarker()->PozicioIdo(), bal);
  EXPECT_EQ(w_->JobbMarker()->PozicioIdo(), jobb);
  const TValueLabel& b = *w_->BalMarker()->Box(0, 0);
  EXPECT_EQ(b.Left, 200 - b.Width - 2);
  // Zooming keeps the left marker on its column and both at their times.
  w_->Osszenyom();
  EXPECT_EQ(w_->BalMarker()->Pozicio(), 200);
  EXPECT_EQ(w_->BalMarker()->PozicioIdo(), bal);
  EXPECT_EQ(w_->JobbMarker()->PozicioIdo(), jobb);
  EXPECT_EQ(w_->JobbMarker()->Pozicio(), w_->IdoToPoz(jobb, w_->AblakPozicio()));
}

TEST_F(MarkerTest, PaintDrawsBoxesThenLines) {
  w_->BalMarkerCreate(true, 150);
  w_->SetCurveAreaSize(600, 300);  // the strips now scroll vertically
  w_->SetVertPos(30);
  test::TRecordingCanvas canvas;
  w_->PaintMarkers(canvas);
  const auto rects = canvas.OfKind(test::TCanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 3u);  // the three analog strips
  const TValueLabel& b = *w_->BalMarker()->Box(0, 0);
  EXPECT_EQ(rects[0].X1, b.Left);
  EXPECT_EQ(rects[0].Y1, b.Top - 30);
  EXPECT_EQ(rects[0].X2, b.Left + b.Width);
  EXPECT_EQ(rects[0].Brush, kExactValueColor);
  const auto texts = canvas.OfKind(test::TCanvasOp::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, b.Text);
  const auto lines = canvas.OfKind(test::TCanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].X1, 150);
  EXPECT_EQ(lines[0].Y1, -30);
  EXPECT_EQ(lines[0].Y2, -30 + w_->VertRange());
}

TEST_F(MarkerTest, BoxesCutByTheViewEdgeArePaintedOnTheOtherSide) {
  w_->Szethuz();  // 2 px/ms: the record is wider than the view
  w_->BalMarkerCreate(true, 12);
  w_->JobbMarkerCreate(true, w_->MarkerLimit());
  const TValueLabel& bal = *w_->BalMarker()->Box(1, 0);
  const TValueLabel& jobb = *w_->JobbMarker()->Box(1, 0);
  ASSERT_TRUE(bal.Visible && jobb.Visible);
  ASSERT_LT(bal.Left, 0);
  ASSERT_GT(jobb.Left + jobb.Width, w_->CurveAreaWidth());
  EXPECT_EQ(w_->ValueLabelPaintLeft(*w_->BalMarker(), bal), 12 + 3);
  EXPECT_EQ(w_->ValueLabelPaintLeft(*w_->JobbMarker(), jobb), w_->MarkerLimit() - 2 - jobb.Width);
  // No room before the other marker: the box stands whole at the edge, not cut by it.
  w_->JobbMarkerCreate(true, 40);
  EXPECT_EQ(w_->ValueLabelPaintLeft(*w_->BalMarker(), bal), 0);
  test::TRecordingCanvas canvas;
  w_->PaintMarkers(canvas);
  int whole = 0, cut = 0;
  for (const auto& op : canvas.OfKind(test::TCanvasOp::Rectangle)) {
    whole += op.X1 == 0 && op.X2 - op.X1 == bal.Width;
    cut += op.X1 < 0;
  }
  EXPECT_GE(whole, 1);
  EXPECT_EQ(cut, 0);
}

TEST_F(MarkerTest, PrintPlacesTheBoxesOnThePage) {
  w_->MarkerIdoBeallit(true, 50);
  w_->MarkerIdoBeallit(false, 70);
  w_->SetKetMeres(true);
  SetTypes(mtMinta, mtRMS);
  const TPrintRect r{100, 10, 1100, 210};
  const TMarkerPrintScale scale{6, 2};
  for (const TMarker* m : {static_cast<const TMarker*>(w_->BalMarker()),
                           static_cast<const TMarker*>(w_->JobbMarker())}) {
    test::TRecordingCanvas c;
    m->Print(c, 2.0, 0.0, r, true, 0, 4, true, scale);
    const int x = static_cast<int>(m->PozicioIdo() * 2) + 100;
    const auto lines = c.OfKind(test::TCanvasOp::LineTo);
    ASSERT_EQ(lines.size(), 9u);  // the marker and two outlines
    EXPECT_EQ(lines[0].X1, x);
    EXPECT_EQ(lines[0].Y1, 10);
    EXPECT_EQ(lines[0].Y2, 210);
    const auto texts = c.OfKind(test::TCanvasOp::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    for (int row = 0; row < 2; ++row) {
      const std::string text = m->GetText(0, row);
      EXPECT_EQ(texts[row].Text, text);
      const int w = c.TextWidth(text);
      EXPECT_EQ(texts[row].X1, m->IsBal() ? x - 6 - w : x + 6);
      EXPECT_EQ(texts[row].Y1, 210 - 4 - 13 * (row + 1));
      // The outline's right edge is one printer edge past the text.
      EXPECT_EQ(lines[1 + 4 * row].X2, texts[row].X1 + 2 + w);
    }
  }
  // A box that would leave the strip is not printed, nor the row above it; a digital strip
  // gets the line alone.
  test::TRecordingCanvas c;
  w_->BalMarker()->Print(c, 2.0, 45.0, r, true, 0, 4, true, scale);
  EXPECT_EQ(c.OfKind(test::TCanvasOp::TextOut).size(), 0u);
  EXPECT_EQ(c.OfKind(test::TCanvasOp::LineTo).size(), 1u);
  test::TRecordingCanvas d;
  w_->JobbMarker()->Print(d, 2.0, 0.0, r, false, 3, 4, true, scale);
  EXPECT_EQ(d.OfKind(test::TCanvasOp::TextOut).size(), 0u);
}

TEST_F(MarkerTest, PrintLeavesOutTheBoxesThatHaveNoValue) {
  // The right marker shows no harmonic: its fundamental box is hidden on the screen, and on
  // paper it is left out too (no empty frame), while the RMS row above keeps its place.
  w_->MarkerIdoBeallit(true, 50);
  w_->MarkerIdoBeallit(false, 70);
  const TPrintRect r{100, 10, 1100, 210};
  const TMarkerPrintScale scale{6, 2};
  struct Case {
    bool twoRows;
    // Printed rows of the left and of the right marker, from the bottom.
    std::vector<int> left, right;
  };
  const Case cases[] = {{true, {0, 1}, {1}}, {false, {0}, {}}};
  for (const Case& c : cases) {
    w_->SetKetMeres(c.twoRows);
    SetTypes(mtFFT1, mtRMS);
    ASSERT_FALSE(w_->JobbMarker()->GetVisible(0, 0));
    for (const TMarker* m : {static_cast<const TMarker*>(w_->BalMarker()),
                             static_cast<const TMarker*>(w_->JobbMarker())}) {
      const std::vector<int>& rows = m->IsBal() ? c.left : c.right;
      test::TRecordingCanvas canvas;
      m->Print(canvas, 2.0, 0.0, r, true, 0, 4, true, scale);
      // The marker line and one outline of four lines per box.
      EXPECT_EQ(canvas.OfKind(test::TCanvasOp::LineTo).size(), 1 + 4 * rows.size())
          << m->Nev() << " " << c.twoRows;
      const auto texts = canvas.OfKind(test::TCanvasOp::TextOut);
      ASSERT_EQ(texts.size(), rows.size()) << m->Nev() << " " << c.twoRows;
      for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(texts[k].Text, m->GetText(0, rows[k]));
        EXPECT_EQ(texts[k].Y1, 210 - 4 - 13 * (rows[k] + 1));
      }
    }
  }
}

}  // namespace

TEST(MarkerDrag, AMarkerStaysOnTheData) {
  // 0 … 300 ms; the window's limits reach 400 ms, the view 800 px at 1 px/ms.
  std::vector<double> v(301, 1.0);
  auto w = test::MakeWindow({{JelTip_valos, "U", v, test::Times(301)}});
  w->SetCurveAreaSize(800, 400);
  w->JobbMarkerCreate(true, 200);
  const int64_t from = w->JobbMarker()->Pozicio();
  ASSERT_TRUE(w->SBoxCurveMouseDown(from));
  w->SBoxCurveMouseMove(from + 500);
  w->SBoxCurveMouseUp(from + 500);
  EXPECT_LE(w->JobbMarker()->PozicioIdo(), 300.0);
  EXPECT_GE(w->JobbMarker()->PozicioIdo(), 299.0);
}
