// Format templates: saved from one record window and applied to another of the same layout,
// refused when they do not fit, and never half applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "curves/KepzettGorbe.h"
#include "recgen/RecordGenerator.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/TestCurves.h"
#include "recordwindow/TestWindow.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// 600 ms at 1 kHz: three analog channels and two digital ones; `extra` adds an analog one.
std::string WriteRecord(const TempDir& dir, const std::string& name, double gain,
                        bool extra = false) {
  gen::RecordPlan plan;
  plan.station = "S1";
  plan.firstSampleMs = -100;
  plan.segments = {{1000, 601}};
  plan.analog.push_back({"UA", "A", "kV", [gain](double t) { return gain * std::sin(t / 3); }});
  plan.analog.push_back({"UB", "B", "kV", [gain](double t) { return gain * std::cos(t / 3); }});
  plan.analog.push_back({"IA", "A", "A", [gain](double t) { return gain * 2 * std::sin(t / 5); }});
  if (extra) plan.analog.push_back({"IN", "N", "A", [](double) { return 0.5; }});
  plan.digital.push_back({"Trip", [](double t) { return t > 10; }, 0});
  plan.digital.push_back({"Close", [](double t) { return t > 200; }, 0});
  const std::string path = dir.File(name);
  EXPECT_EQ(gen::WriteRecord(plan, path), "");
  return path;
}

struct CurveView {
  int id;
  int strip;
  int32_t color;
  int zoom;
  bool hidden;
  double min, max;
  std::string name;
  uint8_t calc;
  bool operator==(const CurveView&) const = default;
};

// What the window shows: strip by strip, each curve with its format.
std::vector<CurveView> Shown(const TMDIChild& w) {
  std::vector<CurveView> v;
  int strip = 0;
  for (const auto& g : w.ZirGraphs()) {
    for (int i = 0; i < g->CurveCount(); ++i) {
      const TZirCurve& c = *g->ZirCurve(i);
      v.push_back({c.JelID(), strip, c.Pen().Color, c.JelNagyitas(), c.NemLathato(), c.MinValue(),
                   c.MaxValue(), c.Name(), c.KepzesLeiro().KepzesTipus});
    }
    ++strip;
  }
  return v;
}

TZirCurve& ById(TMDIChild& w, int id) {
  int ix;
  TZirCurve* c = w.GetZirCurveByID(id, ix);
  EXPECT_NE(c, nullptr);
  return *c;
}

// Rearranges a freshly opened window: IB joins UA's strip, the digital Close goes to the
// top, IA is hidden, colours, zooms and scales change, a calculated curve UA+UB and one made
// from that follow at the end; zoom 5, view and both markers.
void Arrange(TMDIChild& w) {
  TZirCurves& curves = w.ZirCurves();
  const int close = curves.IndexOf(&ById(w, 5));
  curves.Move(close, 0);
  ById(w, 2).SetElozoGorben(true);
  ById(w, 3).SetNemLathato(true);
  ById(w, 1).SetPen({0x123456, 1});
  ById(w, 1).SetJelNagyitas(150);
  ById(w, 2).SetMinValue(-7);
  ById(w, 2).SetMaxValue(7);
  w.SetCurves(true);
  TKepzesLeiro sum;
  sum.KepzesTipus = ktOsszeg;
  sum.ForrasID1 = 1;
  sum.ForrasID2 = 2;
  sum.KonstA = sum.KonstB = sum.KonstC = DoubleToReal48(1);
  const TZirCurve* s = w.KepzettGorbe(sum, "UA+UB", "kV", true);
  ASSERT_NE(s, nullptr);
  TKepzesLeiro twice;
  twice.KepzesTipus = ktSzorzas;
  twice.ForrasID1 = s->JelID();
  twice.KonstA = DoubleToReal48(2);
  ASSERT_NE(w.KepzettGorbe(twice, "2(UA+UB)", "kV", true), nullptr);
  ASSERT_TRUE(w.SetXFelbIx(5));
  w.SetAblakPozicio(w.IdoToPoz(50, 0));
  w.MarkerIdoBeallit(true, 80);
  w.MarkerIdoBeallit(false, 120);
}

}  // namespace

TEST(FormatTemplate, SavedOnOneRecordAppliesToAnotherOfTheSameLayout) {
  TempDir dir;
  auto a = test::OpenWindow(WriteRecord(dir, "a.cfg", 10));
  Arrange(*a);
  const std::string tpl = dir.File("a_Template.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");

  auto b = test::OpenWindow(WriteRecord(dir, "b.cfg", 3));
  EXPECT_EQ(b->InfFileCheck(tpl), "");
  ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
  EXPECT_EQ(Shown(*b), Shown(*a));
  EXPECT_EQ(b->XFelbIx(), 5);
  EXPECT_NEAR(b->PozToIdo(0), a->PozToIdo(0), 0.5);
  ASSERT_NE(b->BalMarker(), nullptr);
  ASSERT_NE(b->JobbMarker(), nullptr);
  EXPECT_DOUBLE_EQ(b->BalMarker()->PozicioIdo(), 80);
  EXPECT_DOUBLE_EQ(b->JobbMarker()->PozicioIdo(), 120);
  // The calculated curves are computed from b's own samples.
  const TZirCurve& ua = ById(*b, 1);
  const TZirCurve& ub = ById(*b, 2);
  const TZirCurve& twice = ById(*b, 7);
  for (int i : {0, 150, 600}) EXPECT_NEAR(twice.Y(i), 2 * (ua.Y(i) + ub.Y(i)), 1e-9) << i;
  EXPECT_EQ(b->FajlNev(), dir.File("b.cfg"));
}

TEST(FormatTemplate, ACalculatedCurveListedBeforeItsSourceIsStillComputed) {
  TempDir dir;
  auto a = test::OpenWindow(WriteRecord(dir, "a.cfg", 10));
  Arrange(*a);
  // The derived curve (ID 7) first, its source (ID 6) after it.
  TZirCurves& curves = a->ZirCurves();
  curves.Move(curves.IndexOf(&ById(*a, 7)), 0);
  a->SetCurves(true);
  const std::string tpl = dir.File("t.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");
  auto b = test::OpenWindow(WriteRecord(dir, "b.cfg", 3));
  ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
  EXPECT_EQ(b->ZirCurves().Count(), 7);
  EXPECT_NEAR(ById(*b, 7).Y(300), 2 * ById(*b, 6).Y(300), 1e-9);
}

TEST(FormatTemplate, RefusalsLeaveTheWindowAsItWas) {
  TempDir dir;
  auto a = test::OpenWindow(WriteRecord(dir, "a.cfg", 10));
  Arrange(*a);
  const std::string tpl = dir.File("t.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");

  // Another channel count.
  auto wide = test::OpenWindow(WriteRecord(dir, "w.cfg", 1, true));
  EXPECT_EQ(wide->InfFileCheck(tpl),
            "This template can not be applied because the number of channels is different!");

  auto edit = [&](const std::string& name, auto change) {
    TKxInfFileW inf(tpl);
    change(inf);
    inf.Rename(dir.File(name), false);
    inf.UpdateFile();
    return dir.File(name);
  };
  const std::string notCompatible = "This template file is not compatible!";
  auto b = test::OpenWindow(WriteRecord(dir, "b.cfg", 3));
  const auto before = Shown(*b);
  struct Case {
    const char* name;
    std::function<void(TKxInfFileW&)> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"old.inf", [](TKxInfFileW& i) { i.WriteInteger(kInfSample, "FmtFileByte", 11); },
       notCompatible},
      {"edited.inf", [](TKxInfFileW& i) { i.WriteInteger(kInfSample, "FileTip", 1); },
       notCompatible},
      {"nofiletip.inf", [](TKxInfFileW& i) { i.DeleteKey(kInfSample, "FileTip"); }, notCompatible},
      {"record.inf", [](TKxInfFileW& i) { i.WriteInteger(kInfCmtd, "CmtdDataExists", 1); },
       notCompatible},
      {"badid.inf", [](TKxInfFileW& i) { i.WriteInteger(InfSection(kInfChannel, 2), "ChID", 99); },
       notCompatible},
      {"twice.inf", [](TKxInfFileW& i) { i.WriteInteger(InfSection(kInfChannel, 2), "ChID", 1); },
       notCompatible},
      {"calcid.inf",
       [](TKxInfFileW& i) { i.WriteString(InfSection(kInfChannel, 1), "Calc", "1,2,3,1,1,1"); },
       notCompatible},
      {"type.inf",
       [](TKxInfFileW& i) {
         // The digital Close (first section) said to be analog.
         i.WriteInteger(InfSection(kInfChannel, 0), "Typ", 1);
       },
       "This template can not be applied because the type of channels is different!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b->InfFileCheck(edit(c.name, c.change)), c.message) << c.name;
    EXPECT_EQ(Shown(*b), before) << c.name;
  }
  EXPECT_NE(b->InfFileCheck(dir.File("missing.inf")), "");
}

TEST(FormatTemplate, WhatTheTemplateDoesNotListGoesAndAnEmptyOneRemovesAll) {
  TempDir dir;
  auto a = test::OpenWindow(WriteRecord(dir, "a.cfg", 10));
  const std::string tpl = dir.File("t.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");
  {
    // Only UB and Trip.
    TKxInfFileW inf(tpl);
    inf.WriteInteger(kInfSample, "ChCount", 2);
    inf.WriteInteger(InfSection(kInfChannel, 0), "ChID", 2);
    inf.WriteInteger(InfSection(kInfChannel, 1), "ChID", 4);
    inf.WriteInteger(InfSection(kInfChannel, 1), "Typ", 0);
    inf.UpdateFile();
  }
  auto b = test::OpenWindow(WriteRecord(dir, "b.cfg", 3));
  ASSERT_EQ(b->InfFileCheck(tpl), "");
  ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
  ASSERT_EQ(b->RowCount(), 2);
  EXPECT_EQ(b->ZirGraphs()[0]->ZirCurve(0)->JelID(), 2);
  EXPECT_EQ(b->ZirGraphs()[1]->ZirCurve(0)->JelID(), 4);
  {
    TKxInfFileW inf(tpl);
    inf.WriteInteger(kInfSample, "ChCount", 0);
    inf.UpdateFile();
  }
  EXPECT_EQ(b->InfFileCheck(tpl), "");
  ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
  EXPECT_EQ(b->ZirCurves().Count(), 0);
}

TEST(FormatTemplate, ACalculatedCurveWithoutItsSourceIsDropped) {
  TempDir dir;
  auto a = test::OpenWindow(WriteRecord(dir, "a.cfg", 10));
  Arrange(*a);
  const std::string tpl = dir.File("t.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");
  {
    // UB (ID 2) is not listed: its section goes, the later ones move up.
    TKxInfFileW inf(tpl);
    const int32_t count = inf.ReadInteger(kInfSample, "ChCount", 0);
    int32_t out = 0;
    for (int32_t n = 0; n < count; ++n) {
      const std::string from = InfSection(kInfChannel, n);
      std::vector<std::string> lines;
      inf.ReadSectionValues(from, lines);
      inf.EraseSection(from);
      bool isUb = false;
      for (const std::string& line : lines) isUb = isUb || line == "ChID=2";
      if (isUb) continue;
      const std::string to = InfSection(kInfChannel, out++);
      for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        inf.WriteString(to, line.substr(0, eq), line.substr(eq + 1));
      }
    }
    inf.WriteInteger(kInfSample, "ChCount", out);
    inf.UpdateFile();
  }
  auto b = test::OpenWindow(WriteRecord(dir, "b.cfg", 3));
  ASSERT_EQ(b->InfFileCheck(tpl), "");
  ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
  int ix;
  EXPECT_EQ(b->GetZirCurveByID(2, ix), nullptr);
  EXPECT_EQ(b->GetZirCurveByID(6, ix), nullptr);
  EXPECT_EQ(b->GetZirCurveByID(7, ix), nullptr);
  EXPECT_EQ(b->ZirCurves().Count(), 4);
}

TEST(FormatTemplate, TheRecordAndItsSideFileCannotBeOverwritten) {
  TempDir dir;
  const std::string path = WriteRecord(dir, "a.cfg", 10);
  auto a = test::OpenWindow(path);
  const std::string message = "The record file cannot be overwritten with the template!";
  EXPECT_EQ(a->SaveTemplate(dir.File("A.CFG")), message);
  EXPECT_EQ(a->SaveTemplate(dir.File("a.inf")), message);
  EXPECT_EQ(a->SaveTemplate(dir.File("a.INF")), message);
  EXPECT_NE(a->SaveTemplate(dir.File("no/such/folder/t.inf")), "");
}

namespace {

// A curve of a window, or the curve a template section names: identifier and name.
struct Named {
  int id;
  std::string name;
  bool operator==(const Named&) const = default;
};

struct Section {
  int id;
  bool calc;         // a calculated curve (twice channel 1) replaces the curve of that id
  std::string name;  // of the calculated curve
};

// The model: the sections placed by moving curves within a list one by one, as the
// collection's own operations would. Each section takes the first curve of its identifier to
// the next place of the front (a calculated section puts a new curve there and removes the
// one of that identifier); false where a move has no place to go. The curves behind the
// front go, and so does a calculated curve that a later plain section took over (it is no
// longer calculated, so it cannot be computed).
bool PlacedByMoves(std::vector<Named> list, const std::vector<Section>& sections,
                   std::vector<Named>& out) {
  std::vector<std::string> taken;
  std::vector<std::string> made;
  size_t k = 0;
  for (const Section& s : sections) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Named& n) { return n.id == s.id; });
    size_t from = 0;
    if (s.calc) {
      if (it != list.end()) list.erase(it);
      list.push_back({std::clamp(s.id, 0, 65535), s.name});
      made.push_back(s.name);
      from = list.size() - 1;
    } else {
      if (it == list.end()) continue;
      from = static_cast<size_t>(it - list.begin());
      taken.push_back(it->name);
    }
    if (k > list.size() - 1) return false;
    const Named moving = list[from];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), moving);
    ++k;
  }
  list.resize(k);
  out.clear();
  for (const Named& n : list) {
    const bool madeThenTaken = std::count(made.begin(), made.end(), n.name) > 0 &&
                               std::count(taken.begin(), taken.end(), n.name) > 0;
    if (!madeThenTaken) out.push_back(n);
  }
  return true;
}

}  // namespace

TEST(FormatTemplate, CurvesArePlacedAsMovingThemOneByOneWouldPlaceThem) {
  // Identifiers that occur twice (in the window, or in sections of a template applied without
  // the check) make a section find a curve placed before; the window then ends as moving the
  // curves one by one would leave it, or, where a move has no place to go, as it was.
  struct Case {
    std::vector<int> ids;  // of the window's curves a, b, c, ...
    std::vector<Section> sections;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4}, {{4, false, ""}, {2, false, ""}, {1, false, ""}}},
      {{1, 2, 3, 3, 4}, {{3, false, ""}, {1, false, ""}, {3, false, ""}}},
      {{1, 2, 3, 4}, {{1, false, ""}, {2, false, ""}, {2, true, "x"}, {3, false, ""}}},
      {{1, 2}, {{1, false, ""}, {2, false, ""}, {1, false, ""}}},
      {{1, 2, 3}, {{1, false, ""}, {3, true, "x"}, {2, false, ""}, {1, false, ""}}},
      {{1, 2, 3},
       {{1, false, ""},
        {70000, true, "x"},
        {70001, true, "y"},
        {65535, false, ""},
        {3, false, ""}}},
      {{5, 5, 5}, {{5, false, ""}, {5, false, ""}}},
      {{1, 2, 3}, {{1, false, ""}, {9, true, "x"}, {9, true, "y"}, {2, false, ""}}},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    std::vector<test::TestCurve> curves;
    std::vector<Named> list;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const std::string name(1, static_cast<char>('a' + i));
      curves.push_back({JelTip_valos, name, {1, 2, 3}, test::Times(3)});
      list.push_back({c.ids[i], name});
    }
    auto w = test::MakeWindow(curves);
    for (size_t i = 0; i < c.ids.size(); ++i)
      w->ZirCurves().Items(static_cast<int>(i)).SetJelID(static_cast<uint16_t>(c.ids[i]));
    w->SetCurves(true);

    const std::string tpl = dir.File("t" + std::to_string(n++) + ".inf");
    TKxInfFileW inf{std::string()};
    inf.Rename(tpl, false);
    inf.WriteInteger(kInfSample, "FmtFileByte", 12);
    inf.WriteInteger(kInfSample, "FileTip", 0);
    inf.WriteInteger(kInfSample, "ChCount", static_cast<int32_t>(c.sections.size()));
    inf.WriteInteger(kInfSample, "IDMax", 70001);
    for (size_t i = 0; i < c.sections.size(); ++i) {
      const std::string section = InfSection(kInfChannel, static_cast<int32_t>(i));
      inf.WriteInteger(section, "ChID", c.sections[i].id);
      inf.WriteInteger(section, "Typ", 1);
      if (!c.sections[i].calc) continue;
      inf.WriteString(section, "NAME", c.sections[i].name);
      inf.WriteString(section, "Calc", "5,1,0,2,0,0");
    }
    inf.UpdateFile();

    std::vector<Named> expected;
    const bool placed = PlacedByMoves(list, c.sections, expected);
    std::vector<Named> before, shown;
    for (int i = 0; i < w->ZirCurves().Count(); ++i)
      before.push_back({w->ZirCurves().Items(i).JelID(), w->ZirCurves().Items(i).Name()});
    EXPECT_EQ(w->ZasBeolvFromIni(tpl), placed);
    for (int i = 0; i < w->ZirCurves().Count(); ++i)
      shown.push_back({w->ZirCurves().Items(i).JelID(), w->ZirCurves().Items(i).Name()});
    EXPECT_EQ(shown, placed ? expected : before);
    // The calculated curves that stay are twice channel 1.
    for (int i = 0; placed && i < w->ZirCurves().Count(); ++i) {
      const TZirCurve& z = w->ZirCurves().Items(i);
      if (z.KepzesLeiro().KepzesTipus == ktNincs) continue;
      ASSERT_EQ(z.PointCount(), 3);
      for (int p = 0; p < 3; ++p) EXPECT_DOUBLE_EQ(z.Y(p), 2.0 * (p + 1)) << z.Name();
    }
  }
}

// A template keeps the roles, the line and the current direction and gives them to the record
// it is applied to; one that names no line leaves the record's own.
TEST(FormatTemplate, TheLineGoesAlong) {
  TempDir dir;
  auto a = test::OpenWindow(WriteRecord(dir, "a.cfg", 10));
  const std::string line = R"({"length":40,"r0":0.2,"r1":0.05,"x0":1.1,"x1":0.4})";
  a->SetRoles("VA=1");
  a->SetLineJson(line);
  a->SetReverseCurrent(true);
  const std::string tpl = dir.File("a_Template.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");
  auto b = test::OpenWindow(WriteRecord(dir, "b.cfg", 3));
  ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
  EXPECT_EQ(b->Roles(), "VA=1");
  EXPECT_EQ(b->LineJson(), line);
  EXPECT_TRUE(b->ReverseCurrent());

  a->SetLineJson("");
  a->SetReverseCurrent(false);
  const std::string bare = dir.File("bare_Template.inf");
  ASSERT_EQ(a->SaveTemplate(bare), "");
  ASSERT_TRUE(b->ZasBeolvFromIni(bare));
  EXPECT_EQ(b->LineJson(), line);
  EXPECT_TRUE(b->ReverseCurrent());
}
