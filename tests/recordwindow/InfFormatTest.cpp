// The format information a record window writes beside its record and finds again when the
// record is reopened: curve attributes, strips, zoom, view, markers and the COMTRADE data.
#include "recordwindow/InfFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/KxInfFile.h"
#include "records/RecordErrors.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/TestWindow.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// 600 ms at 1 kHz: two analog channels, two digital ones.
std::string WriteRecord(const TempDir& dir, const std::string& name = "r.cfg") {
  gen::RecordPlan plan;
  plan.station = "S1";
  plan.firstSampleMs = -100;
  plan.segments = {{1000, 601}};
  plan.analog.push_back({"U", "A", "kV", [](double t) { return 10 * std::sin(t / 3); }});
  plan.analog.push_back({"I", "A", "A", [](double t) { return 5 * std::cos(t / 3); }});
  plan.digital.push_back({"Trip", [](double t) { return t > 10; }, 0});
  plan.digital.push_back({"Close", [](double t) { return t > 200; }, 0});
  const std::string path = dir.File(name);
  EXPECT_EQ(gen::WriteRecord(plan, path), "");
  return path;
}

// Writes both groups as a save does: the COMTRADE data, then the display format.
void Save(const std::string& path, const TMDIChild& w) {
  TCfgAdat2 rec(path, std::string());
  WriteCmtdInf(rec, w);
  WriteZavInf(rec, w);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(InfFormatWindow, EveryKeyComesBackWhenTheRecordIsReopened) {
  TempDir dir;
  const std::string path = WriteRecord(dir);
  auto w = test::OpenWindow(path);
  EXPECT_FALSE(w->Formatted());
  TZirCurves& c = w->ZirCurves();
  c.Items(0).SetMinValue(-12.5);
  c.Items(0).SetMaxValue(20);
  c.Items(0).SetJelNagyitas(250);
  c.Items(0).SetPen({0x123456, 1});
  c.Items(1).SetElozoGorben(true);  // I is drawn in U's strip
  c.Items(1).SetNemLathato(true);
  TKepzesLeiro calc;
  calc.KepzesTipus = 5;
  calc.ForrasID1 = 1;
  calc.KonstA = DoubleToReal48(1.5);
  c.Items(1).SetKepzesLeiro(calc);
  c.Items(2).SetPen({0x00AA00, 1});
  c.Items(3).SetNemLathato(true);
  c.Items(3).SetJelID(9);
  w->SetJelIDMax(9);
  w->SetEredetiJelDb(4);
  w->SetCurves(true);
  ASSERT_EQ(w->RowCount(), 3);
  ASSERT_TRUE(w->SetXFelbIx(5));
  w->SetAblakPozicio(w->IdoToPoz(37.0, 0));
  w->BalMarkerCreate(true, w->IdoToPoz(60, w->AblakPozicio()));
  w->JobbMarkerCreate(true, w->IdoToPoz(90, w->AblakPozicio()));
  ASSERT_NE(w->BalMarker(), nullptr);
  ASSERT_NE(w->JobbMarker(), nullptr);
  const double view = w->PozToIdo(0), bal = w->BalMarker()->PozicioIdo(),
               jobb = w->JobbMarker()->PozicioIdo();
  Save(path, *w);

  auto again = test::OpenWindow(path);
  EXPECT_TRUE(again->Formatted());
  EXPECT_EQ(again->XFelbIx(), 5);
  EXPECT_DOUBLE_EQ(again->PozToIdo(0), view);
  ASSERT_NE(again->BalMarker(), nullptr);
  ASSERT_NE(again->JobbMarker(), nullptr);
  EXPECT_DOUBLE_EQ(again->BalMarker()->PozicioIdo(), bal);
  EXPECT_DOUBLE_EQ(again->JobbMarker()->PozicioIdo(), jobb);
  EXPECT_EQ(again->JelIDMax(), 9);
  EXPECT_EQ(again->EredetiJelDb(), 4);
  EXPECT_EQ(again->RowCount(), 3);
  const TZirCurves& a = again->ZirCurves();
  EXPECT_DOUBLE_EQ(a.Items(0).MinValue(), -12.5);
  EXPECT_DOUBLE_EQ(a.Items(0).MaxValue(), 20);
  EXPECT_EQ(a.Items(0).JelNagyitas(), 250);
  EXPECT_EQ(a.Items(0).Pen().Color, 0x123456);
  EXPECT_TRUE(a.Items(1).ElozoGorben());
  EXPECT_TRUE(a.Items(1).NemLathato());
  EXPECT_EQ(a.Items(1).KepzesLeiro().KepzesTipus, 5);
  EXPECT_EQ(a.Items(1).KepzesLeiro().ForrasID1, 1);
  EXPECT_DOUBLE_EQ(Real48ToDouble(a.Items(1).KepzesLeiro().KonstA), 1.5);
  EXPECT_EQ(a.Items(2).Pen().Color, 0x00AA00);
  EXPECT_FALSE(a.Items(2).NemLathato());
  EXPECT_TRUE(a.Items(3).NemLathato());
  EXPECT_EQ(a.Items(3).JelID(), 9);
  EXPECT_TRUE(again->Warnings().empty());

  // Without markers, the stored times say "none" and the window opens without them.
  again->BalMarkerCreate(false, 0);
  again->JobbMarkerCreate(false, 0);
  Save(path, *again);
  auto third = test::OpenWindow(path);
  EXPECT_EQ(third->BalMarker(), nullptr);
  EXPECT_EQ(third->JobbMarker(), nullptr);
  EXPECT_DOUBLE_EQ(third->PozToIdo(0), view);
}

TEST(InfFormatWindow, TheComtradeDataComeBackForALaterSave) {
  TempDir dir;
  const std::string path = WriteRecord(dir);
  auto w = test::OpenWindow(path);
  // Taken from the record when it was read.
  ASSERT_TRUE(w->CmtdInf().VanCmtdAdat);
  ASSERT_EQ(w->CmtdInf().InfFrekvenciak.size(), 1u);
  EXPECT_EQ(w->CmtdInf().InfFrekvenciak[0].FFrekMintaDb, 601);
  EXPECT_NE(w->ZirCurves().Items(0).InfSzorzo(), 0);
  // Several rate segments, a device and the scaling of the analog curves.
  w->CmtdInf().InfFrekvenciak = {TFrek("1000", 200), TFrek("500", 401), TFrek("2000", 601)};
  w->SetDevID("Relay, 7");
  w->SetTimeMultiplier(2.5);
  TZirCurve& u = w->ZirCurves().Items(0);
  u.SetInfSzorzoAndTag(0.001, 0.5);
  u.SetInfSkew(0.25);
  u.SetInfPrimer("S");
  u.SetInfPrimRatio("400");
  u.SetInfSecRatio("1");
  Save(path, *w);

  // As the legacy reader does it: the data for a window of this station, trigger and curves.
  auto target = test::OpenWindow(path);
  target->SetDevID("");
  TCfgAdat2 rec(path, std::string());
  ASSERT_TRUE(rec.IsCmtdInfData(w->AllomasNev(), w->MintaIdo(), 4, 4));
  EXPECT_EQ(rec.InfAnDb(), 2);
  ASSERT_TRUE(LoadCmtdInf(rec, *target));
  const std::vector<TFrek>& rates = target->CmtdInf().InfFrekvenciak;
  ASSERT_EQ(rates.size(), 3u);
  EXPECT_EQ(rates[0].FFrekStr, "1000");
  EXPECT_EQ(rates[1].FFrekMintaDb, 401);
  EXPECT_EQ(rates[2].FFrekStr, "2000");
  EXPECT_EQ(target->DevID(), "Relay  7");
  EXPECT_DOUBLE_EQ(target->TimeMultiplier(), 2.5);
  const TZirCurve& back = target->ZirCurves().Items(0);
  EXPECT_DOUBLE_EQ(back.InfSzorzo(), 0.001);
  EXPECT_DOUBLE_EQ(back.InfTag(), 0.5);
  EXPECT_DOUBLE_EQ(back.InfSkew(), 0.25);
  EXPECT_EQ(back.InfPrimer(), "S");
  EXPECT_EQ(back.InfPrimRatio(), "400");
  // Another trigger: not this record's data.
  TRogzIdo other = w->MintaIdo();
  other.Mp1000 = static_cast<int16_t>(other.Mp1000 + 1);
  TCfgAdat2 rec2(path, std::string());
  EXPECT_FALSE(rec2.IsCmtdInfData(w->AllomasNev(), other, 4, 4));
  // A window with fewer curves than the record's channels cannot take them.
  TCfgAdat2 rec3(path, std::string());
  EXPECT_FALSE(rec3.IsCmtdInfData(w->AllomasNev(), w->MintaIdo(), 4, 3));
  EXPECT_TRUE(rec3.InfIncorrect());
}

// The rate list as files hold it: the single "FrekvSamp" of older files, numbered segments,
// and a count the keys do not fill.
TEST(InfFormatWindow, RateSegmentsInTheSideFile) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<int32_t> ends;
  };
  const std::vector<Case> cases = {
      {"older file", "FrekvCount=1\r\nFrekvSamp=1000,601\r\n", {601}},
      {"numbered",
       "FrekvCount=2\r\nFrekvSamp=500,601\r\nFrekvSamp0=1000,300\r\nFrekvSamp1=500,601\r\n",
       {300, 601}},
      {"count beyond the keys", "FrekvCount=3\r\nFrekvSamp=500,601\r\nFrekvSamp0=1000,300\r\n", {}},
      {"count beyond an older file", "FrekvCount=2\r\nFrekvSamp=500,601\r\n", {}},
      {"no segments", "FrekvCount=0\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = WriteRecord(dir);
    auto w = test::OpenWindow(path);
    dir.Write("r.INF",
              "[KX CmtdSample]\r\nCmtdDataExists=1\r\nCmtdStation=S1\r\n"
              "CmtdTriggerTime=15/03/2026,10:20:30.250000\r\nChCount=4\r\n"
              "A_ChCount=2\r\n" +
                  c.keys);
    TCfgAdat2 rec(path, std::string());
    ASSERT_TRUE(rec.IsCmtdInfData(w->AllomasNev(), w->MintaIdo(), 4, 4));
    ASSERT_TRUE(LoadCmtdInf(rec, *w));
    std::vector<int32_t> ends;
    for (const TFrek& f : w->CmtdInf().InfFrekvenciak) ends.push_back(f.FFrekMintaDb);
    EXPECT_EQ(ends, c.ends);
    // Curves without a section of their own lose their scaling.
    EXPECT_EQ(w->ZirCurves().Items(0).InfSzorzo(), 0);
  }
}

TEST(InfFormatWindow, SectionsOfCurvesThatAreGoneAreRemoved) {
  TempDir dir;
  const std::string path = WriteRecord(dir);
  auto w = test::OpenWindow(path);
  w->CmtdInf().InfFrekvenciak = {TFrek("1000", 200), TFrek("500", 401), TFrek("2000", 601)};
  Save(path, *w);
  w->ZirCurves().Delete(3);
  w->ZirCurves().Delete(0);
  w->CmtdInf().InfFrekvenciak = {TFrek("1000", 601)};
  w->SetCurves(true);
  Save(path, *w);
  TKxInfFileW inf(dir.File("r.INF"));
  std::vector<std::string> sections;
  inf.ReadSections(sections);
  EXPECT_EQ(sections, (std::vector<std::string>{"KX CmtdSample", "KX CAnCh0", "KX Sample",
                                                "KX ZCh0", "KX ZCh1"}));
  EXPECT_EQ(inf.ReadString(kInfChannel + std::string("0"), "NAME", ""), "I");
  EXPECT_EQ(inf.ReadString(kInfChannel + std::string("1"), "NAME", ""), "Trip");
  // The digital curve's section holds no analog keys.
  EXPECT_EQ(inf.ReadString("KX ZCh1", "Min", "none"), "none");
  EXPECT_EQ(inf.ReadString("KX ZCh1", "Calc", "none"), "none");
  EXPECT_EQ(inf.ReadInteger(kInfCmtd, "FrekvCount", 0), 1);
  EXPECT_EQ(inf.ReadString(kInfCmtd, "FrekvSamp0", ""), "1000,601");
  EXPECT_EQ(inf.ReadString(kInfCmtd, "FrekvSamp1", "gone"), "gone");
  EXPECT_EQ(inf.ReadString(kInfCmtd, "FrekvSamp2", "gone"), "gone");
}

// A recorder's own information file keeps every section it had; the program adds its own.
TEST(InfFormatWindow, ARecordersInformationFileKeepsItsSections) {
  const std::string src = std::string(TAVLON_TEST_DATA) + "/samples/diamondrod__q_comtrade/files/";
  TempDir dir;
  std::filesystem::copy_file(src + "sample_binary.cfg", dir.File("sample_binary.cfg"));
  std::filesystem::copy_file(src + "sample_binary.dat", dir.File("sample_binary.dat"));
  std::filesystem::copy_file(src + "sample.inf", dir.File("sample_binary.inf"));
  const std::string path = dir.File("sample_binary.cfg");
  auto w = test::OpenWindow(path);
  EXPECT_FALSE(w->Formatted());
  EXPECT_EQ(Slurp(dir.File("sample_binary.inf")),
            Slurp(src + "sample.inf"));  // opening writes nothing
  w->ZirCurves().Items(0).SetPen({0x0000FF, 1});
  Save(path, *w);

  TKxInfFileW before(src + "sample.inf"), after(dir.File("sample_binary.inf"));
  std::vector<std::string> sections;
  before.ReadSections(sections);
  ASSERT_EQ(sections.size(), 8u);
  for (const std::string& s : sections) {
    std::vector<std::string> a, b;
    before.ReadSectionValues(s, a);
    after.ReadSectionValues(s, b);
    EXPECT_EQ(a, b) << s;
  }
  EXPECT_EQ(after.ReadString("Public Record_Information", "min_current", ""), "\u20133087.2");
  EXPECT_EQ(after.ReadInteger(kInfSample, "FmtFileByte", 0), 12);
  auto again = test::OpenWindow(path);
  EXPECT_TRUE(again->Formatted());
  EXPECT_EQ(again->ZirCurves().Items(0).Pen().Color, 0x0000FF);
}

// An information file in a recorder's legacy code page is rewritten in UTF-8 with the same
// texts.
TEST(InfFormatWindow, ALegacyInformationFileKeepsItsTexts) {
  const std::string src = std::string(TAVLON_TEST_DATA) +
                          "/samples/zhangsonggui__comtrade-io/tests/data/binary_inf.inf";
  TempDir dir;
  TKxInfFileW before(src);
  const std::string station = before.ReadString("Public File_Description", "Station_Name", "");
  // Written in GB18030 by the recorder ("substation works").
  ASSERT_EQ(station, "220kV\u53d8\u7535\u7ad9\u5de5\u7a0b");
  before.Rename(dir.File("copy.inf"), false);
  before.UpdateFile();
  TKxInfFileW after(dir.File("copy.inf"));
  std::vector<std::string> sections;
  before.ReadSections(sections);
  ASSERT_GT(sections.size(), 100u);
  for (const std::string& s : sections) {
    std::vector<std::string> a, b;
    before.ReadSectionValues(s, a);
    after.ReadSectionValues(s, b);
    EXPECT_EQ(a, b) << s;
  }
}

// Writing over a file whose contents the store does not hold would lose them: a combined
// record file, and a side file that could not be read, are left as they are.
TEST(InfFormatWindow, FilesThatWouldBeLostAreNotWrittenOver) {
  TempDir dir;
  const std::string path = WriteRecord(dir);
  auto w = test::OpenWindow(path);

  const std::string cff = dir.Write("c.cff", "--- file type: CFG ---\r\nS1,D,1999\r\n");
  TCfgAdat2 combined(cff, std::string());
  EXPECT_THROW(WriteZavInf(combined, *w), ExceptionW);
  EXPECT_THROW(WriteCmtdInf(combined, *w), ExceptionW);
  EXPECT_EQ(Slurp(cff), "--- file type: CFG ---\r\nS1,D,1999\r\n");

  const std::string big(TKxInfFileW::kMaxFileSize + 1, 'x');
  dir.Write("r.INF", big);
  TCfgAdat2 unreadable(path, std::string());
  ASSERT_TRUE(unreadable.InfUnreadable());
  EXPECT_THROW(WriteZavInf(unreadable, *w), ExceptionW);
  EXPECT_EQ(std::filesystem::file_size(dir.File("r.INF")), big.size());
}

// The fault analysis' sections: the channel roles, the line and the current direction come
// back with a record saved as COMTRADE and as ZAV, go when cleared (the other sections stay),
// and a restored editing state puts them back.
TEST(InfFormatWindow, TheRolesAndTheLineComeBackAndGoWhenCleared) {
  TempDir dir;
  const std::string path = WriteRecord(dir);
  const std::string line =
      R"({"length":12.5,"name":"L \"A\"","per":"length","r0":0.1,"r1":0.03,"side":"primary",)"
      R"("unit":"km","x0":1.0,"x1":0.3})";
  // A saved record opened again by its kind.
  auto reopen = [](const std::string& path) {
    auto w = std::make_unique<TMDIChild>();
    w->SetCurveAreaSize(400, 300);
    const bool zav = SameTextAscii(ExtractFileExt(path), ".zav");
    EXPECT_EQ(zav ? w->ZavMegnyit(path) : w->CfgMegnyit(path), "") << path;
    return w;
  };
  for (const char* name : {"copy.cfg", "copy.zav"}) {
    SCOPED_TRACE(name);
    auto w = test::OpenWindow(path);
    w->SetRoles("VA=1,IA=2");
    w->SetLineJson(line);
    w->SetReverseCurrent(true);
    const TMDIChild::TEditAllapot state = w->Allapot();
    w->SetRoles("");
    w->SetLineJson("");
    w->SetReverseCurrent(false);
    w->Visszaallit(state);
    EXPECT_EQ(w->Roles(), "VA=1,IA=2");
    EXPECT_EQ(w->LineJson(), line);
    EXPECT_TRUE(w->ReverseCurrent());

    ASSERT_TRUE(w->SaveAs(dir.File(name), {}).Saved);
    const std::string inf = ChangeFileExt(dir.File(name), ".inf");
    EXPECT_NE(Slurp(inf).find("[KX Line]"), std::string::npos);
    auto again = reopen(dir.File(name));
    EXPECT_EQ(again->Roles(), "VA=1,IA=2");
    EXPECT_EQ(again->LineJson(), line);
    EXPECT_TRUE(again->ReverseCurrent());

    // The current direction alone keeps the section; nothing left removes it.
    again->SetLineJson("");
    ASSERT_TRUE(again->Save({}).Saved);
    auto third = reopen(dir.File(name));
    EXPECT_EQ(third->LineJson(), "");
    EXPECT_TRUE(third->ReverseCurrent());
    third->SetReverseCurrent(false);
    ASSERT_TRUE(third->Save({}).Saved);
    EXPECT_EQ(Slurp(inf).find("[KX Line]"), std::string::npos);
    EXPECT_NE(Slurp(inf).find("[KX Analysis]"), std::string::npos);
    auto fourth = reopen(dir.File(name));
    EXPECT_FALSE(fourth->ReverseCurrent());
    EXPECT_EQ(fourth->Roles(), "VA=1,IA=2");
  }
}
