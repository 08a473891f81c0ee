// Legacy ZAV records: the header and what it switches, the range and identifier rules, joining
// continuation files (all or nothing), writing and reading back byte for byte, names in UTF-8
// and in the legacy code page, and files that lie about their sizes.
#include "recordwindow/ZavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "records/StoredDescriptors.h"
#include "recordwindow/MDIChild.h"
#include "support/FileNames.h"
#include "support/TextDecoding.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// These tests build ZAV files byte by byte, using the header and descriptor encoders followed by
// each channel's 6-byte Real48 time and value pairs. The files are written into a temporary folder
// and opened through TMDIChild::ZavMegnyit or RecordFileLoad. Open gives a window only when the
// load message is empty, so failure tests check for nullptr and the message text. Saves go through
// SaveAs or Save, and Slurp rereads the results for byte comparison. kTrigger is the stamp shared
// by headers and descriptors, and Split lays out a main file with numbered continuations for the
// joining tests.
const TRogzIdo kTrigger{2019, 4, 13, 2, 37, 34, 450};

// The defaults give an analog channel "U" in kV with range -1..1. A colour of -1 opens with the
// default analog colour, and previous set to 1 puts the channel into the strip before it.
struct Channel {
  TJelTip tip = JelTip_valos;
  std::string name = "U";
  std::string unit = "kV";
  double min = -1, max = 1;
  std::vector<std::pair<double, double>> samples;  // time, value
  int32_t color = -1;
  uint16_t id = 0;
  uint8_t previous = 0;
  TRogzIdo stamp = kTrigger;
};

TZavFej Header(uint16_t count, uint8_t format = 0) {
  TZavFej f;
  f.Allomas = "Station";
  f.RogzIdo = kTrigger;
  f.CsatDb = count;
  f.FormatByte = format;
  return f;
}

// A ZAV file from its header and channels, built from the byte layouts.
std::string Bytes(const TZavFej& fej, const std::vector<Channel>& channels) {
  // The layout is the header, then each descriptor followed at once by its samples, twelve bytes
  // per sample.
  const auto h = EncodeZavFej(fej);
  std::string out(reinterpret_cast<const char*>(h.data()), h.size());
  for (const Channel& c : channels) {
    TJelLeiro d;
    d.JelTip = c.tip;
    d.RogzIdo = c.stamp;
    d.Nev = c.name;
    d.Dimenzio = c.unit;
    // The sample count always matches the samples appended; tests that need a false count patch
    // the bytes afterwards.
    d.Darab = static_cast<int32_t>(c.samples.size());
    d.Min = DoubleToReal48(c.min);
    d.Max = DoubleToReal48(c.max);
    d.Szin = c.color;
    d.JelID = c.id;
    d.ElozoGorben = c.previous;
    const auto b = EncodeJelLeiro(d);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
    for (const auto& [t, v] : c.samples) {
      const Real48 rt = DoubleToReal48(t), rv = DoubleToReal48(v);
      out.append(reinterpret_cast<const char*>(rt.data()), 6);
      out.append(reinterpret_cast<const char*>(rv.data()), 6);
    }
  }
  return out;
}

std::vector<std::pair<double, double>> Ramp(int n, double first = 0, double scale = 1) {
  std::vector<std::pair<double, double>> s;
  // Times run first, first + 1, …, and values 0, scale, 2 × scale, ….
  for (int i = 0; i < n; ++i) s.emplace_back(first + i, scale * i);
  return s;
}

std::unique_ptr<TMDIChild> Open(const std::string& path, std::string* message = nullptr) {
  auto w = std::make_unique<TMDIChild>();
  // The curve area is sized before the file is opened.
  w->SetCurveAreaSize(800, 500);
  const std::string m = w->ZavMegnyit(path);
  if (message) *message = m;
  return m.empty() ? std::move(w) : nullptr;
}

std::string Slurp(const std::string& path) {
  std::string b;
  // EXPECT rather than ASSERT: a failed read marks the test failed but still returns whatever was
  // read.
  EXPECT_TRUE(ReadWholeFile(path, b)) << path;
  return b;
}

}  // namespace

TEST(ZavFile, HeaderLayout) {
  TZavFej f = Header(3, 12);
  f.XFelbIx = 5;
  f.FileTip = 1;
  f.MegjPoz = -20;
  f.JelIDMax = 0x1234;
  f.EredetiJelDb = 7;
  const auto b = EncodeZavFej(f);
  // Magic bytes Z, M, 0, then version 1; the refusal test changes byte 2 and byte 3 separately.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 4), std::string("ZM\0\1", 4));
  // The station is read as a zero-terminated string from offset 4.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), "Station");
  // Little-endian words: the year at 37..38, the milliseconds at 49..50; the channel count at 51,
  // XFelbIx at 53, FileTip at 54 and the format byte at 55.
  EXPECT_EQ(b[37] | (b[38] << 8), 2019);
  EXPECT_EQ(b[49] | (b[50] << 8), 450);
  EXPECT_EQ(b[51], 3);
  EXPECT_EQ(b[53], 5);
  EXPECT_EQ(b[54], 1);
  EXPECT_EQ(b[55], 12);
  Real48 r;
  std::memcpy(r.data(), &b[62], 6);
  EXPECT_EQ(Real48ToDouble(r), -1e10);
  // JelIDMax is little-endian at 74..75 and EredetiJelDb at 76; bytes 78..85 stay zero, making an
  // 86-byte header.
  EXPECT_EQ(b[74], 0x34);
  EXPECT_EQ(b[75], 0x12);
  EXPECT_EQ(b[76], 7);
  for (int i = 78; i < 86; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(ZavFile, BadHeadersAreRefused) {
  const std::string good = Bytes(Header(1), {{.samples = Ramp(3)}});
  std::string zmx = good, v2 = good;
  zmx[2] = 'X';
  v2[3] = 2;
  TempDir dir;
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, std::string>>{{"zmx.zav", zmx},
                                                        {"v2.zav", v2},
                                                        {"short.zav", good.substr(0, 85)},
                                                        {"empty.zav", ""}}) {
    SCOPED_TRACE(name);
    std::string message;
    // A wrong magic, a wrong version, 85 bytes or an empty file all give the same message.
    EXPECT_EQ(Open(dir.Write(name, bytes), &message), nullptr);
    EXPECT_EQ(message, "The file is not a ZAV record.");
  }
  std::string message;
  // A missing file fails with some message whose text is not fixed here.
  EXPECT_EQ(Open(dir.File("missing.zav"), &message), nullptr);
  EXPECT_FALSE(message.empty());
  ASSERT_NE(Open(dir.Write("good.zav", good)), nullptr);
}

TEST(ZavFile, TruncatedAndLyingFilesFailWithoutTakingMemory) {
  TempDir dir;
  const std::string good =
      Bytes(Header(2), {{.samples = Ramp(10)}, {.tip = JelTip_digit, .samples = {{0, 0}, {9, 1}}}});
  std::string message;
  // Cut inside the second descriptor and inside the first channel's samples.
  EXPECT_EQ(Open(dir.Write("a.zav", good.substr(0, 86 + 97 + 120 + 50)), &message), nullptr);
  EXPECT_EQ(message, "The file ends inside a channel description.");
  EXPECT_EQ(Open(dir.Write("b.zav", good.substr(0, 86 + 97 + 60)), &message), nullptr);
  EXPECT_EQ(message, "A channel has more samples than the file holds.");
  // A descriptor that claims two billion samples.
  std::string lying = good;
  const int32_t huge = 2000000000;
  // The sample count sits 37 bytes into a descriptor; a count the file cannot hold fails like a
  // truncated file.
  std::memcpy(&lying[86 + 37], &huge, 4);
  EXPECT_EQ(Open(dir.Write("c.zav", lying), &message), nullptr);
  EXPECT_EQ(message, "A channel has more samples than the file holds.");
  std::string kind = good;
  // The first descriptor byte is the signal type; 7 is neither type.
  kind[86] = 7;
  EXPECT_EQ(Open(dir.Write("d.zav", kind), &message), nullptr);
  EXPECT_EQ(message, "A channel is neither analog nor digital.");
}

TEST(ZavFile, FormattedFilesOpenWithTheirViewAndMarkers) {
  // Format byte 12 makes the record formatted, so the zoom index, view start, markers and
  // identifiers come from the header.
  TZavFej f = Header(2, 12);
  f.XFelbIx = 4;
  f.MegjPoz = -50;
  f.BalMarker = -1e10;
  f.JobbMarker = 150;
  f.JelIDMax = 9;
  f.EredetiJelDb = 4;
  TempDir dir;
  const std::string path = dir.Write("f.zav", Bytes(f, {{.samples = Ramp(2000, -100), .id = 7},
                                                        {.tip = JelTip_digit,
                                                         .name = "Trip",
                                                         .unit = "",
                                                         .samples = {{-100, 0}, {20, 1}, {1899, 1}},
                                                         .id = 9,
                                                         .previous = 0}}));
  auto w = Open(path);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->Formatted());
  EXPECT_EQ(w->XFelbIx(), 4);
  EXPECT_DOUBLE_EQ(w->PozToIdo(0), -50);
  // A marker stored as -1e10 opens as no marker; 150 becomes a right marker at 150 ms.
  EXPECT_EQ(w->BalMarker(), nullptr);
  ASSERT_NE(w->JobbMarker(), nullptr);
  EXPECT_DOUBLE_EQ(w->JobbMarker()->PozicioIdo(), 150);
  EXPECT_EQ(w->JelIDMax(), 9);
  EXPECT_EQ(w->EredetiJelDb(), 4);
  EXPECT_EQ(w->ZirCurves().Items(0).JelID(), 7);
  EXPECT_EQ(w->ZirCurves().Items(1).JelID(), 9);
  EXPECT_EQ(w->AllomasNev(), "Station");
  // The sample-time stamp keeps the header's 450 ms.
  EXPECT_EQ(w->MintaIdo().Mp1000, 450);

  // Format byte 0: identifiers by position whatever the descriptors hold, and no view.
  const std::string plain = dir.Write(
      "p.zav", Bytes(Header(2, 0), {{.samples = Ramp(5), .id = 7}, {.samples = Ramp(5), .id = 3}}));
  auto p = Open(plain);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->Formatted());
  EXPECT_EQ(p->ZirCurves().Items(0).JelID(), 1);
  EXPECT_EQ(p->ZirCurves().Items(1).JelID(), 2);
  EXPECT_EQ(p->JelIDMax(), 2);
  EXPECT_EQ(p->EredetiJelDb(), 2);
}

TEST(ZavFile, RangesColoursAndStrips) {
  TempDir dir;
  const std::string path = dir.Write(
      "r.zav",
      Bytes(Header(4),
            {{.min = -0.5, .max = 0.5, .samples = {{0, 1}, {1, -3.2}, {2, 0.1}}, .color = 0x123456},
             {.name = "I", .min = -10, .max = 10, .samples = {{0, 1}, {1, 2}}, .previous = 1},
             {.tip = JelTip_digit, .name = "D", .min = -5, .max = 5, .samples = {{0, 0}, {2, 1}}},
             {.name = "Late", .samples = {{2, 5}, {0, 4}, {1, 3}}}}));
  auto w = Open(path);
  ASSERT_TRUE(w);
  const TZirCurves& c = w->ZirCurves();
  // Channel 0's stored range -0.5..0.5 cannot hold the sample -3.2, so it opens as -4..4; channel
  // 1 keeps -10..10 because its samples fit.
  EXPECT_DOUBLE_EQ(c.Items(0).MinValue(), -4);
  EXPECT_DOUBLE_EQ(c.Items(0).MaxValue(), 4);
  EXPECT_EQ(c.Items(0).Pen().Color, 0x123456);
  EXPECT_DOUBLE_EQ(c.Items(1).MinValue(), -10);
  EXPECT_DOUBLE_EQ(c.Items(1).MaxValue(), 10);
  EXPECT_EQ(c.Items(1).Pen().Color, TChannelDefaults().AnalogColor);
  // A digital channel opens as 0..1 whatever range it stores.
  EXPECT_DOUBLE_EQ(c.Items(2).MinValue(), 0);
  EXPECT_DOUBLE_EQ(c.Items(2).MaxValue(), 1);
  EXPECT_EQ(c.Items(2).Pen().Color, TChannelDefaults().DigitalColor);
  // Samples out of order are put in time order.
  EXPECT_DOUBLE_EQ(c.Items(3).X(0), 0);
  EXPECT_DOUBLE_EQ(c.Items(3).Y(0), 4);
  // The second channel is drawn in the first one's strip.
  EXPECT_EQ(w->RowCount(), 3);
}

TEST(ZavFile, NamesInUtf8OrInTheLegacyCodePage) {
  TempDir dir;
  const std::string legacy = Utf8ToLegacy("\u00c1ram");  // one byte a letter
  const std::string path =
      dir.Write("n.zav", Bytes(Header(2), {{.name = "\u00c1ram", .samples = Ramp(2)},
                                           {.name = legacy, .samples = Ramp(2)}}));
  auto w = Open(path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->ZirCurves().Items(0).Name(), "\u00c1ram");
  EXPECT_EQ(w->ZirCurves().Items(1).Name(), "\u00c1ram");
  // Plain ASCII comes through ZavSzoveg unchanged.
  EXPECT_EQ(ZavSzoveg("plain"), "plain");
}

// Writing a window and reading the file back gives the same window; writing that again gives
// the same bytes.
TEST(ZavFile, WrittenAndReadBackByteForByte) {
  TempDir dir;
  TZavFej f = Header(3, 12);
  f.Allomas = "\u00c1llom\u00e1s with a name much longer than its field";
  f.XFelbIx = 5;
  f.MegjPoz = -20;
  f.BalMarker = 10;
  f.JobbMarker = -1e10;
  f.JelIDMax = 5;
  f.EredetiJelDb = 3;
  // The station is cut to 32 bytes at a character boundary before it is written, so the file holds
  // valid UTF-8.
  f.Allomas = CutUtf8(f.Allomas, 32);
  const std::string first = dir.Write(
      "a.zav",
      Bytes(f, {{.samples = Ramp(300, -100, 0.25), .id = 1},
                {.name = "I", .unit = "A", .samples = Ramp(300, -100, 2), .id = 2, .previous = 1},
                {.tip = JelTip_digit,
                 .name = "Trip",
                 .unit = "",
                 .samples = {{-100, 0}, {0, 1}, {199, 1}},
                 .id = 5}}));
  auto w = Open(first);
  ASSERT_TRUE(w);
  const TSaveReport r = w->SaveAs(dir.File("b.zav"), TSaveOptions());
  ASSERT_TRUE(r.Saved) << r.Text;
  EXPECT_EQ(r.Text, dir.File("b.zav") + " file saved successfully.");
  auto again = Open(dir.File("b.zav"));
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->SaveAs(dir.File("c.zav"), TSaveOptions()).Saved);
  // Opening b and saving it again gives c byte for byte the same as b.
  EXPECT_EQ(Slurp(dir.File("b.zav")), Slurp(dir.File("c.zav")));
  // The station was cut at a character boundary within its field.
  EXPECT_EQ(again->AllomasNev(), CutUtf8(f.Allomas, 32));
  EXPECT_TRUE(IsValidUtf8(again->AllomasNev()));
  // The second channel shares the first one's strip, giving two rows.
  EXPECT_EQ(again->RowCount(), 2);
  ASSERT_NE(again->BalMarker(), nullptr);
  EXPECT_DOUBLE_EQ(again->BalMarker()->PozicioIdo(), 10);

  // A ZAV record through COMTRADE and back: the same curves.
  ASSERT_TRUE(again->SaveAs(dir.File("c.cfg"), TSaveOptions()).Saved);
  auto cmtd = std::make_unique<TMDIChild>();
  cmtd->SetCurveAreaSize(800, 500);
  ASSERT_EQ(cmtd->CfgMegnyit(dir.File("c.cfg")), "");
  ASSERT_TRUE(cmtd->SaveAs(dir.File("d.zav"), TSaveOptions()).Saved);
  auto back = Open(dir.File("d.zav"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ZirCurves().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TZirCurve& x = w->ZirCurves().Items(i);
    const TZirCurve& y = back->ZirCurves().Items(i);
    EXPECT_EQ(x.Name(), y.Name());
    EXPECT_EQ(x.JelTip(), y.JelTip());
    ASSERT_EQ(x.PointCount(), y.PointCount()) << x.Name();
    for (int p = 0; p < x.PointCount(); ++p) {
      EXPECT_NEAR(x.X(p), y.X(p), 1e-6);
      // Times must match to 1e-6, but values only to 0.01.
      EXPECT_NEAR(x.Y(p), y.Y(p), 0.01);
    }
  }
}

// A ZAV stamp holds whole milliseconds: a COMTRADE record whose trigger has microseconds is
// saved with its samples at the same absolute times.
TEST(ZavFile, ATriggerWithMicrosecondsKeepsTheSamplesTimes) {
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Binary, 1, 0, 1000, 0.05);
  // The trigger is 250 ms 750 µs past the second.
  plan.microsecond = 250750;
  plan.firstSampleMs = -10;
  TempDir dir;
  ASSERT_EQ(gen::WriteRecord(plan, dir.File("r.cfg")), "");
  auto w = std::make_unique<TMDIChild>();
  w->SetCurveAreaSize(800, 500);
  ASSERT_EQ(w->CfgMegnyit(dir.File("r.cfg")), "");
  EXPECT_NEAR(w->ZirCurves().Items(0).X(0), -10, 1e-9);
  ASSERT_TRUE(w->SaveAs(dir.File("r.zav"), TSaveOptions()).Saved);
  auto back = Open(dir.File("r.zav"));
  ASSERT_TRUE(back);
  // The ZAV stamp keeps the whole 250 ms, and the 0.750 ms left over moves into the sample times,
  // so the first sample at -10 reads -9.25.
  EXPECT_EQ(back->MintaIdo().Mp1000, 250);
  EXPECT_NEAR(back->ZirCurves().Items(0).X(0), -10 + 0.750, 1e-6);
}

// Older readers of the format take its texts in the legacy code page: a text the code page holds
// is written in it, any other in UTF-8; both read back as they were.
TEST(ZavFile, TextsInTheLegacyCodePageWhenTheyFit) {
  TempDir dir;
  const struct {
    std::string station;
    bool legacy;
  } cases[] = {{"\u00c1llom\u00e1s D\u00e9li", true},
               {"Plain station", true},
               {"\u5317\u4eac \u00c1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station);
    // The same a.zav is rewritten for each case before the station is changed.
    auto w = Open(dir.Write("a.zav", Bytes(Header(1), {{.samples = Ramp(3)}})));
    ASSERT_TRUE(w);
    w->SetAllomasNev(c.station);
    ASSERT_TRUE(w->SaveAs(dir.File("b.zav"), TSaveOptions()).Saved);
    TZavFej f;
    ASSERT_TRUE(DecodeZavFej(Slurp(dir.File("b.zav")), f));
    // The raw header field holds legacy bytes when the text fits the code page, and UTF-8
    // otherwise; both read back as the original text.
    EXPECT_EQ(f.Allomas, c.legacy ? Utf8ToLegacy(c.station) : c.station);
    auto back = Open(dir.File("b.zav"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AllomasNev(), c.station);
  }
}

// Names longer than their field are cut; two that would be cut alike are kept apart by a
// number, and the save says so.
TEST(ZavFile, NamesCutAlikeAreKeptApart) {
  std::vector<std::string> cut;
  // Names over kJelLeiroNevSize - 1 bytes are cut. The first of the three long feeder names cut to
  // "Feeder 7 current", and the other two are numbered to stay distinct. The short "UA" is not
  // cut, so its duplicate stays identical.
  const std::vector<std::string> stored = ZavChannelNames(
      {"Feeder 7 current L1", "Feeder 7 current L2", "UA", "Feeder 7 current L3", "UA"}, cut);
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[0], "Feeder 7 current");
  EXPECT_EQ(stored[2], "UA");
  EXPECT_EQ(stored[4], "UA");  // the same name twice stays the same
  const std::set<std::string> distinct = {stored[0], stored[1], stored[3]};
  EXPECT_EQ(distinct.size(), 3u);
  for (const std::string& n : stored) EXPECT_LE(n.size(), kJelLeiroNevSize - 1) << n;
  // cut lists the original names that were shortened, in input order.
  EXPECT_EQ(cut, (std::vector<std::string>{"Feeder 7 current L1", "Feeder 7 current L2",
                                           "Feeder 7 current L3"}));

  TempDir dir;
  auto w = Open(dir.Write("a.zav", Bytes(Header(2), {{.samples = Ramp(3)}, {.samples = Ramp(3)}})));
  ASSERT_TRUE(w);
  w->ZirCurves().Items(0).SetName("Feeder 7 current L1");
  w->ZirCurves().Items(1).SetName("Feeder 7 current L2");
  const TSaveReport r = w->SaveAs(dir.File("b.zav"), TSaveOptions());
  ASSERT_TRUE(r.Saved);
  // The save succeeds as a warning whose text names a cut channel.
  EXPECT_EQ(r.Kind, TSaveReport::TKind::Warning);
  EXPECT_NE(r.Text.find("Feeder 7 current L2"), std::string::npos) << r.Text;
  auto back = Open(dir.File("b.zav"));
  ASSERT_TRUE(back);
  EXPECT_NE(back->ZirCurves().Items(0).Name(), back->ZirCurves().Items(1).Name());
}

TEST(ZavFile, SamplesThatAreNotValidAreLeftOut) {
  TempDir dir;
  auto w = Open(dir.Write("a.zav", Bytes(Header(1), {{.samples = Ramp(5)}})));
  ASSERT_TRUE(w);
  TZirCurve& c = w->ZirCurves().Items(0);
  // Samples flagged nonzero are dropped on save: indices 1 and 2 go, leaving times 0, 3 and 4, so
  // the second point read back is 3.
  c.SetSamples(std::vector<double>{0, 1, 2, 3, 4}, std::vector<double>{0, 1, 2, 3, 4},
               std::vector<uint8_t>{0, 1, 1, 0, 0});
  ASSERT_TRUE(w->SaveAs(dir.File("b.zav"), TSaveOptions()).Saved);
  auto b = Open(dir.File("b.zav"));
  ASSERT_TRUE(b);
  const TZirCurve& d = b->ZirCurves().Items(0);
  ASSERT_EQ(d.PointCount(), 3);
  EXPECT_DOUBLE_EQ(d.X(1), 3);
  EXPECT_DOUBLE_EQ(d.Y(1), 3);
}

namespace {

// REC.ZAV with continuations REC.Z01 and REC.Z02 (no REC.Z03; a REC.Z04 that must not be
// looked at).
struct Split {
  explicit Split(const TempDir& dir) {
    // Each part holds 10 ramp samples (starting at 0, 10 and 20) and two digital points. The first
    // continuation has a lowercase name and the unit "KV", and REC.Z04 follows a gap at Z03.
    const std::vector<Channel> a = {
        {.samples = Ramp(10, 0)},
        {.tip = JelTip_digit, .name = "Trip", .unit = "", .samples = {{0, 0}, {9, 0}}}};
    std::vector<Channel> b = a, c = a;
    b[0].samples = Ramp(10, 10);
    b[0].unit = "KV";  // another letter case joins
    b[1].samples = {{10, 1}, {19, 1}};
    c[0].samples = Ramp(10, 20);
    c[1].samples = {{20, 0}, {29, 0}};
    main = dir.Write("REC.ZAV", Bytes(Header(2), a));
    dir.Write("rec.z01", Bytes(Header(2), b));
    dir.Write("REC.Z02", Bytes(Header(2), c));
    dir.Write("REC.Z04", Bytes(Header(2), c));
  }
  std::string main;
};

}  // namespace

TEST(ZavFile, ContinuationFilesAreJoined) {
  TempDir dir;
  Split split(dir);
  TLoadedRecord rec;
  // The join flag is true, so the continuations are appended to the main file.
  ASSERT_EQ(RecordFileLoad(split.main, TRecordWindowSettings(), true, TProgressFn(), rec), "");
  EXPECT_TRUE(rec.Notices.empty());
  EXPECT_TRUE(rec.Osszefuzott);
  ASSERT_EQ(rec.Curves->Count(), 2);
  // 3 × 10 analog points ending at time 29, and 3 × 2 digital points.
  EXPECT_EQ(rec.Curves->Items(0).PointCount(), 30);
  EXPECT_DOUBLE_EQ(rec.Curves->Items(0).X(29), 29);
  EXPECT_EQ(rec.Curves->Items(1).PointCount(), 6);

  // Without joining, the first file alone.
  TLoadedRecord alone;
  ASSERT_EQ(RecordFileLoad(split.main, TRecordWindowSettings(), false, TProgressFn(), alone), "");
  EXPECT_EQ(alone.Curves->Items(0).PointCount(), 10);
  EXPECT_FALSE(alone.Osszefuzott);
  // The lookup finds the lowercase file, and gives an empty string for number 3, which does not
  // exist.
  EXPECT_EQ(ZavFolytFajl(split.main, 1), dir.File("rec.z01"));
  EXPECT_EQ(ZavFolytFajl(split.main, 3), "");
}

TEST(ZavFile, AContinuationThatCannotBeJoinedAddsNothing) {
  TempDir dir;
  Split split(dir);
  // The second continuation ends half-way through its last channel.
  const std::string z02 = Slurp(dir.File("REC.Z02"));
  // Cutting 5 bytes splits the last sample, so the whole of REC.Z02 is dropped and none of it is
  // added.
  dir.Write("REC.Z02", z02.substr(0, z02.size() - 5));
  TLoadedRecord rec;
  ASSERT_EQ(RecordFileLoad(split.main, TRecordWindowSettings(), true, TProgressFn(), rec), "");
  EXPECT_EQ(rec.Curves->Items(0).PointCount(), 20);  // REC.ZAV and rec.z01 only
  EXPECT_EQ(rec.Curves->Items(1).PointCount(), 4);
  EXPECT_FALSE(rec.Osszefuzott);
  ASSERT_EQ(rec.Notices.size(), 1u);
  // The single notice starts with the read error line.
  EXPECT_EQ(rec.Notices[0].rfind("Read error (code: 0)\n", 0), 0u) << rec.Notices[0];

  // Another station: said so, nothing joined.
  TZavFej other = Header(2);
  other.Allomas = "Elsewhere";
  // A continuation from another station stops joining at the first continuation, leaving 10 points
  // and two notices.
  dir.Write(
      "rec.z01",
      Bytes(other, {{.samples = Ramp(10, 10)},
                    {.tip = JelTip_digit, .name = "Trip", .unit = "", .samples = {{10, 1}}}}));
  TLoadedRecord rec2;
  ASSERT_EQ(RecordFileLoad(split.main, TRecordWindowSettings(), true, TProgressFn(), rec2), "");
  EXPECT_EQ(rec2.Curves->Items(0).PointCount(), 10);
  ASSERT_EQ(rec2.Notices.size(), 2u);
  EXPECT_EQ(rec2.Notices[0], "The files cannot be joined.");

  // A channel of another name.
  auto w = Open(split.main);
  ASSERT_TRUE(w);
  dir.Write(
      "x.z01",
      Bytes(Header(2), {{.name = "X", .samples = Ramp(3, 10)},
                        {.tip = JelTip_digit, .name = "Trip", .unit = "", .samples = {{10, 1}}}}));
  std::string detail;
  // A channel name that differs refuses the join and leaves the curves untouched.
  EXPECT_EQ(w->FolytMegnyit(dir.File("x.z01"), detail), TFolytEredmeny::CannotJoin);
  EXPECT_EQ(w->ZirCurves().Items(0).PointCount(), 10);
  // An earlier time stamp than the first file's.
  std::vector<Channel> early = {
      {.samples = Ramp(3, 10)},
      {.tip = JelTip_digit, .name = "Trip", .unit = "", .samples = {{10, 1}}}};
  // The descriptor stamp is a year before the main file's.
  early[0].stamp.Ev = 2018;
  dir.Write("y.z01", Bytes(Header(2), early));
  EXPECT_EQ(w->FolytMegnyit(dir.File("y.z01"), detail), TFolytEredmeny::CannotJoin);
  // rec.z01 now holds another station and is refused; REC.Z04 matches and adds its 10 points.
  EXPECT_EQ(w->FolytMegnyit(dir.File("rec.z01"), detail), TFolytEredmeny::CannotJoin);
  EXPECT_EQ(w->FolytMegnyit(dir.File("REC.Z04"), detail), TFolytEredmeny::Ok);
  EXPECT_EQ(w->ZirCurves().Items(0).PointCount(), 20);
}

TEST(ZavFile, SavingAJoinedRecordRemovesItsContinuations) {
  TempDir dir;
  Split split(dir);
  TLoadedRecord rec;
  ASSERT_EQ(RecordFileLoad(split.main, TRecordWindowSettings(), true, TProgressFn(), rec), "");
  TMDIChild w;
  w.SetCurveAreaSize(800, 500);
  // The joined record is moved into a window without reopening the file.
  w.Adopt(std::move(rec));
  // Under another name the continuations beside the original stay.
  ASSERT_TRUE(w.SaveAs(dir.File("copy.zav"), TSaveOptions()).Saved);
  EXPECT_TRUE(FileExists(dir.File("rec.z01")));
  ASSERT_TRUE(w.SaveAs(split.main, TSaveOptions()).Saved);
  // Saving over the main file deletes REC.Z01 and REC.Z02.
  EXPECT_FALSE(FileExists(dir.File("rec.z01")));
  EXPECT_FALSE(FileExists(dir.File("REC.Z02")));
  EXPECT_TRUE(FileExists(dir.File("REC.Z04")));  // after the first missing number
  auto joined = Open(split.main);
  ASSERT_TRUE(joined);
  // The main file now holds all 30 joined points.
  EXPECT_EQ(joined->ZirCurves().Items(0).PointCount(), 30);
}

TEST(ZavFile, AFailedSaveLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.Write("a.zav", Bytes(Header(1), {{.samples = Ramp(5)}}));
  auto w = Open(path);
  ASSERT_TRUE(w);
  // Folders stand where the side file would go.
  std::filesystem::create_directory(dir.File("a.inf"));  // the side file cannot be written
  std::filesystem::create_directory(dir.File("a.inf/x"));
  const std::string before = Slurp(path);
  w->ZirCurves().Items(0).SetName("Changed");
  const TSaveReport r = w->Save(TSaveOptions());
  EXPECT_FALSE(r.Saved);
  EXPECT_EQ(r.Kind, TSaveReport::TKind::Error);
  // The side file that is a folder is named in the message.
  EXPECT_NE(r.Text.find(dir.File("a.inf")), std::string::npos) << r.Text;
  // The failed save leaves the original bytes unchanged.
  EXPECT_EQ(Slurp(path), before);
}

// A legacy file may hold a trigger that is no date: the record opens and saves as ZAV; its
// side file then matches no record.
TEST(ZavFile, ATriggerThatIsNoDate) {
  TempDir dir;
  TZavFej f = Header(1);
  // Month 13 makes the trigger no valid date.
  f.RogzIdo.Ho = 13;
  auto w = Open(dir.Write("a.zav", Bytes(f, {{.samples = Ramp(5)}})));
  ASSERT_TRUE(w);
  const TSaveReport r = w->SaveAs(dir.File("b.zav"), TSaveOptions());
  ASSERT_TRUE(r.Saved) << r.Text;
  auto b = Open(dir.File("b.zav"));
  ASSERT_TRUE(b);
  // The impossible month survives a ZAV save and reopen.
  EXPECT_EQ(b->MintaIdo().Ho, 13);
  const TSaveReport c = w->SaveAs(dir.File("c.cfg"), TSaveOptions());
  EXPECT_FALSE(c.Saved);
  // A COMTRADE save of the same window fails with the conversion message.
  EXPECT_EQ(c.Text, "Conversion error!");
}
