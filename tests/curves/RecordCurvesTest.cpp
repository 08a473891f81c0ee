// Curves built from a read record: scaled samples and ranges, digital change points, and the
// attributes taken from the channels.
#include "curves/RecordCurves.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// Writes a COMTRADE configuration with channels U (0.5·x + 1, kV), I (2·x, A) and a Trip digital
// channel, sampled at 1000 Hz for six samples, with the trigger 2 ms after the first sample. The
// given ASCII data goes beside it. The record reads them back with a default analog height of 75
// and must report no error.
std::unique_ptr<TCfgAdat2> ReadText(const TempDir& dir, const std::string& dat) {
  const std::string cfg =
      "S,D,1999\n3,2A,1D\n1,U,,,kV,0.5,1,0,-99,99,1,1,P\n2,I,,,A,2,0,0,-99,99,1,1,P\n"
      "1,Trip,,,1\n50\n1\n1000,6\n15/03/1995,10:00:00.000000\n15/03/1995,10:00:00.002000\n"
      "ASCII\n1\n";
  dir.Write("r.dat", dat);
  TChannelDefaults defaults;
  defaults.AnalogHeight = 75;
  auto rec = std::make_unique<TCfgAdat2>(dir.Write("r.cfg", cfg), std::string(), defaults);
  EXPECT_EQ(rec->CmtdFilesRead(), "");
  return rec;
}

}  // namespace

TEST(RecordCurves, SamplesRangesAndChangePoints) {
  TempDir dir;
  auto rec = ReadText(
      dir, "1,0,10,1,0\n2,1000,,-3,1\n3,2000,-8,2,1\n4,3000,4,0,1\n5,4000,0,0,0\n6,5000,2,0,0\n");
  TZirCurves curves;
  // The returned 3 is the largest JelID among the channels. 100 is the height for a channel with
  // none stored, and the Trip channel takes it.
  const int32_t jelIDMax = BuildRecordCurves(*rec, curves, 100);
  ASSERT_EQ(curves.Count(), 3);
  EXPECT_EQ(jelIDMax, 3);

  const TZirCurve& u = curves.Items(0);
  ASSERT_EQ(u.PointCount(), 6);
  EXPECT_DOUBLE_EQ(u.X(0), -2);  // the first sample 2 ms before the trigger
  EXPECT_DOUBLE_EQ(u.Y(0), 6);   // 10 x 0.5 + 1
  EXPECT_TRUE(u.NotValid(1));
  // −8·0.5 + 1 = −3.
  EXPECT_DOUBLE_EQ(u.Y(2), -3);
  EXPECT_DOUBLE_EQ(u.MaxValue(), 6);  // largest magnitude, rounded up
  EXPECT_DOUBLE_EQ(u.MinValue(), -6);
  EXPECT_EQ(u.Name(), "U");
  EXPECT_EQ(u.Units(), "kV");
  EXPECT_EQ(u.JelTip(), JelTip_valos);
  EXPECT_EQ(u.JelNagyitas(), 75);  // the settings' analog height
  EXPECT_EQ(u.JelID(), 1);
  EXPECT_EQ(u.RogzIdo().Ev, 1995);  // four digits stay as written
  EXPECT_EQ(u.Pen().Color, TChannelDefaults().AnalogColor);

  const TZirCurve& trip = curves.Items(2);
  // First sample, the two changes, the last sample.
  ASSERT_EQ(trip.PointCount(), 4);
  // Trip reads 0, 1, 1, 1, 0, 0. It changes to 1 at −1 ms and to 0 at 2 ms, and these two points
  // are kept between the first sample at −2 and the last at 3.
  EXPECT_DOUBLE_EQ(trip.X(0), -2);
  EXPECT_DOUBLE_EQ(trip.Y(1), 1);
  EXPECT_DOUBLE_EQ(trip.X(1), -1);
  EXPECT_DOUBLE_EQ(trip.Y(2), 0);
  EXPECT_DOUBLE_EQ(trip.X(2), 2);
  EXPECT_DOUBLE_EQ(trip.X(3), 3);
  EXPECT_EQ(trip.JelTip(), JelTip_digit);
  EXPECT_TRUE(trip.NormalState());
  EXPECT_EQ(trip.JelNagyitas(), 100);
  EXPECT_EQ(trip.JelID(), 3);
  EXPECT_DOUBLE_EQ(trip.MaxValue(), 1);

  // Channel 1 (I), sample 2: the raw 2 scaled by 2 is 4, at 2 ms after the first sample, which is
  // the trigger time 0.
  const TJel2Obj s = GetJel2ObjFromList(*rec, 1, 2);
  EXPECT_DOUBLE_EQ(s.JelErt, 4);
  EXPECT_DOUBLE_EQ(s.JelRelIdo, 0);
  EXPECT_FALSE(s.JelNotValid);
}

TEST(RecordCurves, UnchangingDigitalChannelKeepsTwoSamples) {
  TempDir dir;
  auto rec = ReadText(
      dir, "1,0,1,0,0\n2,1000,1,0,0\n3,2000,1,0,0\n4,3000,1,0,0\n5,4000,1,0,0\n6,5000,1,0,0\n");
  TZirCurves curves;
  BuildRecordCurves(*rec, curves, 100);
  // A Trip that never changes keeps only its first and last samples.
  EXPECT_EQ(curves.Items(2).PointCount(), 2);
  EXPECT_DOUBLE_EQ(curves.Items(1).MaxValue(), 1);  // all zero: the range is at least 1
}

TEST(RecordCurves, StoredRangeAndZoomWin) {
  TempDir dir;
  auto rec = ReadText(
      dir, "1,0,10,1,0\n2,1000,2,1,0\n3,2000,1,1,0\n4,3000,1,1,0\n5,4000,1,1,0\n6,5000,1,1,0\n");
  rec->SetMin(0, -20);
  rec->SetMax(0, 30);
  rec->SetFuggFelb(0, 0);  // below 1: the default height
  rec->SetFuggFelb(1, 150);
  rec->SetJelID(1, 40);
  TZirCurves curves;
  // Channel 0's stored height of 0 falls back to the 120 passed here, channel 1 keeps its stored
  // 150, and the result 40 is again the largest JelID. The stored −20 and 30 replace the range
  // computed from the samples.
  EXPECT_EQ(BuildRecordCurves(*rec, curves, 120), 40);
  EXPECT_DOUBLE_EQ(curves.Items(0).MinValue(), -20);
  EXPECT_DOUBLE_EQ(curves.Items(0).MaxValue(), 30);
  EXPECT_EQ(curves.Items(0).JelNagyitas(), 120);
  EXPECT_EQ(curves.Items(1).JelNagyitas(), 150);
}
