// Saving and reopening: every sample record and generated records of every data type come
// back with the same channels, sample times, values within one code step, gaps and digital
// changes; a window whose strips mix analog and digital curves reopens with its format.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "records/KxInfFile.h"
#include "recordwindow/CmtdGen.h"
#include "recordwindow/MDIChild.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<TMDIChild> Open(const std::string& path, std::string* message = nullptr) {
  auto w = std::make_unique<TMDIChild>();
  w->SetCurveAreaSize(1000, 600);
  const std::string m = w->CfgMegnyit(path);
  if (message) *message = m;
  return m.empty() ? std::move(w) : nullptr;
}

void ExpectSameRecord(const TMDIChild& a, const TMDIChild& b) {
  ASSERT_EQ(a.ZirCurves().Count(), b.ZirCurves().Count());
  for (int i = 0; i < a.ZirCurves().Count(); ++i) {
    const TZirCurve& x = a.ZirCurves().Items(i);
    const TZirCurve& y = b.ZirCurves().Items(i);
    SCOPED_TRACE(x.Name());
    ASSERT_EQ(Trim(x.Name()), y.Name());
    ASSERT_EQ(x.JelTip(), y.JelTip());
    ASSERT_EQ(x.PointCount(), y.PointCount());
    // One code step of the written channel.
    const double step = std::fabs(y.InfSzorzo()) * 1.0000001;
    for (int p = 0; p < x.PointCount(); ++p) {
      ASSERT_NEAR(x.X(p), y.X(p), 1e-6 + 1e-12 * std::fabs(x.X(p))) << "sample " << p;
      ASSERT_EQ(x.NotValid(p), y.NotValid(p)) << "sample " << p;
      if (x.NotValid(p)) continue;
      if (x.JelTip() == JelTip_digit)
        ASSERT_EQ(x.Y(p), y.Y(p)) << "sample " << p;
      else
        ASSERT_LE(std::fabs(x.Y(p) - y.Y(p)), step / 2 + 1e-9 * std::fabs(x.Y(p)))
            << "sample " << p;
    }
  }
}

std::vector<std::string> SampleRecords() {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(TAVLON_TEST_DATA "/samples")) {
    const std::string ext = e.path().extension().string();
    if (SameTextAscii(ext, ".cfg") || SameTextAscii(ext, ".cff")) out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(SaveRoundTrip, EverySampleRecordComesBack) {
  int saved = 0;
  for (const std::string& path : SampleRecords()) {
    SCOPED_TRACE(path);
    auto w = Open(path);
    if (!w) continue;  // records the reader refuses are its own tests' matter
    for (bool rev1999 : {true, false}) {
      TempDir dir;
      TSaveOptions options;
      options.Revision1999 = rev1999;
      const TSaveReport r = w->SaveAs(dir.File("copy.cfg"), options);
      ASSERT_TRUE(r.Saved) << r.Text;
      auto again = Open(dir.File("copy.cfg"));
      ASSERT_TRUE(again);
      EXPECT_TRUE(again->Warnings().empty());
      ExpectSameRecord(*w, *again);
      EXPECT_EQ(again->AllomasNev(), Trim(TCmtdGen::FieldsToStr(w->AllomasNev())));
      EXPECT_EQ(again->MintaIdo().Mp1000, w->MintaIdo().Mp1000);
      ++saved;
    }
  }
  EXPECT_GE(saved, 30);
}

class GeneratedRoundTrip : public ::testing::TestWithParam<gen::DataType> {};

TEST_P(GeneratedRoundTrip, ValuesTimesAndChangesComeBack) {
  gen::RecordPlan plan;
  plan.type = GetParam();
  plan.firstSampleMs = -40.25;
  plan.segments = {{4000, 300}, {1200, 100}, {600, 51}};
  plan.analog.push_back({"U", "A", "kV", [](double t) { return 110 * std::sin(t / 3.1); }});
  plan.analog.push_back({"I small", "A", "kA", [](double t) { return 0.02 * std::cos(t / 2); }});
  plan.analog.push_back({"Flat", "N", "V", [](double) { return 0.0; }});
  plan.digital.push_back({"Trip", [](double t) { return std::fmod(t + 100, 7) < 3; }, 0});
  plan.digital.push_back({"Closed", [](double t) { return t < 50; }, 1});
  TempDir dir;
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("gen.cfg")), "");
  auto w = Open(dir.File("gen.cfg"));
  ASSERT_TRUE(w);
  // A gap, written as missing and read back as one.
  TZirCurve& u = w->ZirCurves().Items(0);
  std::vector<double> v, t;
  std::vector<uint8_t> nv;
  for (int p = 0; p < u.PointCount(); ++p) {
    v.push_back(u.Y(p));
    t.push_back(u.X(p));
    nv.push_back(p >= 100 && p < 110);
  }
  u.SetSamples(v, t, nv);
  const TSaveReport r = w->SaveAs(dir.File("copy.cfg"), TSaveOptions());
  ASSERT_TRUE(r.Saved) << r.Text;
  auto again = Open(dir.File("copy.cfg"));
  ASSERT_TRUE(again);
  ExpectSameRecord(*w, *again);
  // The small channel keeps its digits.
  EXPECT_LT(again->ZirCurves().Items(1).InfSzorzo(), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, GeneratedRoundTrip,
                         ::testing::Values(gen::DataType::Ascii, gen::DataType::Binary,
                                           gen::DataType::Binary32, gen::DataType::Float32));

// A record whose time stamps follow no steady rate is written with its time stamps.
TEST(SaveRoundTrip, TimeStampsWithoutASteadyRate) {
  gen::RecordPlan plan;
  plan.timestampsOnly = true;
  plan.segments = {{1000, 200}};
  plan.analog.push_back({"U", "A", "kV", [](double t) { return std::sin(t); }});
  TempDir dir;
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("ts.cfg")), "");
  auto w = Open(dir.File("ts.cfg"));
  ASSERT_TRUE(w);
  // Jitter of a few microseconds on the times.
  TZirCurve& c = w->ZirCurves().Items(0);
  std::vector<double> v, t;
  for (int p = 0; p < c.PointCount(); ++p) {
    v.push_back(c.Y(p));
    t.push_back(c.X(p) + ((p * 7) % 5) * 0.003);
  }
  c.SetSamples(v, t);
  TCmtdGen gen(*w, dir.File("copy.cfg"), true);
  ASSERT_TRUE(gen.FileKonvertal()) << gen.Eredmeny();
  EXPECT_TRUE(gen.TimeStamped());
  auto again = Open(dir.File("copy.cfg"));
  ASSERT_TRUE(again);
  ExpectSameRecord(*w, *again);
}

// Strips in the order analog, digital, analog: the saved record holds its analog channels
// first, and the side file's sections follow that order, so the format applies on reopening.
TEST(SaveRoundTrip, InterleavedStripsKeepTheirFormat) {
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Binary, 2, 1, 1000, 0.2);
  TempDir dir;
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("r.cfg")), "");
  auto w = Open(dir.File("r.cfg"));
  ASSERT_TRUE(w);
  TZirCurves& c = w->ZirCurves();
  c.Move(2, 1);  // the digital curve between the two analog ones
  c.Items(0).SetPen({0x111111, 1});
  c.Items(1).SetPen({0x222222, 1});
  c.Items(2).SetPen({0x333333, 1});
  w->SetCurves(true);
  ASSERT_TRUE(w->SaveAs(dir.File("copy.cfg"), TSaveOptions()).Saved);
  auto again = Open(dir.File("copy.cfg"));
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->Warnings().empty());
  EXPECT_TRUE(again->Formatted());
  const TZirCurves& a = again->ZirCurves();
  EXPECT_EQ(a.Items(0).Pen().Color, 0x111111);
  EXPECT_EQ(a.Items(1).Pen().Color, 0x333333);
  EXPECT_EQ(a.Items(2).Pen().Color, 0x222222);
  EXPECT_EQ(a.Items(2).JelTip(), JelTip_digit);
}

// The side file of the record opened goes along to the new name, with the sections the
// program does not write.
TEST(SaveRoundTrip, SaveAsCarriesTheSideFileAlong) {
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Ascii, 1, 1, 1000, 0.1);
  TempDir dir;
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("r.cfg")), "");
  dir.Write("r.inf", "[Public Record_Information]\r\nSource=Recorder 9\r\n");
  auto w = Open(dir.File("r.cfg"));
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->SaveAs(dir.File("copy.cfg"), TSaveOptions()).Saved);
  TKxInfFileW inf(dir.File("copy.inf"));
  EXPECT_EQ(inf.ReadString("Public Record_Information", "Source", ""), "Recorder 9");
  EXPECT_EQ(inf.ReadInteger("KX Sample", "FmtFileByte", 0), 12);
  EXPECT_EQ(w->FajlNev(), dir.File("copy.cfg"));
  EXPECT_EQ(w->FajlNevOrig(), dir.File("r.cfg"));
}

// A combined record saves as a header and a data file beside it; files of those names that
// are there already are replaced only when the user says so.
TEST(SaveRoundTrip, ACombinedRecordAsksBeforeReplacingFilesBesideIt) {
  const std::string src = std::string(TAVLON_TEST_DATA) +
                          "/samples/dparrini__python-comtrade/tests/sample_files/sample_ascii.cff";
  TempDir dir;
  fs::copy_file(src, dir.File("rec.cff"));
  dir.Write("rec.dat", "another record's data");
  auto w = Open(dir.File("rec.cff"));
  ASSERT_TRUE(w);
  std::vector<std::string> asked;
  TSaveOptions no;
  no.Confirm = [&asked](const std::string& q) {
    asked.push_back(q);
    return false;
  };
  const TSaveReport declined = w->Save(no);
  EXPECT_FALSE(declined.Saved);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(dir.File("rec.dat")), std::string::npos);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.File("rec.dat"), bytes));
  EXPECT_EQ(bytes, "another record's data");
  EXPECT_EQ(w->FajlNev(), dir.File("rec.cff"));

  TSaveOptions yes;
  yes.Confirm = [](const std::string&) { return true; };
  const TSaveReport saved = w->Save(yes);
  ASSERT_TRUE(saved.Saved) << saved.Text;
  EXPECT_EQ(w->FajlNev(), dir.File("rec.CFG"));
  EXPECT_TRUE(FileExists(dir.File("rec.cff")));  // the combined file stays as it was
  auto again = Open(dir.File("rec.CFG"));
  ASSERT_TRUE(again);
  ExpectSameRecord(*w, *again);
}

// A curve pasted from a record more than 10 s away cannot be written with values: the user
// hears it before anything is written, and a "no" leaves the files as they were.
TEST(SaveRoundTrip, ACurveTooFarFromTheTriggerIsSaidBeforeWriting) {
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Binary, 2, 1, 1000, 0.1);
  TempDir dir;
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("r.cfg")), "");
  std::string before;
  ASSERT_TRUE(ReadWholeFile(dir.File("r.dat"), before));
  auto w = Open(dir.File("r.cfg"));
  ASSERT_TRUE(w);
  TZirCurve& pasted = w->ZirCurves().Items(1);
  pasted.SetRogzIdo(RogzIdoNovel(w->MintaIdo(), 20000));
  const std::string name = Trim(pasted.Name());
  EXPECT_EQ(CurvesWithoutValues(*w), std::vector<std::string>{name});

  std::vector<std::string> asked;
  TSaveOptions no;
  no.Confirm = [&asked](const std::string& q) {
    asked.push_back(q);
    return false;
  };
  EXPECT_FALSE(w->Save(no).Saved);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(name), std::string::npos);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(dir.File("r.dat"), after));
  EXPECT_EQ(after, before);

  TSaveOptions yes;
  yes.Confirm = [](const std::string&) { return true; };
  const TSaveReport saved = w->SaveAs(dir.File("copy.cfg"), yes);
  ASSERT_TRUE(saved.Saved) << saved.Text;
  EXPECT_NE(saved.Text.find(name), std::string::npos);
  // Within 10 s nothing is asked.
  pasted.SetRogzIdo(RogzIdoNovel(w->MintaIdo(), 9000));
  EXPECT_TRUE(CurvesWithoutValues(*w).empty());
}
