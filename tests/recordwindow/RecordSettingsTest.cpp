// Record-level settings of a record window: the trigger shift of the selected curves, the
// station name and device ID, and the window's time range.
#include <gtest/gtest.h>

#include "records/RogzIdo.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/TestCurves.h"
#include "recordwindow/TestWindow.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

bool Same(const TRogzIdo& a, const TRogzIdo& b) {
  return a.Ev == b.Ev && a.Ho == b.Ho && a.Nap == b.Nap && a.Ora == b.Ora && a.Perc == b.Perc &&
         a.Mp == b.Mp && a.Mp1000 == b.Mp1000;
}

std::unique_ptr<TMDIChild> ThreeCurves() {
  // 0 … 500 ms, one sample per ms.
  std::vector<double> v(501), t = Times(501);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i) / 1000;
  return MakeWindow(
      {{JelTip_valos, "A", v, t}, {JelTip_valos, "B", v, t}, {JelTip_valos, "C", v, t}});
}

}  // namespace

TEST(RogzIdoNovel, CarriesAcrossMidnightMonthsAndYears) {
  struct Case {
    TRogzIdo from;
    double ms;
    TRogzIdo to;
  };
  const Case cases[] = {
      {{2024, 5, 6, 23, 59, 59, 900}, 200, {2024, 5, 7, 0, 0, 0, 100}},
      {{2023, 12, 31, 23, 59, 59, 999}, 1, {2024, 1, 1, 0, 0, 0, 0}},
      {{2024, 2, 28, 23, 0, 0, 0}, 3600000, {2024, 2, 29, 0, 0, 0, 0}},
      {{2024, 3, 1, 0, 0, 0, 100}, -250, {2024, 2, 29, 23, 59, 59, 850}},
      {{2024, 5, 6, 7, 8, 9, 100}, 0, {2024, 5, 6, 7, 8, 9, 100}},
  };
  for (const Case& c : cases) {
    const TRogzIdo r = RogzIdoNovel(c.from, c.ms);
    EXPECT_TRUE(Same(r, c.to)) << c.ms << ": " << r.Ev << "-" << r.Ho << "-" << r.Nap << " "
                               << r.Ora << ":" << r.Perc << ":" << r.Mp << "." << r.Mp1000;
  }
}

TEST(TriggerShift, MovesTheTopCurveOfEachSelectedStripAndItsTriggerTime) {
  auto w = ThreeCurves();
  // B is combined into A's strip; strips: [A, B], [C].
  w->ZirCurves().Items(1).SetElozoGorben(true);
  w->SetCurves(true);
  ASSERT_EQ(w->RowCount(), 2);
  w->SetSelection(0, 1, 0);
  TRogzIdo shown;
  ASSERT_TRUE(w->EltolasRogzIdo(shown));
  EXPECT_TRUE(Same(shown, kTrigger));

  ASSERT_TRUE(w->RogzIdoEltolas(-250));
  const TZirCurve& a = w->ZirCurves().Items(0);
  const TZirCurve& b = w->ZirCurves().Items(1);
  const TZirCurve& c = w->ZirCurves().Items(2);
  // -250: the curves move 250 ms to the right (what was at 0 ms is at 250 ms, the span stays
  // and the start is not valid), their trigger time 250 ms earlier.
  for (const TZirCurve* moved : {&a, &c}) {
    EXPECT_DOUBLE_EQ(moved->ValueAtTime(300).Value, 0.05);
    EXPECT_TRUE(moved->NotValid(0));
  }
  EXPECT_DOUBLE_EQ(b.ValueAtTime(300).Value, 0.3);
  EXPECT_TRUE(Same(a.RogzIdo(), RogzIdoNovel(kTrigger, -250)));
  EXPECT_TRUE(Same(c.RogzIdo(), RogzIdoNovel(kTrigger, -250)));
  // The second curve of a combined strip stays.
  EXPECT_TRUE(Same(b.RogzIdo(), kTrigger));
  // The record's own trigger time does not change; the limits reach the shifted samples.
  EXPECT_TRUE(Same(w->MintaIdo(), kTrigger));
  EXPECT_GE(w->MaxRelIdo(), a.X(a.PointCount() - 1));

  auto empty = MakeWindow({});
  EXPECT_FALSE(empty->RogzIdoEltolas(10));
}

TEST(StationName, SetsNameAndDeviceAndTheCaptionFollows) {
  auto w = ThreeCurves();
  w->SetAllomas("North 400", "Bay 7");
  EXPECT_EQ(w->AllomasNev(), "North 400");
  EXPECT_EQ(w->DevID(), "Bay 7");
  EXPECT_NE(w->Caption().find("North 400"), std::string::npos);
}

TEST(WindowRange, AcceptsAtLeastOneHundredMilliseconds) {
  auto w = ThreeCurves();
  w->MarkerIdoBeallit(true, 20);
  EXPECT_TRUE(w->AblakPozEltolas(-100, 0));
  EXPECT_EQ(w->MinRelIdo(), -100);
  EXPECT_EQ(w->MaxRelIdo(), 0);
  EXPECT_EQ(w->StripWidth(), 100);
  EXPECT_DOUBLE_EQ(w->BalMarker()->PozicioIdo(), 20);
  EXPECT_FALSE(w->AblakPozEltolas(-100, -1));
  EXPECT_EQ(w->MaxRelIdo(), 0);
  // A range too wide for the scroll bar at this zoom takes a coarser one.
  w->SetMaxScrollRange(1000000);
  ASSERT_TRUE(w->SetXFelbIx(9));
  EXPECT_TRUE(w->AblakPozEltolas(-100000, 100000));
  EXPECT_LE(w->StripWidth(), 1000000);
  EXPECT_LT(w->XFelbIx(), 9);
}
