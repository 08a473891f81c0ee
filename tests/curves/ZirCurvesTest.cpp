/*
 * Tests for the TZirCurves collection. They check that positional Add, Insert, Move and Delete
 * keep the names and indices in order. They check that an item taken out with Extract and put into
 * another collection with Adopt reports its later changes only to its new owner. They check that
 * Assign makes independent copies and brings over the source's update hook. They check that a
 * BeginUpdate/EndUpdate batch holds per-curve notifications back and gives one collection-wide
 * signal instead.
 */
#include "curves/ZirCurves.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tavlon;

namespace {

// Collects the names in index order, so a whole ordering can be checked in one comparison.
std::vector<std::string> Names(const TZirCurves& cs) {
  std::vector<std::string> n;
  for (int i = 0; i < cs.Count(); ++i) n.push_back(cs.Items(i).Name());
  return n;
}

}  // namespace

TEST(TZirCurves, KeepsOrderThroughInsertMoveAndDelete) {
  using V = std::vector<std::string>;
  TZirCurves cs;
  cs.Add().SetName("a");
  cs.Add().SetName("c");
  cs.Insert(1).SetName("b");
  cs.Insert(0).SetName("z");
  EXPECT_EQ(Names(cs), (V{"z", "a", "b", "c"}));
  // Move(0, 3) takes the item out of slot 0 and sets it at slot 3, so the items in between shift
  // one place left.
  cs.Move(0, 3);
  EXPECT_EQ(Names(cs), (V{"a", "b", "c", "z"}));
  cs.Move(2, 0);
  EXPECT_EQ(Names(cs), (V{"c", "a", "b", "z"}));
  cs.Delete(1);
  EXPECT_EQ(Names(cs), (V{"c", "b", "z"}));
  // Index() follows the item's current slot after a deletion.
  EXPECT_EQ(cs.Items(2).Index(), 2);
  // Insert takes 0..Count and Delete takes 0..Count-1 (Count is 3 here), so 5 and 3 both fall
  // outside.
  EXPECT_THROW(cs.Insert(5), std::out_of_range);
  EXPECT_THROW(cs.Delete(3), std::out_of_range);
}

TEST(TZirCurves, CurveMovesToAnotherCollectionWithItsNotifications) {
  TZirCurves window, clipboard;
  TZirCurve& c = window.Add();
  c.SetName("ia");
  std::vector<TZirCurve*> windowUpdates, clipboardUpdates;
  window.SetOnUpdate([&](TZirCurve* item) { windowUpdates.push_back(item); });
  clipboard.SetOnUpdate([&](TZirCurve* item) { clipboardUpdates.push_back(item); });

  // Extract hands out ownership as a unique_ptr; the address check after Adopt shows the same
  // object arrives in the clipboard.
  std::unique_ptr<TZirCurve> moving = window.Extract(0);
  TZirCurve& moved = clipboard.Adopt(std::move(moving));
  EXPECT_EQ(&moved, &c);
  EXPECT_EQ(moved.Collection(), &clipboard);
  moved.SetName("ib");
  EXPECT_TRUE(windowUpdates.empty());
  EXPECT_EQ(clipboardUpdates, (std::vector<TZirCurve*>{&c}));
  EXPECT_EQ(window.Count(), 0);
}

TEST(TZirCurves, AssignCopiesDeeplyTakesTheHookAndSignalsOnce) {
  TZirCurves source;
  int sourceHookCalls = 0;
  source.SetOnUpdate([&](TZirCurve*) { ++sourceHookCalls; });
  for (const char* name : {"ua", "ub"}) {
    TZirCurve& c = source.Add();
    c.SetName(name);
    c.Add(1, 0, false);
    c.Add(2, 1, false);
  }
  // Reset after setup, so only the calls made by Assign are counted.
  sourceHookCalls = 0;

  TZirCurves copy;
  copy.Add().SetName("old");
  copy.Assign(source);
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"ua", "ub"}));
  EXPECT_EQ(sourceHookCalls, 1);  // the hook came over and was called once, for the whole
  EXPECT_NE(&copy.Items(0), &source.Items(0));
  source.Items(0).SetYValue(0, 99);
  EXPECT_EQ(copy.Items(0).GetYValue(0), 1);
}

TEST(TZirCurves, BatchHoldsCurveChangesBackUntilTheEnd) {
  TZirCurves cs;
  TZirCurve& a = cs.Add();
  TZirCurve& b = cs.Add();
  std::vector<TZirCurve*> updates;
  cs.SetOnUpdate([&](TZirCurve* item) { updates.push_back(item); });
  cs.BeginUpdate();
  a.SetName("x");
  b.SetName("y");
  EXPECT_TRUE(updates.empty());
  cs.EndUpdate();
  // The batch ends with a single null item, which stands for the whole collection; after it, a
  // change reports its own curve again.
  EXPECT_EQ(updates, (std::vector<TZirCurve*>{nullptr}));
  a.SetUnits("A");
  EXPECT_EQ(updates.back(), &a);
}
