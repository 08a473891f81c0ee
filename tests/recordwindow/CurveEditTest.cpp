// Editing the curves of record windows: cut, copy, paste, delete, moving and combining curves
// within and between windows, Paste Special, Separate, Top Curve, Sort/Hide, the hit test of a
// drag, the "edited" question, and putting a saved state back.
#include <gtest/gtest.h>

#include "TestCurves.h"
#include "TestWindow.h"
#include "recordwindow/CurveClipboard.h"
#include "recordwindow/SorrendFrm.h"
#include "recordwindow/ZirGraph.h"

using namespace tavlon;
using tavlon::test::MakeWindow;
using tavlon::test::TestCurve;
using tavlon::test::Times;

namespace {

TestCurve A(const std::string& name, double step = 1.0) {
  return {JelTip_valos, name, {1, -2, 3, 0}, Times(4, step), {}, "kV"};
}
TestCurve D(const std::string& name) {
  return {JelTip_digit, name, {0, 1, 0}, {0, 1, 2}};
}

// The strips as names, "A+B" for a strip of two curves.
std::vector<std::string> Strips(const TMDIChild& w) {
  std::vector<std::string> out;
  for (const auto& g : w.ZirGraphs()) {
    std::string s;
    for (int i = 0; i < g->CurveCount(); ++i) s += (i ? "+" : "") + g->ZirCurve(i)->Name();
    out.push_back(s);
  }
  return out;
}

using V = std::vector<std::string>;

// Counts the questions and answers them.
struct Asker {
  bool answer = true;
  int asked = 0;
  TMDIChild::TMegerosit Fn() {
    return [this] {
      ++asked;
      return answer;
    };
  }
};

}  // namespace

TEST(CurveEdit, CopyAndPasteKeepTheArrangementWithNewIdentifiers) {
  auto w = MakeWindow({A("U"), A("V"), A("W"), A("X")});
  TCurveClipboard clip;
  // Strip 2 holds W and X.
  w->SetSelection(2, 2, 2);
  TZirGraph* s2 = w->ZirGraphs()[2].get();
  TZirGraph* s3 = w->ZirGraphs()[3].get();
  ASSERT_TRUE(w->CombineCurves(*w, s3, 0, s2, nullptr));
  ASSERT_EQ(Strips(*w), (V{"U", "V", "W+X"}));
  w->SetSelection(1, 2, 1);
  ASSERT_TRUE(w->Masolas(clip));
  EXPECT_EQ(clip.Count(), 3);
  EXPECT_EQ(clip.CopyFrom(), w.get());
  EXPECT_EQ(w->FileTipSzerk(), 0);  // copying changes nothing
  w->SetSelection(0, 0, 0);
  Asker ask;
  ASSERT_TRUE(w->Beillesztes(clip, ask.Fn()));
  EXPECT_EQ(ask.asked, 1);
  EXPECT_EQ(Strips(*w), (V{"V", "W+X", "U", "V", "W+X"}));
  EXPECT_EQ(w->ZirGraphs()[0]->ZirCurve(0)->JelID(), 5);
  EXPECT_EQ(w->ZirGraphs()[1]->ZirCurve(1)->JelID(), 7);
  EXPECT_EQ(w->JelIDMax(), 7);
  EXPECT_TRUE(clip.Empty());  // a copy pastes once
  EXPECT_EQ(w->FileTipSzerk(), 1);
  EXPECT_FALSE(w->Beillesztes(clip, ask.Fn()));
}

TEST(CurveEdit, CutAndPasteBetweenRecordsOfOtherRates) {
  auto a = MakeWindow({A("U"), A("I"), D("Trip")});
  auto b = MakeWindow({A("X", 0.25)});  // four times the rate
  TCurveClipboard clip;
  Asker ask;
  a->SetSelection(1, 1, 1);
  ask.answer = false;  // declined: nothing changes
  EXPECT_FALSE(a->Kivagas(clip, ask.Fn()));
  EXPECT_EQ(Strips(*a), (V{"U", "I", "Trip"}));
  ask.answer = true;
  ASSERT_TRUE(a->Kivagas(clip, ask.Fn()));
  EXPECT_EQ(ask.asked, 2);
  EXPECT_EQ(Strips(*a), (V{"U", "Trip"}));
  EXPECT_EQ(a->AktSelected(), 1);  // the strip that took the cut one's place
  EXPECT_EQ(clip.CopyFrom(), nullptr);
  // Paste Special needs a copy made in the same window.
  EXPECT_FALSE(a->MoveToSelected(clip));
  ASSERT_TRUE(b->Beillesztes(clip, ask.Fn()));
  EXPECT_EQ(ask.asked, 3);
  EXPECT_EQ(Strips(*b), (V{"I", "X"}));
  const TZirCurve& i = *b->ZirGraphs()[0]->ZirCurve(0);
  const TZirCurve& x = *b->ZirGraphs()[1]->ZirCurve(0);
  EXPECT_DOUBLE_EQ(i.X(3), 3);  // its own times
  EXPECT_DOUBLE_EQ(x.X(3), 0.75);
  EXPECT_EQ(i.JelID(), 2);
  // Once edited, a record is not asked again.
  b->SetSelection(0, 0, 0);
  ASSERT_TRUE(b->Kivagas(clip, ask.Fn()));
  EXPECT_EQ(ask.asked, 3);
}

TEST(CurveEdit, DeleteSelectsTheNearestVisibleStrip) {
  auto w = MakeWindow({A("U"), A("V"), A("W")});
  TCurveClipboard clip;
  w->SetSelection(2, 2, 2);
  ASSERT_TRUE(w->Torles(clip, nullptr));
  EXPECT_EQ(Strips(*w), (V{"U", "V"}));
  EXPECT_EQ(w->AktSelected(), 1);
  EXPECT_EQ(w->ZirCurves().Count(), 2);
  w->SetSelection(0, 1, 0);
  ASSERT_TRUE(w->Torles(clip, nullptr));
  EXPECT_EQ(w->RowCount(), 0);
  EXPECT_EQ(w->AktSelected(), -1);
  EXPECT_FALSE(w->Torles(clip, nullptr));
}

TEST(CurveEdit, MovingWithinAndBetweenWindows) {
  auto a = MakeWindow({A("U"), A("I"), A("P")});
  auto b = MakeWindow({A("X"), A("Y")});
  Asker ask;
  // Within a window: no question, no change of state.
  TZirGraph* p = a->ZirGraphs()[2].get();
  ASSERT_TRUE(a->MoveHere(*a, p, 0, a->ZirGraphs()[0].get(), ask.Fn()));
  EXPECT_EQ(Strips(*a), (V{"P", "U", "I"}));
  EXPECT_EQ(a->AktSelected(), 0);
  EXPECT_EQ(ask.asked, 0);
  EXPECT_EQ(a->FileTipSzerk(), 0);
  // Combining takes the strip's zoom.
  a->ZirGraphs()[1]->ZirCurve(0)->SetJelNagyitas(200);
  ASSERT_TRUE(a->CombineCurves(*a, a->ZirGraphs()[2].get(), 0, a->ZirGraphs()[1].get(), nullptr));
  EXPECT_EQ(Strips(*a), (V{"P", "U+I"}));
  EXPECT_EQ(a->ZirGraphs()[1]->ZirCurve(1)->JelNagyitas(), 200);
  EXPECT_EQ(a->AktSelected(), 1);
  // Onto its own strip, or a full one: refused.
  EXPECT_FALSE(TMDIChild::DropAccepted(a->ZirGraphs()[1].get(), a->ZirGraphs()[1].get()));
  // Into another window: asked once, both records edited, the next identifier there.
  ASSERT_TRUE(b->MoveHere(*a, a->ZirGraphs()[0].get(), 0, b->ZirGraphs()[1].get(), ask.Fn()));
  EXPECT_EQ(ask.asked, 1);
  EXPECT_EQ(Strips(*a), (V{"U+I"}));
  EXPECT_EQ(Strips(*b), (V{"X", "P", "Y"}));
  EXPECT_EQ(b->ZirGraphs()[1]->ZirCurve(0)->JelID(), 3);
  EXPECT_EQ(a->FileTipSzerk(), 1);
  EXPECT_EQ(b->FileTipSzerk(), 1);
  EXPECT_EQ(a->ZirCurves().Count(), 2);
  EXPECT_EQ(b->ZirCurves().Count(), 3);
  EXPECT_EQ(a->AktSelected(), 0);
}

TEST(CurveEdit, SeparateTopCurveAndPasteSpecial) {
  auto w = MakeWindow({A("U"), A("V"), A("W"), D("Trip")});
  ASSERT_TRUE(w->CombineCurves(*w, w->ZirGraphs()[1].get(), 0, w->ZirGraphs()[0].get(), nullptr));
  ASSERT_TRUE(w->CombineCurves(*w, w->ZirGraphs()[1].get(), 0, w->ZirGraphs()[0].get(), nullptr));
  ASSERT_EQ(Strips(*w), (V{"U+V+W", "Trip"}));
  w->SetSelection(0, 0, 0);
  ASSERT_TRUE(w->SetTopCurve(2));
  EXPECT_EQ(Strips(*w), (V{"W+U+V", "Trip"}));
  EXPECT_FALSE(w->SetTopCurve(0));
  ASSERT_TRUE(w->Separate());
  EXPECT_EQ(Strips(*w), (V{"W", "U+V", "Trip"}));
  // A single-curve strip has nothing to separate.
  w->SetSelection(0, 0, 0);
  EXPECT_FALSE(w->Separate());

  // Copy W and move it above "Trip" through Paste Special: the original goes.
  TCurveClipboard clip;
  ASSERT_TRUE(w->Masolas(clip));
  w->SetSelection(2, 2, 2);
  ASSERT_TRUE(w->MoveToSelected(clip));
  EXPECT_EQ(Strips(*w), (V{"U+V", "W", "Trip"}));
  EXPECT_TRUE(clip.Empty());
  // Combining onto a digital strip, or a strip of three, cannot be done.
  w->SetSelection(1, 1, 1);
  ASSERT_TRUE(w->Masolas(clip));
  w->SetSelection(2, 2, 2);
  EXPECT_FALSE(w->CombineWithSelected(clip));
  w->SetSelection(0, 0, 0);
  ASSERT_TRUE(w->CombineWithSelected(clip));
  EXPECT_EQ(Strips(*w), (V{"U+V+W", "Trip"}));
  // The copied curve's original lying in the selected strip: refused.
  ASSERT_TRUE(w->Masolas(clip));
  EXPECT_FALSE(w->MoveToSelected(clip));
}

TEST(CurveEdit, SortAndHide) {
  auto w = MakeWindow({A("A"), A("B"), A("C"), A("D")});
  auto order = [&](std::initializer_list<int> ix) {
    std::vector<TZirGraph*> o;
    for (int i : ix) o.push_back(w->ZirGraphs()[i].get());
    return o;
  };
  w->SetSelection(1, 1, 1);
  w->SetKiv2Ix(3);
  w->Sorrend(order({1, 2, 0, 3}), {true, true, true, true});
  EXPECT_EQ(Strips(*w), (V{"B", "C", "A", "D"}));
  EXPECT_EQ(w->Kiv2Ix(), 3);
  // Hiding the selected strip: the first visible strip is selected, no second curve.
  w->SetSelection(0, 0, 0);
  w->SetKiv2Ix(3);
  w->Sorrend(order({0, 1, 2, 3}), {false, true, true, true});
  EXPECT_FALSE(w->ZirGraphs()[0]->Lathato());
  EXPECT_TRUE(w->ZirGraphs()[0]->ZirCurve(0)->NemLathato());
  EXPECT_EQ(w->AktSelected(), 1);
  EXPECT_EQ(w->Kiv2Ix(), -1);
}

TEST(CurveEdit, HitTestOfADrag) {
  auto w = MakeWindow({{JelTip_valos, "U", std::vector<double>(101, 0.5), Times(101)}, D("Trip")});
  const TZirGraph& g = *w->ZirGraphs()[0];
  const int x = static_cast<int>(w->IdoToPoz(50, 0));
  // Scale -1 … 1 over the strip's height: 0.5 lies a quarter down.
  const int y = g.Height / 4;
  EXPECT_EQ(w->DraggedCurveIx(g, x, y), 0);
  EXPECT_EQ(w->DraggedCurveIx(g, x, y + 10), -1);
  EXPECT_EQ(w->DraggedCurveIx(*w->ZirGraphs()[1], x, 5), -1);  // digital strips give none
}

// A saved state put back gives the window as it was: curves, strips, selection, state.
TEST(CurveEdit, ASavedStateComesBackExactly) {
  auto w = MakeWindow({A("U"), A("V"), A("W"), D("Trip")});
  ASSERT_TRUE(w->CombineCurves(*w, w->ZirGraphs()[1].get(), 0, w->ZirGraphs()[0].get(), nullptr));
  w->SetSelection(1, 1, 1);
  w->SetKiv2Ix(0);
  w->ZirCurves().Items(1).SetPen({0x00AA00, 1});
  const TMDIChild::TEditAllapot before = w->Allapot();
  const V strips = Strips(*w);
  TCurveClipboard clip;
  ASSERT_TRUE(w->Torles(clip, nullptr));
  ASSERT_NE(Strips(*w), strips);
  w->Visszaallit(before);
  EXPECT_EQ(Strips(*w), strips);
  EXPECT_EQ(w->FirstSel(), 1);
  EXPECT_EQ(w->Kiv2Ix(), 0);
  EXPECT_EQ(w->FileTipSzerk(), 0);
  EXPECT_EQ(w->JelIDMax(), 4);
  const TZirCurve& v = *w->ZirGraphs()[0]->ZirCurve(1);
  EXPECT_EQ(v.Pen().Color, 0x00AA00);
  EXPECT_EQ(v.JelID(), 2);
  EXPECT_DOUBLE_EQ(v.Y(1), -2);
  EXPECT_EQ(w->ZirCurves().Count(), 4);
}

// A duplicate is the record as the window holds it, edits included, and changing the duplicate's
// view, strips or curves leaves the window as it was.
TEST(CurveEdit, ADuplicateHoldsTheEditedRecordAndChangesApart) {
  auto w = MakeWindow({A("U"), A("V"), A("W"), D("Trip")});
  ASSERT_TRUE(w->CombineCurves(*w, w->ZirGraphs()[1].get(), 0, w->ZirGraphs()[0].get(), nullptr));
  w->SetRoles("VA=1,VB=2,VC=3");
  w->SetAllomas("Other station", "Other device");
  ASSERT_TRUE(w->SetXFelbIx(w->XFelbIx() - 1));
  w->MarkerIdoBeallit(true, 1.0);
  const V strips = Strips(*w);
  const double zoom = w->XFelb();

  const std::unique_ptr<TMDIChild> d = w->Duplicate();
  EXPECT_EQ(Strips(*d), strips);
  EXPECT_EQ(d->Roles(), "VA=1,VB=2,VC=3");
  EXPECT_EQ(d->AllomasNev(), "Other station");
  EXPECT_EQ(d->DevID(), "Other device");
  EXPECT_EQ(d->FajlNev(), w->FajlNev());
  EXPECT_EQ(RogzIdoKulonbseg(d->MintaIdo(), w->MintaIdo()), 0.0);
  EXPECT_EQ(d->LineFrek().LineFrek(), 50.0);
  EXPECT_EQ(d->FileTipSzerk(), w->FileTipSzerk());
  EXPECT_DOUBLE_EQ(d->XFelb(), zoom);
  ASSERT_TRUE(d->BalMarker());
  EXPECT_DOUBLE_EQ(d->BalMarker()->PozicioIdo(), 1.0);
  EXPECT_FALSE(d->JobbMarker());
  ASSERT_EQ(d->ZirCurves().Count(), 4);
  EXPECT_DOUBLE_EQ(d->ZirCurves().Items(1).Y(1), -2);

  d->Sorrend({d->ZirGraphs()[2].get(), d->ZirGraphs()[1].get(), d->ZirGraphs()[0].get()},
             {true, false, true});
  d->ZirCurves().Items(0).SetYValue(0, 42);
  d->SetXFelb(zoom * 4);
  d->BalMarkerCreate(false, 0);
  EXPECT_EQ(Strips(*w), strips);
  EXPECT_DOUBLE_EQ(w->ZirCurves().Items(0).Y(0), 1);
  EXPECT_DOUBLE_EQ(w->XFelb(), zoom);
  ASSERT_TRUE(w->BalMarker());
}

TEST(SorrendFrm, BlocksMoveAndButtonsFollow) {
  auto w = MakeWindow({A("A"), A("B"), A("C"), A("D")});
  w->SetSelection(1, 2, 1);
  TSorrendFrm f;
  ASSERT_TRUE(f.Open(w.get(), false));
  auto names = [&f] {
    V n;
    for (const auto& it : f.Items()) n.push_back(it.Nev);
    return n;
  };
  EXPECT_TRUE(f.UpEnabled());
  f.Up();
  EXPECT_EQ(names(), (V{"B", "C", "A", "D"}));
  EXPECT_FALSE(f.UpEnabled());
  f.Up();
  EXPECT_EQ(names(), (V{"B", "C", "A", "D"}));
  f.Down();
  EXPECT_EQ(names(), (V{"A", "B", "C", "D"}));
  EXPECT_FALSE(f.ShowEnabled());
  EXPECT_TRUE(f.HideEnabled());
  f.Hide();
  EXPECT_EQ(f.Visible(), (std::vector<bool>{true, false, false, true}));
  EXPECT_TRUE(f.ShowEnabled());
  EXPECT_FALSE(f.HideEnabled());
  EXPECT_FALSE(TSorrendFrm().Open(MakeWindow({}).get(), false));
}

TEST(SelSecondFrm, ChoicesAndOk) {
  auto one = MakeWindow({A("U"), D("Trip")});
  TSelSecondFrm f;
  f.Open(one.get());
  EXPECT_TRUE(f.Names().empty());
  EXPECT_FALSE(f.OkEnabled());
  EXPECT_EQ(f.SelSecondGraphIx(), -1);

  // Same names on two strips: the choice is by strip.
  auto w = MakeWindow({A("U"), D("Trip"), A("I"), A("I")});
  w->SetSelection(0, 0, 0);
  f.Open(w.get());
  EXPECT_EQ(f.Names(), (V{"U", "I", "I"}));
  EXPECT_EQ(f.Choice(), 1);  // the first item is the selected strip
  EXPECT_TRUE(f.OkEnabled());
  f.Choose(2);
  EXPECT_EQ(f.SelSecondGraphIx(), 3);
  f.Choose(0);
  EXPECT_FALSE(f.OkEnabled());
  // The second strip chosen already is preselected and cannot be chosen again.
  w->SetKiv2Ix(2);
  f.Open(w.get());
  EXPECT_EQ(f.Choice(), 1);
  EXPECT_FALSE(f.OkEnabled());
}
