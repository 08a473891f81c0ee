// Derived curves of a record window: kept in the side file under a key of their own and
// computed again when the record is opened (COMTRADE and ZAV), and carried by a format template
// onto another record, where they are computed from that record's samples; what does not fit is
// left out with a note.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "analysis/LineData.h"
#include "common/TempDir.h"
#include "curves/KepzettGorbe.h"
#include "recgen/FaultNetwork.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "recordwindow/DerivedCurves.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/TestWindow.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// A bolted fault on the generator's line; channels 1-7 VA VB VC IA IB IC IN, 8-9 TRIP and CB.
std::string WriteFault(const TempDir& dir, const std::string& name, gen::FaultType type,
                       double distance) {
  gen::FaultCase c;
  c.type = type;
  c.distance = distance;
  c.faultResistance = 0.01;
  c.durationMs = 300;
  c.dcOffset = false;
  const std::string path = dir.File(name);
  EXPECT_EQ(gen::WriteFaultRecord(c, path, gen::LineEnd::S), "");
  return path;
}

std::string LineJson() {
  const gen::LineData g;
  analysis::LineData line;
  line.r1 = g.z1PerKm.real();
  line.x1 = g.z1PerKm.imag();
  line.r0 = g.z0PerKm.real();
  line.x0 = g.z0PerKm.imag();
  line.length = g.lengthKm;
  return analysis::ToJson(line).dump();
}

// Makes the curves of the texts in the window, after its first strip.
std::vector<TZirCurve*> Add(TMDIChild& w, const std::vector<std::string>& texts) {
  std::vector<std::unique_ptr<TZirCurve>> made;
  for (const std::string& text : texts) {
    std::string error;
    const analysis::DerivedRequest request = analysis::ParseDerived(text, error);
    EXPECT_EQ(error, "") << text;
    made.push_back(MakeDerivedCurve(request, w.ZirCurves(), w.UsedFrequency(),
                                    DerivedOptionsOf(w.LineJson(), w.ReverseCurrent()), 0xff,
                                    error));
    EXPECT_NE(made.back(), nullptr) << text << ": " << error;
  }
  w.SetSelection(0, 0, 0);
  return w.InsertCurves(std::move(made));
}

// The curve's values are those computed afresh from the window's own curves, to the last bit,
// from the end of the first cycle (where the first value is) on.
void ExpectComputed(const TMDIChild& w, const TZirCurve& c, const std::string& what) {
  ASSERT_FALSE(c.Derived().empty()) << what;
  std::string error;
  const analysis::DerivedRequest request = analysis::ParseDerived(c.Derived(), error);
  const std::vector<const TZirCurve*> sources = DerivedSources(request, w.ZirCurves(), error);
  ASSERT_FALSE(sources.empty()) << what << ": " << error;
  const analysis::DerivedCurve d =
      DeriveFromCurves(request, sources, w.UsedFrequency(), error,
                       DerivedOptionsOf(w.LineJson(), w.ReverseCurrent()));
  ASSERT_EQ(error, "") << what;
  size_t first = 0;
  while (first < d.valid.size() && !d.valid[first]) ++first;
  ASSERT_LT(first, d.values.size()) << what;
  ASSERT_EQ(static_cast<size_t>(c.PointCount()), d.values.size() - first) << what;
  EXPECT_EQ(c.X(0), sources.front()->X(static_cast<int>(first))) << what;
  size_t compared = 0;
  for (size_t i = first; i < d.values.size(); ++i) {
    double v;
    const bool valid = c.ValidY(static_cast<int>(i - first), v);
    ASSERT_EQ(valid, d.valid[i] != 0) << what << " sample " << i;
    if (!valid) continue;
    ASSERT_EQ(v, d.values[i]) << what << " sample " << i;
    ++compared;
  }
  EXPECT_GT(compared, d.values.size() / 2) << what;
}

}  // namespace

TEST(DerivedCurves, KeptInTheSideFileAndComputedAgainOnOpening) {
  for (const char* ext : {".cfg", ".zav"}) {
    SCOPED_TRACE(ext);
    TempDir dir;
    auto w = test::OpenWindow(WriteFault(dir, "rec.cfg", gen::FaultType::BC, 0.5));
    const int rows = w->RowCount();
    const std::vector<TZirCurve*> made = Add(*w, {"seq2:4,5,6", "z:1,2,3,4,5,6:BC", "rms:4"});
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->Name(), "I2(IA,IB,IC)");
    EXPECT_EQ(made[1]->Units(), "\u03a9");
    // The identifiers follow the record's channels; the texts name the sources by theirs.
    EXPECT_EQ(made[0]->JelID(), 10);
    EXPECT_EQ(made[2]->Derived(), "rms:4");
    EXPECT_EQ(w->RowCount(), rows + 3);
    const std::string saved = dir.File(std::string("saved") + ext);
    const TSaveReport report = w->SaveAs(saved, TSaveOptions());
    ASSERT_TRUE(report.Saved) << report.Text;
    {
      TKxInfFileW inf(dir.File("saved.inf"));
      bool found = false;
      for (int n = 0; n < 12; ++n)
        found = found ||
                inf.ReadString(InfSection(kInfChannel, n), kInfDerived, "") == "z:1,2,3,4,5,6:BC";
      EXPECT_TRUE(found);
    }

    auto back = std::make_unique<TMDIChild>();
    back->SetCurveAreaSize(400, 300);
    ASSERT_EQ(std::string(ext) == ".cfg" ? back->CfgMegnyit(saved) : back->ZavMegnyit(saved), "");
    EXPECT_TRUE(back->Warnings().empty()) << back->Warnings().front();
    // (A comma of a name is a blank in a COMTRADE header and its side file.)
    for (int id : {10, 11, 12}) {
      int ix;
      const TZirCurve* c = back->GetZirCurveByID(id, ix);
      ASSERT_NE(c, nullptr) << id;
      ExpectComputed(*back, *c, c->Name());
    }
    int ix;
    EXPECT_EQ(back->GetZirCurveByID(11, ix)->Name(), "Z(BC)");
  }
}

// Whatever a side file says, a channel of the record as recorded keeps its measured values;
// and a derived curve whose source has gone keeps the values it was saved with, with a word.
TEST(DerivedCurves, TheSideFileCannotTurnARecordedChannelIntoADerivedOne) {
  TempDir dir;
  auto w = test::OpenWindow(WriteFault(dir, "rec.cfg", gen::FaultType::AG, 0.3));
  Add(*w, {"rms:4"});
  const std::string saved = dir.File("saved.cfg");
  ASSERT_TRUE(w->SaveAs(saved, TSaveOptions()).Saved);
  {
    TKxInfFileW inf(dir.File("saved.inf"));
    for (int n = 0; n < 12; ++n) {
      const std::string section = InfSection(kInfChannel, n);
      if (inf.ReadInteger(section, "ChID", -1) == 5) inf.WriteString(section, kInfDerived, "rms:1");
      if (!inf.ReadString(section, kInfDerived, "").empty() &&
          inf.ReadInteger(section, "ChID", -1) == 10)
        inf.WriteString(section, kInfDerived, "rms:77");
    }
    inf.UpdateFile();
  }
  auto back = test::OpenWindow(saved);
  int ix;
  const TZirCurve* ib = back->GetZirCurveByID(5, ix);
  ASSERT_NE(ib, nullptr);
  EXPECT_EQ(ib->Derived(), "");
  EXPECT_EQ(ib->Name(), "IB");
  const TZirCurve* rms = back->GetZirCurveByID(10, ix);
  ASSERT_NE(rms, nullptr);
  ASSERT_EQ(back->Warnings().size(), 1u);
  EXPECT_NE(back->Warnings()[0].find("RMS(IA) keeps the values it was saved with: the record "
                                     "has no channel 77"),
            std::string::npos)
      << back->Warnings()[0];
  double v;
  ASSERT_TRUE(rms->ValidY(rms->PointCount() / 2, v));
  EXPECT_GT(v, 0);
}

// A template made on one record computes its derived curves on the record it is applied to, in
// the order their sources need: a derived curve of a measured one, a calculated curve of that,
// a derived curve of the calculated one. An earth loop needs the line data of the record it
// lands on: without it the curve is left out and a note says why.
TEST(DerivedCurves, ATemplateComputesThemOnTheRecordItIsAppliedTo) {
  TempDir dir;
  auto a = test::OpenWindow(WriteFault(dir, "a.cfg", gen::FaultType::AG, 0.5));
  a->SetLineJson(LineJson());
  Add(*a, {"rms:4", "z:1,2,3,4,5,6,7:AG"});  // IDs 10 and 11
  TKepzesLeiro twice;
  twice.KepzesTipus = ktSzorzas;
  twice.ForrasID1 = 10;
  twice.KonstA = DoubleToReal48(2);
  ASSERT_NE(a->KepzettGorbe(twice, "2RMS", "A", true), nullptr);  // ID 12
  Add(*a, {"mag:12"});                                            // ID 13
  const std::string tpl = dir.File("t.inf");
  ASSERT_EQ(a->SaveTemplate(tpl), "");

  for (const bool line : {true, false}) {
    SCOPED_TRACE(line ? "with line data" : "without line data");
    auto b = test::OpenWindow(WriteFault(dir, "b.cfg", gen::FaultType::AG, 0.2));
    if (line) b->SetLineJson(LineJson());
    ASSERT_EQ(b->InfFileCheck(tpl), "");
    ASSERT_TRUE(b->ZasBeolvFromIni(tpl));
    int ix;
    const TZirCurve* rms = b->GetZirCurveByID(10, ix);
    const TZirCurve* z = b->GetZirCurveByID(11, ix);
    const TZirCurve* calc = b->GetZirCurveByID(12, ix);
    const TZirCurve* mag = b->GetZirCurveByID(13, ix);
    ASSERT_TRUE(rms && calc && mag);
    ExpectComputed(*b, *rms, "RMS(IA)");
    ExpectComputed(*b, *mag, "H1(2RMS)");
    for (int i : {100, 250}) EXPECT_DOUBLE_EQ(calc->Y(i), 2 * rms->Y(i)) << i;
    if (line) {
      ASSERT_NE(z, nullptr);
      ExpectComputed(*b, *z, "Z(AG)");
      // b's fault lies at a fifth of the line, a's at half: the values are b's.
      const gen::LineData g;
      double v;
      const int at = z->PointCount() / 2;  // 50 ms after inception, the breaker still closed
      ASSERT_TRUE(z->ValidY(at, v));
      EXPECT_NEAR(v, std::abs(0.2 * g.Z1()), 0.01 * std::abs(0.2 * g.Z1()));
      EXPECT_TRUE(b->TemplateNotes().empty());
    } else {
      EXPECT_EQ(z, nullptr);
      ASSERT_EQ(b->TemplateNotes().size(), 1u);
      EXPECT_NE(b->TemplateNotes()[0].find("Z(AG) was left out: the earth loop AG needs the line "
                                           "data"),
                std::string::npos)
          << b->TemplateNotes()[0];
    }
  }
}
