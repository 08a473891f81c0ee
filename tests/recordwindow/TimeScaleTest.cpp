// The time scale on its own: limits in whole 100 ms, the zoom table and the scroll range, pixel
// and time conversions, the view position and the anchoring of a zoom.
#include "recordwindow/TimeScale.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tavlon;

TEST(TimeScale, LimitsWidenToWhole100Ms) {
  int min = std::numeric_limits<int>::max(), max = -std::numeric_limits<int>::max();
  TTimeScale::IdoHatarBovit(-0.1, 250.0, min, max);
  EXPECT_EQ(min, -100);
  EXPECT_EQ(max, 300);
  TTimeScale::IdoHatarBovit(-350.0, 100.0, min, max);  // only widens
  EXPECT_EQ(min, -400);
  EXPECT_EQ(max, 300);
  TTimeScale::IdoHatarBovit(std::numeric_limits<double>::quiet_NaN(), 1e300, min, max);
  EXPECT_EQ(min, -400);
  EXPECT_EQ(max, 2000000000);  // held inside int
}

TEST(TimeScale, PixelsAndTimesAtEveryZoom) {
  TTimeScale s;
  s.SetLimits(-100, 500);
  s.SetViewWidth(300);
  for (int ix = 0; ix < static_cast<int>(kZoomTable.size()); ++ix) {
    s.SetZoom(ix);
    EXPECT_EQ(s.XFelb(), kZoomTable[static_cast<size_t>(ix)]);
    EXPECT_EQ(s.StripWidth(), static_cast<int64_t>(600 * kZoomTable[static_cast<size_t>(ix)]));
    EXPECT_EQ(s.HorzScrollMax(), std::max<int64_t>(0, s.StripWidth() - 300));
    s.SetAblakPozicio(s.HorzScrollMax() / 2);
    for (const double t : {-100.0, -37.5, 0.0, 123.0, 499.9}) {
      const int64_t px = s.IdoToPoz(t, s.AblakPozicio());
      // Back to the time within half a pixel.
      EXPECT_NEAR(s.PozToIdo(px), t, 0.5 / s.XFelb() + 1e-9) << ix << " " << t;
    }
  }
  // The view position stays within the scroll range and reports how far it moved.
  s.SetZoom(6);  // 10 px/ms: 6000 px wide
  s.SetAblakPozicio(0);
  EXPECT_EQ(s.SetAblakPozicio(99999), 5700);
  EXPECT_EQ(s.AblakPozicio(), 5700);
  EXPECT_EQ(s.SetAblakPozicio(-5), -5700);
}

TEST(TimeScale, ZoomStepsWiderThanTheScrollRangeAreRefused) {
  TTimeScale s(9);
  s.SetLimits(0, 60000);         // a minute
  s.SetMaxScrollRange(1000000);  // the toolkit's range
  EXPECT_FALSE(s.Fits(9));       // 6 000 000 px
  EXPECT_FALSE(s.Fits(7));       // 1 200 000 px
  EXPECT_TRUE(s.Fits(6));        // 600 000 px
  EXPECT_FALSE(s.Fits(10));      // outside the table
  EXPECT_EQ(s.WidestFitting(9), 6);
  s.SetZoom(6);
  EXPECT_FALSE(s.SzethuzLehet());
  EXPECT_TRUE(s.OsszenyomLehet());
  // Below the stored steps come the coarser views, to 0.001 px/ms.
  s.SetZoom(0);
  EXPECT_TRUE(s.OsszenyomLehet());
  s.SetZoom(kCoarsestZoomIx);
  EXPECT_DOUBLE_EQ(s.XFelb(), 0.001);
  EXPECT_FALSE(s.OsszenyomLehet());
  EXPECT_EQ(s.StoredZoomIx(), 0);
  // The finest view within a width: a minute in 800 px is 0.01 px/ms (600 px).
  s.SetMaxScrollRange(2147483647);
  EXPECT_EQ(TTimeScale::ZoomAt(s.FinestWithin(60000, 800)), 0.01);
  EXPECT_EQ(TTimeScale::ZoomAt(s.FinestWithin(33, 800)), 20);
  EXPECT_EQ(s.FinestWithin(1e12, 800), kCoarsestZoomIx);
}

TEST(TimeScale, AnchoringKeepsATimeOnItsColumnWhereTheRangeAllows) {
  TTimeScale s(3);
  s.SetLimits(-100, 900);
  s.SetViewWidth(400);
  s.SetZoom(5);  // 5 px/ms: 5000 px wide
  // 200 ms at pixel 150: the view starts 150 px before it.
  EXPECT_EQ(s.AblakIgazit(200, 150), s.IdoToPoz(200, 0) - 150);
  // Near the ends the range wins.
  EXPECT_EQ(s.AblakIgazit(-90, 300), 0);
  EXPECT_EQ(s.AblakIgazit(899, 0), s.StripWidth() - 400);
  // A record narrower than the view always starts at 0.
  s.SetZoom(0);
  EXPECT_EQ(s.AblakIgazit(500, 10), 0);
}
