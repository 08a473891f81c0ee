// The record window model without a display: loading, time limits, layout, the time scale and
// zoom anchoring by the markers, scrolling limits, selection rules and the caption.
#include "recordwindow/MDIChild.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/TempDir.h"
#include "recgen/FaultScenario.h"
#include "recgen/RecordGenerator.h"
#include "records/RecordErrors.h"
#include "support/FormatSettings.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// A record from `firstMs` for `ms` milliseconds at 1 kHz: two analog channels, one digital
// channel that changes and one that never does.
std::string WriteRecord(const TempDir& dir, double firstMs, double ms,
                        const std::string& name = "r.cfg") {
  gen::RecordPlan plan;
  plan.station = "  S1 ";
  plan.device = "D7";
  plan.firstSampleMs = firstMs;
  plan.segments = {{1000, static_cast<int64_t>(ms) + 1}};
  plan.analog.push_back({"U", "A", "kV", [](double t) { return 10 * std::sin(t / 3); }});
  plan.analog.push_back({"I", "A", "A", [](double t) { return 5 * std::cos(t / 3); }});
  plan.digital.push_back({"Trip", [](double t) { return t > 10; }, 0});
  plan.digital.push_back({"Idle", [](double) { return false; }, 0});
  const std::string path = dir.File(name);
  EXPECT_EQ(gen::WriteRecord(plan, path), "");
  return path;
}

std::unique_ptr<TMDIChild> Open(const std::string& path, TRecordWindowSettings s = {}) {
  auto w = std::make_unique<TMDIChild>(s);
  w->SetCurveAreaSize(400, 300);
  EXPECT_EQ(w->CfgMegnyit(path), "");
  return w;
}

}  // namespace

TEST(MDIChild, TimeLimitsInWholeHundredMilliseconds) {
  TempDir dir;
  auto w = Open(WriteRecord(dir, -83, 499));  // -83 .. 416 ms
  EXPECT_EQ(w->MinRelIdo(), -100);
  EXPECT_EQ(w->MaxRelIdo(), 500);
  EXPECT_EQ(w->XFelbIx(), 3);
  EXPECT_EQ(w->StripWidth(), 600);
  // A record of 100 ms or less is shown over 600 ms.
  auto shortRec = Open(WriteRecord(dir, 20, 50, "s.cfg"));
  EXPECT_EQ(shortRec->MinRelIdo(), 0);
  EXPECT_EQ(shortRec->MaxRelIdo(), 600);
  // A window without curves keeps -100 .. 500.
  TMDIChild empty;
  EXPECT_EQ(empty.MinRelIdo(), -100);
  EXPECT_EQ(empty.MaxRelIdo(), 500);
}

TEST(MDIChild, StripsAndLayout) {
  TempDir dir;
  TRecordWindowSettings s;
  s.HideNotChanged = true;
  s.DefAnalogHigh = 75;
  auto w = Open(WriteRecord(dir, -100, 400), s);
  ASSERT_EQ(w->ZirGraphs().size(), 4u);
  const auto& g = w->ZirGraphs();
  EXPECT_EQ(g[0]->Top, 0);
  EXPECT_EQ(g[0]->Height, 75);
  EXPECT_EQ(g[1]->Top, 75);
  EXPECT_EQ(g[2]->Top, 150);
  EXPECT_EQ(g[2]->Height, 15);    // digital strips are 15 px at 100 %
  EXPECT_FALSE(g[3]->Lathato());  // the unchanged digital channel is hidden
  EXPECT_EQ(g[3]->Height, 0);
  EXPECT_EQ(w->TotalHeight(), 165);
  EXPECT_EQ(w->UtolsoLathGraphIx(), 2);
  EXPECT_EQ(w->AnalogDb(), 2);
  EXPECT_EQ(w->AnalogGraphDb(), 2);
  EXPECT_EQ(w->ElsoValosCurve(), g[1]->ZirCurve(0));
  int index = 0;
  EXPECT_EQ(w->GetZirCurveByID(3, index), g[2]->ZirCurve(0));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(w->GetZirCurveByID(99, index), nullptr);
  EXPECT_EQ(index, -1);
  // 165 + the axis fit in 300 px: no vertical scrolling.
  EXPECT_FALSE(w->VertScrollVisible());
  w->SetCurveAreaSize(400, 100);
  EXPECT_TRUE(w->VertScrollVisible());
  EXPECT_EQ(w->VertRange(), 165 + kXTengelyHeight);
  w->SetVertPos(1000);
  EXPECT_EQ(w->VertPos(), 165 + kXTengelyHeight - 100);
  EXPECT_EQ(w->MarkerTop(), -w->VertPos());
  EXPECT_EQ(w->AktSelected(), 0);
  w->SetSelection(3, 3, 3);  // only the hidden strip
  EXPECT_EQ(w->AktSelected(), -1);
  EXPECT_FALSE(w->MultiSel());
}

TEST(MDIChild, PixelTimeRoundTripAtEveryZoom) {
  TempDir dir;
  auto w = Open(WriteRecord(dir, -100, 2000));
  for (int ix = 0; ix < 10; ++ix) {
    while (w->XFelbIx() < ix) w->Szethuz();
    while (w->XFelbIx() > ix) w->Osszenyom();
    ASSERT_EQ(w->XFelbIx(), ix);
    ASSERT_DOUBLE_EQ(w->XFelb(), kZoomTable[ix]);
    w->SetAblakPozicio(w->HorzScrollMax() / 3);
    for (int64_t p = 0; p < w->CurveAreaWidth(); p += 7) {
      const double t = w->PozToIdo(p);
      EXPECT_DOUBLE_EQ(t, std::round(t * 1000) / 1000);
      EXPECT_EQ(w->IdoToPoz(t, w->AblakPozicio()), p) << "zoom " << ix << " pixel " << p;
    }
  }
  EXPECT_FALSE(w->SzethuzLehet());
  EXPECT_TRUE(w->OsszenyomLehet());
}

TEST(MDIChild, ZoomKeepsTheAnchorOnItsColumn) {
  TempDir dir;
  auto w = Open(WriteRecord(dir, -100, 3000));
  // Without markers the time at the left edge stays there.
  w->SetAblakPozicio(1000);
  const double left = w->PozToIdo(0);
  w->Szethuz();
  EXPECT_NEAR(w->PozToIdo(0), left, 0.5);
  // With a left marker its column stays.
  w->BalMarkerCreate(true, 150);
  const double markerTime = w->BalMarker()->PozicioIdo();
  w->Szethuz();
  EXPECT_EQ(w->BalMarker()->Pozicio(), 150);
  EXPECT_EQ(w->BalMarker()->PozicioIdo(), markerTime);
  EXPECT_EQ(w->IdoToPoz(markerTime, w->AblakPozicio()), 150);
  // Without a left marker the right one is the anchor.
  w->BalMarkerCreate(false, 0);
  w->JobbMarkerCreate(true, 250);
  const double rightTime = w->JobbMarker()->PozicioIdo();
  w->Osszenyom();
  EXPECT_EQ(w->JobbMarker()->Pozicio(), 250);
  EXPECT_EQ(w->JobbMarker()->PozicioIdo(), rightTime);
  w->JobbMarkerCreate(false, 0);
  // Near the start the range forbids it: the view stops at 0.
  w->SetAblakPozicio(0);
  w->BalMarkerCreate(true, 300);
  const double nearStart = w->BalMarker()->PozicioIdo();
  w->Osszenyom();
  EXPECT_EQ(w->AblakPozicio(), 0);
  EXPECT_EQ(w->BalMarker()->Pozicio(), w->IdoToPoz(nearStart, 0));
  // When the whole width fits, the position is 0.
  while (w->OsszenyomLehet()) w->Osszenyom();
  EXPECT_EQ(w->AblakPozicio(), 0);
  EXPECT_EQ(w->HorzScrollMax(), 0);
}

TEST(MDIChild, ZoomStepsWiderThanTheScrollRangeAreRefused) {
  TempDir dir;
  auto w = Open(WriteRecord(dir, -100, 3000));
  w->SetMaxScrollRange(100000);  // 3.1 s: 31000 px at 10 px/ms, 62000 at 20, 155000 at 50
  while (w->SzethuzLehet()) w->Szethuz();
  EXPECT_EQ(w->XFelbIx(), 7);
  EXPECT_LE(w->StripWidth(), 100000);
}

TEST(MDIChild, ViewPositionStaysInsideTheScrollRange) {
  TempDir dir;
  auto w = Open(WriteRecord(dir, -100, 600));  // -100 .. 500 ms: 600 px in a 400 px view
  w->SetAblakPozicio(-50);
  EXPECT_EQ(w->AblakPozicio(), 0);
  w->SetAblakPozicio(1 << 30);
  EXPECT_EQ(w->AblakPozicio(), 600 - 400);
  EXPECT_DOUBLE_EQ(w->PozToIdo(0), 100);
}

TEST(MDIChild, SecondSelectionRules) {
  TempDir dir;
  auto w = Open(WriteRecord(dir, -100, 400));
  // Rows 0..3; select 0..3 and make row 1 the second selection: the range shrinks to row 0.
  w->SetSelection(0, 3, 0);
  w->SetKiv2Ix(1);
  EXPECT_EQ(w->FirstSel(), 0);
  EXPECT_EQ(w->LastSel(), 0);
  EXPECT_EQ(w->Kiv2Ix(), 1);
  EXPECT_EQ(w->Kiv2Graph(), w->ZirGraphs()[1].get());
  // Second selection at the top of the range: the top moves below it.
  w->SetSelection(0, 2, 0);
  w->SetKiv2Ix(0);
  EXPECT_EQ(w->FirstSel(), 1);
  EXPECT_EQ(w->LastSel(), 2);
  EXPECT_EQ(w->CurrentRow(), 1);
  // The single selected row cannot be the second selection.
  w->SetSelection(2, 2, 2);
  w->SetKiv2Ix(2);
  EXPECT_EQ(w->Kiv2Ix(), -1);
  EXPECT_EQ(w->Kiv2Graph(), nullptr);
  // Choosing the second curve again at the same row removes it.
  w->SetSelection(0, 0, 0);
  w->SetNamePopupRow(1);
  w->Kiv2Sel();
  EXPECT_EQ(w->Kiv2Ix(), 1);
  w->SetNamePopupRow(1);
  w->Kiv2Sel();
  EXPECT_EQ(w->Kiv2Ix(), -1);
  // A selection that grows over the second selection clears it.
  w->SetNamePopupRow(2);
  w->Kiv2Sel();
  w->SetSelection(0, 2, 0);
  EXPECT_TRUE(w->NameColumnClicked());
  EXPECT_EQ(w->Kiv2Ix(), -1);
  EXPECT_TRUE(w->MultiSel());
  // AktSelected: the first visible strip of the range; selecting the second selection's row
  // clears it.
  w->SetNamePopupRow(2);
  w->Kiv2Sel();
  w->SetAktSelected(2);
  EXPECT_EQ(w->Kiv2Ix(), -1);
  EXPECT_EQ(w->AktSelected(), 2);
}

TEST(MDIChild, CaptionAndNameColumn) {
  TempDir dir;
  TFormatSettings saved = FormatSettings();
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().LongTimeFormat = "hh:nn:ss";
  FormatSettings().DecimalSeparator = '.';
  const std::string path = WriteRecord(dir, -100, 400);
  auto w = Open(path);
  EXPECT_EQ(w->Caption(), "S1 D7 15/03/2026 10:20:30.250");
  TRecordWindowSettings s;
  s.FileNameInCaption = true;
  auto withName = Open(path, s);
  EXPECT_EQ(withName->Caption(), "S1 D7 15/03/2026 10:20:30.250 " + path);
  FormatSettings() = saved;

  EXPECT_EQ(w->NamesWidth(), 124);
  EXPECT_FALSE(w->SetNamesWidth(39));
  EXPECT_FALSE(w->SetNamesWidth(251));
  EXPECT_TRUE(w->SetNamesWidth(40));
  w->SetNevLathato(false);
  EXPECT_EQ(w->NamesShownWidth(), 0);
  w->SetNevLathato(true);
  EXPECT_EQ(w->NamesShownWidth(), 40);
}

TEST(MDIChild, ReadFailureLeavesTheWindowEmpty) {
  TempDir dir;
  TMDIChild w;
  EXPECT_EQ(w.CfgMegnyit(dir.File("none.cfg")),
            "CFG file does not exist.\n" + dir.File("none.cfg"));
  EXPECT_EQ(w.ZirCurves().Count(), 0);
  EXPECT_TRUE(w.ZirGraphs().empty());
}

TEST(RecordLoad, ProgressCanStopEveryKindOfReadAndLeavesNothing) {
  TempDir dir;
  for (const auto type : {gen::DataType::Ascii, gen::DataType::Binary, gen::DataType::Binary32,
                          gen::DataType::Float32}) {
    const std::string path = dir.File(std::string("p_") + gen::DataTypeName(type) + ".cfg");
    ASSERT_EQ(gen::WriteRecord(gen::SimplePlan(type, 4, 4, 10000, 2), path), "");
    // Asked at least once, and every answer is "stop".
    int asked = 0;
    TLoadedRecord rec;
    const std::string message = CmtdRecordLoad(
        path, TRecordWindowSettings(),
        [&](double) {
          ++asked;
          return false;
        },
        rec);
    EXPECT_EQ(message, HibaSzoveg(kErrCancelled)) << gen::DataTypeName(type);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(rec.Curves->Count(), 0);
    // Left alone, the same record loads, and the fraction only grows up to 1.
    double last = 0;
    bool rising = true;
    TLoadedRecord full;
    EXPECT_EQ(CmtdRecordLoad(
                  path, TRecordWindowSettings(),
                  [&](double f) {
                    rising = rising && f >= last && f <= 1.0;
                    last = f;
                    return true;
                  },
                  full),
              "");
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, 1.0);
    EXPECT_EQ(full.Curves->Count(), 8);
  }
}
