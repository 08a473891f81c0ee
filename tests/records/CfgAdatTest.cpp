// The data reader: ASCII and binary rows, rate segments and time stamps, missing values,
// combined files and hostile sizes.
#include "records/CfgAdat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/Messages.h"
#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat2.h"

using namespace tavlon;
using tavlon::test::FirstLine;
using tavlon::test::SecondLine;
using tavlon::test::TempDir;

namespace {

std::string Cfg(int analog, int digital, const std::string& rates, const std::string& type,
                const std::string& first = "15/03/2002,10:00:00.000000",
                const std::string& trigger = "15/03/2002,10:00:00.000000",
                const std::string& mult = "1") {
  // The counts line is the total, then the analog count with A and the digital count with D, e.g.
  // "3,2A,1D" for Cfg(2, 1, ...).
  std::string s = "S,D,1999\n" + std::to_string(analog + digital) + "," + std::to_string(analog) +
                  "A," + std::to_string(digital) + "D\n";
  for (int i = 0; i < analog; ++i)
    s += std::to_string(i + 1) + ",A" + std::to_string(i + 1) + ",,,V,2,1,0,-32767,32767,1,1,P\n";
  for (int i = 0; i < digital; ++i)
    s += std::to_string(i + 1) + ",D" + std::to_string(i + 1) + ",,,0\n";
  return s + "50\n" + rates + "\n" + first + "\n" + trigger + "\n" + type + "\n" + mult + "\n";
}

// The message from CmtdFilesRead, empty on success, and the record itself, so a test can read
// channels and warnings after the read.
struct Loaded {
  std::string message;
  std::unique_ptr<TCfgAdat> rec;
};

// Writes the data file under datName first, then the configuration as rec.cfg, and only then
// reads, because the reader looks for the data file beside the configuration. Calls that share a
// directory overwrite both files.
Loaded Load(const TempDir& dir, const std::string& cfg, const std::string& dat,
            const std::string& datName = "rec.dat") {
  dir.Write(datName, dat);
  Loaded l;
  l.rec = std::make_unique<TCfgAdat>(dir.Write("rec.cfg", cfg));
  l.message = l.rec->CmtdFilesRead();
  return l;
}

// Appends the n low bytes of v, least significant first, e.g. Le(s, 1000, 2) appends 0xE8 then
// 0x03.
void Le(std::string& s, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Two segments: 1000 per second for samples 0 to 99 and 500 per second for 100 to 199. Sample 99
// is at 99 ms. Sample 100 is one 2 ms step later at 101, and sample 199 is 99 more steps of 2 ms
// on, at 299.
TEST(CfgAdat, RateSegmentsGiveSampleTimes) {
  TempDir dir;
  std::string dat;
  for (int i = 0; i < 200; ++i) dat += std::to_string(i + 1) + ",0,5\n";
  Loaded l = Load(dir, Cfg(1, 0, "2\n1000,100\n500,200", "ASCII"), dat);
  ASSERT_EQ(l.message, "");
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(99), 99);
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(100), 101);
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(199), 299);
  // RelIdok gives every time at once and must agree with RelIdo on both sides of the segment
  // border at 100.
  const std::vector<double> all = l.rec->RelIdok();
  for (int i : {0, 99, 100, 150, 199}) EXPECT_DOUBLE_EQ(all[i], l.rec->RelIdo(i)) << i;
  // The rates give the times: the data file's stamps are not kept beside them.
  EXPECT_TRUE(l.rec->RelIdokRaw().empty());
}

TEST(CfgAdat, TimeStampsWithMultiplierWhenNoRates) {
  TempDir dir;
  const std::string dat = "1,0,1\n2,1000,2\n3,2000,3\n";
  // 1991 style: one rate line "0,3" and the stamps carry the time.
  Loaded l = Load(
      dir,
      Cfg(1, 0, "1\n0,3", "ASCII", "15/03/2002,10:00:00.000000", "15/03/2002,10:00:00.002000", "2"),
      dat);
  ASSERT_EQ(l.message, "");
  // The only rate is 0, so no rate segments are kept and the stamps give the times.
  EXPECT_TRUE(l.rec->Frekvenciak().empty());
  // Stamps 0, 1000 and 2000 times multiplier 2 are 0, 2 and 4 ms from the first sample. The
  // trigger is 2 ms after the first sample and is the origin, so the times are -2, 0 and 2.
  EXPECT_DOUBLE_EQ(l.rec->FKezdoIdo, -2);
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(0), -2);
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(1), 0);  // 1000 x 2 us
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(2), 2);
}

TEST(CfgAdat, StartOffsetAcrossMidnightAndSubMillisecondTrigger) {
  TempDir dir;
  const std::string dat = "1,0,1\n2,1,1\n";
  Loaded l = Load(
      dir,
      Cfg(1, 0, "1\n1000,2", "ASCII", "15/03/2002,23:59:59.500000", "16/03/2002,00:00:00.200000"),
      dat);
  ASSERT_EQ(l.message, "");
  // The first sample at 23:59:59.5 and the trigger at 00:00:00.2 the next day are 0.7 s apart
  // across the date change, so the start is 700 ms before the origin.
  EXPECT_DOUBLE_EQ(l.rec->FKezdoIdo, -700);
  // The time origin is the trigger to the microsecond.
  Loaded sub = Load(
      dir,
      Cfg(1, 0, "1\n1000,2", "ASCII", "15/03/2002,10:00:00.000000", "15/03/2002,10:00:00.001250"),
      dat);
  ASSERT_EQ(sub.message, "");
  // The trigger is 1250 µs after the first sample, so the start is at -1.25 ms.
  EXPECT_DOUBLE_EQ(sub.rec->FKezdoIdo, -1.25);
  // A first sample on the previous day is measured, not guessed from the hours: a day is too
  // far for the trigger to be the origin, so the samples count from the first one.
  Loaded dayOff = Load(
      dir,
      Cfg(1, 0, "1\n1000,2", "ASCII", "14/03/2002,10:00:00.000000", "15/03/2002,10:00:00.000000"),
      dat);
  EXPECT_EQ(dayOff.message, "");
  EXPECT_TRUE(dayOff.rec->TriggerUnusable());
  // With the trigger unused the first sample is the origin, so the start time is 0. The empty
  // message shows this is no error.
  EXPECT_DOUBLE_EQ(dayOff.rec->FKezdoIdo, 0);
}

TEST(CfgAdat, AsciiValuesMissingAndDigitalBytes) {
  TempDir dir;
  // Each row is index, stamp, two analog values and one digital value. The trailing blank lines
  // are ignored, as the empty message shows.
  const std::string dat = "1,0,10,,1\n2,1000,-3.5E1,7,2\n3,2000,0,1,256\n\n\n";
  // Without a rate the stamps give the times.
  Loaded l = Load(dir, Cfg(2, 1, "1\n0,3", "ASCII"), dat);
  ASSERT_EQ(l.message, "");
  const TAnalog& a1 = *l.rec->Analogok()[0];
  const TAnalog& a2 = *l.rec->Analogok()[1];
  EXPECT_DOUBLE_EQ(a1.Ertek(0), 10);
  EXPECT_DOUBLE_EQ(a1.Ertek(1), -35);
  // The empty second value in the first row is missing and reads as 0.
  EXPECT_TRUE(a2.NotValid(0));
  EXPECT_DOUBLE_EQ(a2.Ertek(0), 0);
  EXPECT_FALSE(a2.NotValid(1));
  const TDigit& d = *l.rec->Digits()[0];
  EXPECT_EQ(d.Byte(0), 1);
  EXPECT_EQ(d.Byte(1), 2);
  EXPECT_EQ(d.Byte(2), 0);  // 256 keeps its low 8 bits
  // Without rates the stamps are kept as written, here the third row's 2000.
  EXPECT_EQ(l.rec->RelIdokRaw()[2], 2000);
}

// Text data files mark a missing sample with 99999 where the channel's declared codes leave
// it out; inside the declared range it is a value.
TEST(CfgAdat, Ascii99999OutsideTheDeclaredRangeIsMissing) {
  TempDir dir;
  std::string cfg = Cfg(2, 0, "1\n1000,3", "ASCII");
  const size_t second = cfg.find("2,A2,");
  // Only the second analog line gets the wider codes -99999 to 99999, because the search starts at
  // that line. The first channel keeps -32767 to 32767.
  cfg.replace(cfg.find("-32767,32767", second), 12, "-99999,99999");
  // In channel 1, 99999 and 99999.0 lie outside its codes and are missing. -99999 lies outside
  // them too but stays a value. In channel 2, 99999 is inside its codes, so it is a value.
  const std::string dat = "1,0,99999,99999\n2,1000,99999.0,5\n3,2000,-99999,-99999\n";
  Loaded l = Load(dir, cfg, dat);
  ASSERT_EQ(l.message, "");
  const TAnalog& a1 = *l.rec->Analogok()[0];
  const TAnalog& a2 = *l.rec->Analogok()[1];
  EXPECT_TRUE(a1.NotValid(0));
  EXPECT_TRUE(a1.NotValid(1));
  EXPECT_FALSE(a1.NotValid(2));
  EXPECT_DOUBLE_EQ(a1.Ertek(2), -99999);
  EXPECT_FALSE(a2.NotValid(0));
  EXPECT_DOUBLE_EQ(a2.Ertek(0), 99999);
}

TEST(CfgAdat, AsciiRowCountAndConversionErrors) {
  TempDir dir;
  const std::string cfg = Cfg(1, 1, "1\n1000,3", "ASCII");
  struct Case {
    std::string dat;
    std::string message;
    std::string where;  // after the data file's name
  };
  // A stamp of 23 digits is refused at field 2, while a 22-digit analog value opens. Rows beyond
  // the declared three are not read.
  const Case cases[] = {
      {"", "Count of rows is incorrect in DAT file.", ": 0 of 3 samples"},
      {"\n \n\n", "Count of rows is incorrect in DAT file.", ": 0 of 3 samples"},
      // too few bytes for one row of a stamp, an analog and a digital value
      {"1,0", "Count of rows is incorrect in DAT file.", ": 0 of 3 samples"},
      {"1,0,1,0\n2,1,abc,0\n3,2,1,0\n", "Convert Error", ": line 2 (row 2), field 3"},
      {"1,0,1,0\n\n2,1,2,x\n3,2,1,0\n", "Convert Error", ": line 3 (row 2), field 4"},
      // a missing digital field
      {"1,0,1,0\n2,1,2\n3,2,1,0\n", "Convert Error", ": line 2 (row 2), field 4"},
      // 19 digits and more go to the general parser, which takes them as too large
      {"1,0,1,0\n2,1,1234567890123456789012,0\n3,2,1,0\n", "", ""},
      {"1,0,1,0\n2,99999999999999999999999,2,0\n3,2,1,0\n", "Convert Error",
       ": line 2 (row 2), field 2"},
      {"1,0,1,0\n2,1,2,0\n3,2,1,0\n4,3,9,1\nextra rows are ignored\n", "", ""},
  };
  for (const Case& c : cases) {
    const std::string message = Load(dir, cfg, c.dat).message;
    EXPECT_EQ(FirstLine(message), c.message) << c.dat;
    if (!c.where.empty()) {
      // The second line of the message is the data file's full path followed by the place.
      EXPECT_EQ(SecondLine(message), dir.File("rec.dat") + c.where) << c.dat;
    }
  }
  // Without rates the last line's stamp must be a number.
  EXPECT_EQ(
      FirstLine(Load(dir, Cfg(1, 1, "1\n0,3", "ASCII"), "1,0,1,0\n2,1,2,0\n3,x,1,0\n").message),
      "Convert Error");
  // An empty stamp on the last line fails the same way; with rates, empty stamps are accepted, as
  // the next test shows.
  EXPECT_EQ(
      FirstLine(Load(dir, Cfg(1, 1, "1\n0,3", "ASCII"), "1,0,1,0\n2,1,2,0\n3,,1,0\n").message),
      "Convert Error");
}

TEST(CfgAdat, EmptyStampsAreAcceptedWithRates) {
  TempDir dir;
  Loaded l = Load(dir, Cfg(1, 0, "1\n2000,3", "ASCII"), "1,,5\n2,,6\n3,,7\n");
  ASSERT_EQ(l.message, "");
  // At 2000 per second each step is 0.5 ms, so sample 2 is at 1.0 ms whatever the empty stamps
  // hold.
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(2), 1.0);
  EXPECT_DOUBLE_EQ(l.rec->Analogok()[0]->Ertek(2), 7);
}

TEST(CfgAdat, FindsTheDataFileWhateverItsCase) {
  TempDir dir;
  // The reader finds REC.DaT for rec.cfg, so the data file's name is matched without regard to
  // case.
  Loaded l = Load(dir, Cfg(1, 0, "1\n1000,1", "ASCII"), "1,0,5\n", "REC.DaT");
  EXPECT_EQ(l.message, "");
  TempDir empty;
  TCfgAdat none(empty.Write("x.cfg", Cfg(1, 0, "1\n1000,1", "ASCII")));
  // With no data file the message names the lower-case .dat path built from the configuration's
  // name, for text and binary types alike.
  EXPECT_EQ(none.CmtdFilesRead(), "DAT file does not exist.\n" + empty.File("x.dat"));
  TCfgAdat noneBin(empty.Write("y.cfg", Cfg(1, 0, "1\n1000,1", "BINARY")));
  EXPECT_EQ(noneBin.CmtdFilesRead(), "DAT file does not exist.\n" + empty.File("y.dat"));
  // A path ending in .dat, like an empty path, is refused as having no file name.
  TCfgAdat wrongExt(empty.File("y.dat"));
  EXPECT_EQ(wrongExt.CmtdFilesRead(), "File name is missing.");
  TCfgAdat noName("");
  EXPECT_EQ(noName.CmtdFilesRead(), "File name is missing.");
}

TEST(CfgAdat, BinaryLayoutsAndMissingMarkers) {
  TempDir dir;
  // BINARY: 2 analog, 17 digital (two words); the 17th is bit 0 of the second word.
  std::string dat;
  // A record here is a 4-byte index, a 4-byte stamp, 2 bytes per analog value and one 16-bit word
  // per 16 digital channels: 4 + 4 + 2 x 2 + 2 x 2 = 16 bytes. In row 1, 0x8000 is missing and
  // 0x8001 reads -32767 in two's complement. Word 0x0003 sets channels 1 and 2, and 0x0001 sets
  // channel 17.
  Le(dat, 1, 4), Le(dat, 0, 4), Le(dat, 0x8000, 2), Le(dat, 0x8001, 2), Le(dat, 0x0003, 2),
      Le(dat, 0x0001, 2);
  // In row 2, 0xFFFF reads -1. Word 0x8000 sets channel 16 (bit 15), and the second word 0 clears
  // channel 17.
  Le(dat, 2, 4), Le(dat, 4000000000u, 4), Le(dat, 5, 2), Le(dat, 0xFFFF, 2), Le(dat, 0x8000, 2),
      Le(dat, 0, 2);
  // Only two samples are declared ("0,2"), so the 14 trailing bytes after the two records are
  // never read as a sample.
  Loaded b = Load(dir, Cfg(2, 17, "1\n0,2", "BINARY"), dat + "trailing bytes");
  ASSERT_EQ(b.message, "");
  const TAnalog& a1 = *b.rec->Analogok()[0];
  const TAnalog& a2 = *b.rec->Analogok()[1];
  EXPECT_TRUE(a1.NotValid(0));
  EXPECT_DOUBLE_EQ(a2.Ertek(0), -32767);
  EXPECT_DOUBLE_EQ(a1.Ertek(1), 5);
  EXPECT_DOUBLE_EQ(a2.Ertek(1), -1);
  EXPECT_TRUE(b.rec->Digits()[0]->Ertek(0));
  EXPECT_TRUE(b.rec->Digits()[1]->Ertek(0));
  EXPECT_FALSE(b.rec->Digits()[2]->Ertek(0));
  EXPECT_TRUE(b.rec->Digits()[16]->Ertek(0));
  EXPECT_TRUE(b.rec->Digits()[15]->Ertek(1));
  EXPECT_FALSE(b.rec->Digits()[16]->Ertek(1));
  EXPECT_EQ(b.rec->RelIdokRaw()[1], 4000000000);  // stamps are unsigned

  std::string d32;
  // BINARY32 takes 4 bytes per analog value: 0x80000000 is missing and 0xFFFFFFFE reads -2. With
  // no digital channels the record ends after the analog values, 16 bytes in all.
  Le(d32, 1, 4), Le(d32, 0, 4), Le(d32, 0x80000000u, 4), Le(d32, 0xFFFFFFFEu, 4);
  Loaded b32 = Load(dir, Cfg(2, 0, "1\n1000,1", "BINARY32"), d32);
  ASSERT_EQ(b32.message, "");
  EXPECT_TRUE(b32.rec->Analogok()[0]->NotValid(0));
  EXPECT_DOUBLE_EQ(b32.rec->Analogok()[1]->Ertek(0), -2);

  std::string f32;
  float half = 0.5f;
  uint32_t bits;
  std::memcpy(&bits, &half, 4);
  // memcpy copies the bits of 0.5f into an integer so Le can write them. The test expects
  // 0xFF7FFFFF to read as missing.
  Le(f32, 1, 4), Le(f32, 0, 4), Le(f32, 0xFF7FFFFFu, 4), Le(f32, bits, 4);
  Loaded bf = Load(dir, Cfg(2, 0, "1\n1000,1", "FLOAT32"), f32);
  ASSERT_EQ(bf.message, "");
  EXPECT_TRUE(bf.rec->Analogok()[0]->NotValid(0));
  EXPECT_DOUBLE_EQ(bf.rec->Analogok()[1]->Ertek(0), 0.5);
}

TEST(CfgAdat, ShortDataFilesOpenWithTheSamplesThatAreThere) {
  TempDir dir;
  const std::string path = dir.File("rec.dat");
  // A BINARY record of one analog channel is 4 + 4 + 2 = 10 bytes. substr(0, 10) is one record,
  // and substr(0, 17) is one record plus 7 bytes of the next.
  std::string two;  // two BINARY records of one analog channel: 7, then 8
  Le(two, 1, 4), Le(two, 0, 4), Le(two, 7, 2);
  Le(two, 2, 4), Le(two, 1000, 4), Le(two, 8, 2);
  struct Case {
    std::string name, cfg, dat;
    int declared, samples;  // what the header says, what opens
    double lastValue;       // raw value of the last sample that opens
  };
  const Case cases[] = {
      {"binary, one record of three", Cfg(1, 0, "1\n1000,3", "BINARY"), two.substr(0, 10), 3, 1, 7},
      {"binary, a record cut in the middle is dropped", Cfg(1, 0, "1\n1000,3", "BINARY"),
       two.substr(0, 17), 3, 1, 7},
      {"binary, stamps without rates", Cfg(1, 0, "1\n0,3", "BINARY"), two, 3, 2, 8},
      {"ascii", Cfg(1, 1, "1\n1000,885", "ASCII"), "1,0,4,1\n2,1000,5,0\n", 885, 2, 5},
      {"ascii, the last row cut in the middle is dropped", Cfg(1, 1, "1\n1000,885", "ASCII"),
       "1,0,4,1\n2,1000,5,0\n3,2000,6", 885, 2, 5},
      {"ascii, stamps without rates", Cfg(1, 0, "1\n0,5", "ASCII"), "1,0,4\n2,1000,5\n", 5, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = Load(dir, c.cfg, c.dat);
    ASSERT_EQ(l.message, "");
    EXPECT_EQ(l.rec->FMintaDb, c.samples);
    // Every channel, analog and digital, holds exactly the samples that opened, so the column
    // lengths agree.
    ASSERT_EQ(l.rec->Analogok()[0]->Count(), static_cast<size_t>(c.samples));
    for (const auto& d : l.rec->Digits()) EXPECT_EQ(d->Count(), static_cast<size_t>(c.samples));
    EXPECT_DOUBLE_EQ(l.rec->Analogok()[0]->Ertek(c.samples - 1), c.lastValue);
    ASSERT_EQ(l.rec->Warnings().size(), 1u);
    EXPECT_EQ(l.rec->Warnings()[0], "The data file holds " + std::to_string(c.samples) + " of " +
                                        std::to_string(c.declared) +
                                        " samples; the rest is missing.");
    // The rates speak of the samples that are there, and every time is the one the full file
    // would have given.
    for (const TFrek& f : l.rec->Frekvenciak()) EXPECT_LE(f.FFrekMintaDb, c.samples);
    // At 1000 per second, or with stamps 1000 µs apart and multiplier 1, sample i is at i ms
    // whether or not the rest of the file is there.
    EXPECT_DOUBLE_EQ(l.rec->RelIdo(c.samples - 1), c.samples - 1.0);
    // The time base holds one time per sample that opened.
    EXPECT_EQ(l.rec->TimeBase()->Count(), static_cast<size_t>(c.samples));
  }
  // Not one whole sample is still no record.
  EXPECT_EQ(Load(dir, Cfg(1, 0, "1\n1000,2", "BINARY"), two.substr(0, 9)).message,
            "Count of rows is incorrect in DAT file.\n" + path + ": 0 of 2 samples");
  EXPECT_EQ(Load(dir, Cfg(1, 1, "1\n1000,2", "ASCII"), "1,0,4").message,
            "Count of rows is incorrect in DAT file.\n" + path + ": 0 of 2 samples");
  // A file that holds every sample says nothing.
  Loaded whole = Load(dir, Cfg(1, 0, "1\n1000,2", "BINARY"), two);
  EXPECT_EQ(whole.message, "");
  EXPECT_TRUE(whole.rec->Warnings().empty());
}

TEST(CfgAdat, HugeSampleCountsTakeOnlyWhatTheFileHolds) {
  // Two billion samples claimed over a few bytes: the record opens with the samples the file
  // holds, and takes memory for those alone.
  TempDir dir;
  const std::string huge = "1\n1000,2000000000";
  struct Case {
    std::string type, dat;
    int samples;
  };
  const Case cases[] = {
      {"ASCII", "1,0,1,2,3,4,0,0,0,0\n", 1},
      {"BINARY", std::string(64, '\0'), 3},   // records of 8 + 4 x 2 + 2 bytes
      {"FLOAT32", std::string(64, '\0'), 2},  // records of 8 + 4 x 4 + 2 bytes
  };
  // With 4 analog and 4 digital channels, 64 / 18 leaves 3 whole BINARY records and 64 / 26 leaves
  // 2 FLOAT32 records; the four digital channels share one 16-bit word.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Loaded l = Load(dir, Cfg(4, 4, huge, c.type), c.dat);
    ASSERT_EQ(l.message, "");
    EXPECT_EQ(l.rec->FMintaDb, c.samples);
    EXPECT_EQ(l.rec->Analogok()[3]->Count(), static_cast<size_t>(c.samples));
    // The column's memory stays under 4 KiB, so storage grows with the samples read, not with the
    // two billion declared.
    EXPECT_LT(l.rec->Analogok()[3]->Column()->MemoryBytes(), 4096u);
    ASSERT_EQ(l.rec->Warnings().size(), 1u);
    EXPECT_EQ(l.rec->Warnings()[0], "The data file holds " + std::to_string(c.samples) +
                                        " of 2000000000 samples; the rest is missing.");
  }
}

TEST(CfgAdat, CombinedFiles) {
  TempDir dir;
  const std::string cfg = Cfg(1, 1, "1\n1000,2", "ASCII");
  // The configuration ends in a line feed and another one follows, so a blank line stands before
  // the INF marker.
  const std::string cff =
      "--- file type: CFG ---\n" + cfg + "\n--- file type: INF ---\n[x]\n" +
      "--- file type: HDR ---\nnotes\n--- file type: DAT ASCII ---\n1,0,4,1\n2,1000,5,0\n";
  TCfgAdat rec(dir.Write("rec.cff", cff));
  ASSERT_EQ(rec.CmtdFilesRead(), "");
  EXPECT_DOUBLE_EQ(rec.Analogok()[0]->Ertek(1), 5);
  EXPECT_FALSE(rec.Digits()[0]->Ertek(1));

  // Binary data embedded after its byte count; a separate .dat is not needed.
  std::string bin;
  // Two records of 4 + 4 + 2 + 2 = 12 bytes, with analog values 9 then 8 and digital words 1 then
  // 0. The marker's byte count is their 24 bytes.
  Le(bin, 1, 4), Le(bin, 0, 4), Le(bin, 9, 2), Le(bin, 1, 2);
  Le(bin, 2, 4), Le(bin, 1000, 4), Le(bin, 8, 2), Le(bin, 0, 2);
  const std::string cffBin =
      "--- file type: CFG ---\n" + Cfg(1, 1, "1\n1000,2", "BINARY") +
      "--- file type: INF ---\n--- file type: HDR ---\n--- file type: DAT BINARY: " +
      std::to_string(bin.size()) + " ---\n" + bin;
  TCfgAdat recBin(dir.Write("bin.cff", cffBin));
  ASSERT_EQ(recBin.CmtdFilesRead(), "");
  EXPECT_DOUBLE_EQ(recBin.Analogok()[0]->Ertek(0), 9);
  EXPECT_DOUBLE_EQ(recBin.Analogok()[0]->Ertek(1), 8);

  // Lines that end in CR alone read as well, in text and in binary files.
  auto crOnly = [](std::string text) {
    for (char& c : text)
      if (c == '\n') c = '\r';
    return text;
  };
  TCfgAdat recCr(dir.Write("cr.cff", crOnly(cff)));
  ASSERT_EQ(recCr.CmtdFilesRead(), "");
  EXPECT_DOUBLE_EQ(recCr.Analogok()[0]->Ertek(1), 5);
  TCfgAdat binCr(
      dir.Write("bincr.cff", crOnly(cffBin.substr(0, cffBin.size() - bin.size())) + bin));
  ASSERT_EQ(binCr.CmtdFilesRead(), "");
  EXPECT_DOUBLE_EQ(binCr.Analogok()[0]->Ertek(1), 8);

  // An embedded section shorter than its byte count opens with its whole records, not from a
  // .dat beside it.
  TCfgAdat shortBin(dir.Write("short.cff", cffBin.substr(0, cffBin.size() - 5)));
  ASSERT_EQ(shortBin.CmtdFilesRead(), "");
  EXPECT_EQ(shortBin.FMintaDb, 1);
  EXPECT_DOUBLE_EQ(shortBin.Analogok()[0]->Ertek(0), 9);
  EXPECT_EQ(shortBin.Warnings(),
            std::vector<std::string>{"The data file holds 1 of 2 samples; the rest is missing."});
}

// Every data type written by the generator reads back to the values it wrote.
class GeneratedRoundTrip : public ::testing::TestWithParam<gen::DataType> {};

TEST_P(GeneratedRoundTrip, ValuesAndTimesComeBack) {
  TempDir dir;
  gen::RecordPlan plan = gen::SimplePlan(GetParam(), 3, 18, 4000, 0.05);
  // Adds a further rate segment to the plan, so the record has more than one rate.
  plan.segments.push_back({1000, 10});
  const std::string path = dir.File("gen.cfg");
  ASSERT_EQ(gen::WriteRecord(plan, path), "");
  TCfgAdat rec(path);
  ASSERT_EQ(rec.CmtdFilesRead(), "");
  // The times the plan implies; the record must open with exactly that many samples.
  const std::vector<double> times = gen::SampleTimes(plan);
  ASSERT_EQ(rec.FMintaDb, static_cast<int32_t>(times.size()));
  // Every seventh sample is checked for time, analog value and digital state.
  for (size_t i = 0; i < times.size(); i += 7) {
    EXPECT_NEAR(rec.RelIdo(static_cast<int64_t>(i)), times[i], 1e-9) << i;
    for (size_t j = 0; j < plan.analog.size(); ++j) {
      const TAnalog& a = *rec.Analogok()[j];
      // Raw value times FSzorzo plus FTag gives the value in the units the generator's signal
      // uses.
      const double scaled = a.Ertek(i) * a.FSzorzo + a.FTag;
      // Integer types are allowed one FSzorzo step of rounding, and Float32 a fixed 0.03.
      const double tol = GetParam() == gen::DataType::Float32 ? 1e-4 * 300 : a.FSzorzo;
      EXPECT_NEAR(scaled, plan.analog[j].signal(times[i]), tol) << i << "/" << j;
    }
    for (size_t k = 0; k < plan.digital.size(); ++k)
      EXPECT_EQ(rec.Digits()[k]->Ertek(i), plan.digital[k].state(times[i])) << i << "/" << k;
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, GeneratedRoundTrip,
                         ::testing::Values(gen::DataType::Ascii, gen::DataType::Binary,
                                           gen::DataType::Binary32, gen::DataType::Float32));

TEST(CfgAdat, LargeTextFileAcrossReadBlocks) {
  // About 2 MB of text: rows cross the reader's block boundaries, and one channel needs
  // fractions and another values beyond 16 bits, so their arrays widen on the way.
  TempDir dir;
  gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Ascii, 6, 20, 10000, 2.5);
  const std::string path = dir.File("big.cfg");
  ASSERT_EQ(gen::WriteRecord(plan, path), "");
  std::string dat;
  {
    std::ifstream in(dir.File("big.dat"), std::ios::binary);
    dat.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(dat.size(), 2u << 20);
  // Row 20000 gets a fraction in channel 1 and a large value in channel 2.
  const size_t rowStart = [&] {
    size_t pos = 0;
    // Each find moves past one line feed, so pos ends at the start of the 20001st row, sample
    // 20000 counting from 0.
    for (int i = 0; i < 20000; ++i) pos = dat.find('\n', pos) + 1;
    return pos;
  }();
  // c1 starts the third field, the first analog value, past the index and the stamp. c2 and c3
  // start the next two fields.
  const size_t c1 = dat.find(',', dat.find(',', rowStart) + 1) + 1;
  const size_t c2 = dat.find(',', c1) + 1;
  const size_t c3 = dat.find(',', c2) + 1;
  // Replaces the first two analog values and the commas after them, giving channel 1 a fraction
  // and channel 2 a value past the 16-bit range.
  dat.replace(c1, c3 - c1, "0.25,100000,");
  dir.Write("big.dat", dat);
  TCfgAdat rec(path);
  ASSERT_EQ(rec.CmtdFilesRead(), "");
  const std::vector<double> times = gen::SampleTimes(plan);
  ASSERT_EQ(rec.FMintaDb, static_cast<int32_t>(times.size()));
  EXPECT_DOUBLE_EQ(rec.Analogok()[0]->Ertek(20000), 0.25);
  EXPECT_DOUBLE_EQ(rec.Analogok()[1]->Ertek(20000), 100000);
  for (size_t i = 0; i < times.size(); ++i) {
    // The edited row no longer matches the generator's signal, so only its two new values are
    // checked.
    if (i == 20000) continue;
    for (size_t j = 0; j < plan.analog.size(); ++j) {
      const TAnalog& a = *rec.Analogok()[j];
      ASSERT_NEAR(a.Ertek(i) * a.FSzorzo, plan.analog[j].signal(times[i]), a.FSzorzo)
          << i << "/" << j;
    }
    for (size_t k = 0; k < plan.digital.size(); ++k)
      ASSERT_EQ(rec.Digits()[k]->Ertek(i), plan.digital[k].state(times[i])) << i << "/" << k;
  }
}

TEST(CfgAdat, LinesEndingInCarriageReturnOnly) {
  TempDir dir;
  // Each row, the last one included, ends in a CR alone.
  Loaded l = Load(dir, Cfg(1, 1, "1\n1000,3", "ASCII"), "1,0,4,1\r2,1,5,0\r3,2,6,1\r");
  ASSERT_EQ(l.message, "");
  EXPECT_DOUBLE_EQ(l.rec->Analogok()[0]->Ertek(2), 6);
  EXPECT_TRUE(l.rec->Digits()[0]->Ertek(2));
}

TEST(CfgAdat, AnUnusableTriggerTimeCountsFromTheFirstSample) {
  // A recorder whose clock was never set: the trigger in 1970, the samples in 2010.
  TempDir dir;
  Loaded l = Load(
      dir,
      Cfg(1, 0, "1\n1000,3", "ASCII", "15/03/2010,10:00:00.250000", "01/01/1970,00:00:00.000000"),
      "1,0,10\n2,1000,11\n3,2000,12\n");
  ASSERT_EQ(l.message, "");
  EXPECT_TRUE(l.rec->TriggerUnusable());
  // Times count from the first sample, 1 ms apart: sample 0 at 0 and sample 2 at 2.
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(0), 0);
  EXPECT_DOUBLE_EQ(l.rec->RelIdo(2), 2);
  ASSERT_EQ(l.rec->Warnings().size(), 1u);
  EXPECT_EQ(l.rec->Warnings()[0],
            "Trigger time 01/01/1970 00:00:00 lies too far from the first sample; times are "
            "counted from the first sample.");
  // Both stamps stay as written.
  EXPECT_EQ(l.rec->FREv, 1970);
  EXPECT_EQ(l.rec->FKEv, 2010);
  EXPECT_EQ(l.rec->FKMicroSec, 250000);

  // A trigger hours after the samples, too; one that does not parse stays an error.
  Loaded later = Load(
      dir,
      Cfg(1, 0, "1\n1000,3", "ASCII", "15/03/2010,10:00:00.000000", "15/03/2010,16:00:00.000000"),
      "1,0,10\n2,1000,11\n3,2000,12\n");
  ASSERT_EQ(later.message, "");
  EXPECT_TRUE(later.rec->TriggerUnusable());
  Loaded broken = Load(
      dir,
      Cfg(1, 0, "1\n1000,3", "ASCII", "15/03/2010,10:00:00.000000", "31/02/2010,xx:00:00.000000"),
      "1,0,10\n2,1000,11\n3,2000,12\n");
  // 31/02 is no date and the hour is "xx", so the header fails rather than being marked unusable.
  EXPECT_NE(broken.message, "");
}

TEST(CfgAdat, NamesInALegacyCodePageAreReadInIt) {
  TempDir dir;
  std::string cfg =
      "ПС Северная,REC,1999\n2,1A,1D\n1,Напряжение фазы А,,,кВ,1,0,0,-32767,32767,1,1,P\n"
      "1,Отключение выключателя,,,0\n50\n1\n1000,2\n01/01/2020,00:00:00.000000\n"
      "01/01/2020,00:00:00.000000\nASCII\n1\n";
  // EncodeTo turns the configuration into Windows-1251 bytes. The reader must report that code
  // page and give back names equal to the test's own literals.
  const std::string bytes = EncodeTo(cfg, TCodePage::Windows1251);
  Loaded l = Load(dir, bytes, "1,0,5,1\n2,1000,6,0\n");
  ASSERT_EQ(l.message, "");
  EXPECT_EQ(l.rec->Encoding(), TCodePage::Windows1251);
  EXPECT_EQ(l.rec->FAllomasNev, "ПС Северная");
  EXPECT_EQ(l.rec->Analogok()[0]->FAnalogNev, "Напряжение фазы А");
  EXPECT_EQ(l.rec->Analogok()[0]->FAnalogDim, "кВ");
  EXPECT_EQ(l.rec->Digits()[0]->FDigitNev, "Отключение выключателя");
}

TEST(CfgAdat, ARecordLargerThanTheMemoryIsRefusedBeforeTakingIt) {
  // Two billion samples of 48 channels over a sparse data file of the size they need: the
  // file is there, the memory is not.
  TempDir dir;
  const std::string cfg = Cfg(48, 0, "1\n1000,2000000000", "BINARY");
  const std::string path = dir.File("rec.dat");
  { std::ofstream(path, std::ios::binary).put('\0'); }
  std::error_code ec;
  std::filesystem::resize_file(path, uint64_t{2000000000} * (8 + 48 * 2), ec);
  // Where the file system cannot hold a file of that size, the test is skipped rather than failed.
  if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
  TCfgAdat rec(dir.Write("rec.cfg", cfg));
  const std::string message = rec.CmtdFilesRead();
  // The file is removed before the checks, so a failed check does not leave it behind.
  std::filesystem::remove(path);
  // rfind(prefix, 0) == 0 checks that the message starts with the prefix. The megabyte figure
  // between the prefix and " MB)." is not compared.
  EXPECT_EQ(message.rfind("Not enough memory for this record (2000000000 samples, about ", 0), 0u)
      << message;
  EXPECT_EQ(message.substr(message.size() - 5), " MB).");
}

namespace {

// A combined file as recorders write it: a 2013 header of one analog and one digital channel
// and three samples, each part open to a variant.
struct CffParts {
  // The default parts give a correct file. Each case's lambda changes some parts before CffText
  // assembles them.
  std::string cfgMarker = "--- file type: CFG ---";
  std::string infMarker = "--- file type: INF ---";
  std::string inf = "[Rec]\nNote=1\n";
  std::string hdrMarker = "--- file type: HDR ---";
  std::string hdr = "notes\n";
  std::string datMarker = "--- file type: DAT ASCII ---";
  std::string rows = "1,0,4,1\n2,1000,5,0\n3,2000,-3,1\n";
  // The 2013 lines after the time multiplier: time code and local code; time quality and
  // leap second.
  std::string trailer = "+1h00,+1h00\nA,0\n";
  std::string between;  // lines between the sections
  // After assembly every LF is replaced with eol, the data rows included.
  std::string eol = "\n";
};

// The revision-2013 header places the trigger 1 ms after the first sample. The parts go in the
// order CFG marker, header, between, INF marker and text, between, HDR marker and text, between,
// DAT marker and rows.
std::string CffText(const CffParts& p) {
  const std::string cfg =
      "Sub,Rel,2013\n2,1A,1D\n1,IA,,,A,2,1,0,-32767,32767,1,1,P\n1,Trip,,,0\n50\n1\n1000,3\n"
      "15/03/2002,10:00:00.000000\n15/03/2002,10:00:00.001000\nASCII\n1\n" +
      p.trailer;
  std::string text = p.cfgMarker + "\n" + cfg + p.between + p.infMarker + "\n" + p.inf + p.between +
                     p.hdrMarker + "\n" + p.hdr + p.between + p.datMarker + "\n" + p.rows;
  // The rewrite goes byte by byte, so binary rows would change too; the binary cases keep eol as
  // "\n".
  if (p.eol != "\n") {
    std::string out;
    for (char c : text) out += c == '\n' ? p.eol : std::string(1, c);
    text = out;
  }
  return text;
}

}  // namespace

TEST(CfgAdat, CombinedFilesAsRecordersWriteThem) {
  const std::string noTrailer =
      "The header lacks the time code or the time quality line of revision 2013; the record "
      "opens without them.";
  const std::string cutShort = "The data file holds 2 of 3 samples; the rest is missing.";
  // Blanks pad every field, and each row ends in ", ", which the reader must pass over.
  const std::string padded =
      "1,     0,     4,    1, \n2,  1000,     5,    0, \n"
      "3,  2000,    -3,    1, \n";
  struct Case {
    const char* name;
    std::function<void(CffParts&)> change;
    int samples;
    std::vector<std::string> warnings;
    std::string timeCode;
  };
  const Case cases[] = {
      {"as the standard shows it", [](CffParts&) {}, 3, {}, "+1h00,+1h00"},
      {"two-dash markers with two blanks",
       [](CffParts& p) {
         p.cfgMarker = "-- file type  CFG --";
         p.infMarker = "-- file type  INF ---";
         p.hdrMarker = "-- file type  HDR --";
         p.datMarker = "-- file type  DAT  ASCII --";
       },
       3,
       {},
       "+1h00,+1h00"},
      {"markers in capitals and small letters, blanks after them",
       [](CffParts& p) {
         p.cfgMarker = "--- FILE TYPE: cfg ---  ";
         p.infMarker = "--- File Type: Inf ---\t";
         p.hdrMarker = "---FILE TYPE:HDR---";
         p.datMarker = "--- file type: dat ascii ---   ";
       },
       3,
       {},
       "+1h00,+1h00"},
      {"empty information and notes, blank lines between the sections",
       [](CffParts& p) {
         p.inf.clear();
         p.hdr.clear();
         p.between = "\n\n";
       },
       3,
       {},
       "+1h00,+1h00"},
      {"without the 2013 lines after the time multiplier",
       [](CffParts& p) { p.trailer.clear(); },
       3,
       {noTrailer},
       ""},
      {"rows padded with blanks, ending in a comma and a blank",
       [&](CffParts& p) { p.rows = padded; },
       3,
       {},
       "+1h00,+1h00"},
      {"data cut short",
       [](CffParts& p) { p.rows = "1,0,4,1\n2,1000,5,0\n"; },
       2,
       {cutShort},
       "+1h00,+1h00"},
      {"data cut in the middle of a row",
       [](CffParts& p) { p.rows = "1,0,4,1\n2,1000,5,0\n3,20"; },
       2,
       {cutShort},
       "+1h00,+1h00"},
      {"CR LF line ends", [](CffParts& p) { p.eol = "\r\n"; }, 3, {}, "+1h00,+1h00"},
      {"another section after the data",
       [](CffParts& p) { p.rows += "--- file type: HDR ---\nmore notes\n"; },
       3,
       {},
       "+1h00,+1h00"},
      {"all of it at once",
       [&](CffParts& p) {
         p.cfgMarker = "-- file type  CFG --";
         p.infMarker = "-- file type  INF --";
         p.hdrMarker = "-- file type  HDR --";
         p.datMarker = "-- file type  DAT ASCII --";
         p.inf.clear();
         p.hdr.clear();
         p.between = "\n";
         p.trailer.clear();
         // Cutting before "3," leaves two padded rows, so this case is also short and warns twice.
         p.rows = padded.substr(0, padded.rfind("3,"));
       },
       2,
       {noTrailer, cutShort},
       ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CffParts parts;
    c.change(parts);
    TCfgAdat2 rec(dir.Write("rec.cff", CffText(parts)));
    ASSERT_EQ(rec.CmtdFilesRead(), "");
    EXPECT_EQ(rec.FMintaDb, c.samples);
    EXPECT_EQ(rec.Warnings(), c.warnings);
    // TimeInfo is the time-code line and TimeQuality the line after it, both empty when the header
    // lacks them.
    EXPECT_EQ(rec.TimeInfo(), c.timeCode);
    EXPECT_EQ(rec.TimeQuality(), c.timeCode.empty() ? "" : "A,0");
    // The stamps are the header's own, never a line taken for another.
    EXPECT_EQ(rec.FKMicroSec, 0);
    EXPECT_EQ(rec.FRMicroSec, 1000);
    EXPECT_EQ(rec.AllomasNev(), "Sub");
    EXPECT_EQ(rec.GetNev(0), "IA");
    ASSERT_EQ(rec.Analogok()[0]->Count(), static_cast<size_t>(c.samples));
    EXPECT_DOUBLE_EQ(rec.Analogok()[0]->Ertek(1), 5);
    if (c.samples == 3) {
      EXPECT_DOUBLE_EQ(rec.Analogok()[0]->Ertek(2), -3);
      EXPECT_TRUE(rec.Digits()[0]->Ertek(2));
    }
    EXPECT_FALSE(rec.Digits()[0]->Ertek(1));
    std::vector<std::string> sections;
    // The INF section is read as its own file: "[Rec]" gives one section named Rec, and an empty
    // INF gives none.
    rec.InfFile().ReadSections(sections);
    EXPECT_EQ(sections,
              parts.inf.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Rec"});
  }
}

TEST(CfgAdat, CombinedBinaryFilesAsRecordersWriteThem) {
  std::string bin;  // three records of one analog and one digital channel
  for (uint32_t r = 0; r < 3; ++r) {
    // Each record is 12 bytes: index r + 1, stamp r x 1000, analog 10 + r and digital word r & 1.
    // That makes 36 bytes for three records, with the digital channel set only in sample 1.
    Le(bin, r + 1, 4), Le(bin, r * 1000, 4), Le(bin, 10 + r, 2), Le(bin, r & 1, 2);
  }
  struct Case {
    const char* name;
    std::string marker;
    std::string data;
    int samples;
  };
  const Case cases[] = {
      {"small letters", "--- file type: dat binary: 36 ---", bin, 3},
      {"two dashes, no colons", "-- FILE TYPE DAT BINARY 36 --", bin, 3},
      {"no byte count: the rest of the file", "--- file type: DAT BINARY ---", bin, 3},
      {"cut short in the middle of a record", "--- file type: DAT BINARY: 36 ---",
       bin.substr(0, 30), 2},
      {"a byte count shorter than the samples", "--- file type: DAT BINARY: 12 ---", bin, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CffParts parts;
    parts.datMarker = c.marker;
    parts.rows = c.data;
    std::string text = CffText(parts);
    // The match includes both line ends, so only the data type line changes from ASCII to BINARY;
    // the replacement is 7 bytes long.
    const size_t type = text.find("\nASCII\n");
    text.replace(type, 7, "\nBINARY\n");
    TCfgAdat rec(dir.Write("rec.cff", text));
    ASSERT_EQ(rec.CmtdFilesRead(), "");
    EXPECT_EQ(rec.FMintaDb, c.samples);
    ASSERT_EQ(rec.Analogok()[0]->Count(), static_cast<size_t>(c.samples));
    EXPECT_DOUBLE_EQ(rec.Analogok()[0]->Ertek(c.samples - 1), 10 + c.samples - 1);
    EXPECT_EQ(rec.Digits()[0]->Ertek(c.samples - 1), (c.samples - 1) % 2 == 1);
    // Each short case gives one warning, and the case that opens all three samples gives none.
    EXPECT_EQ(rec.Warnings().size(), c.samples == 3 ? 0u : 1u);
  }
}

TEST(CfgAdat, PlacesInCombinedFilesCountTheFileLines) {
  TempDir dir;
  CffParts parts;
  std::string text = "\n" + CffText(parts);  // a blank line before the first marker
  // ",A,2,1," occurs only in the analog line, so "x" lands in its sixth field.
  text.replace(text.find(",A,2,1,"), 7, ",A,x,1,");
  TCfgAdat rec(dir.Write("rec.cff", text));
  // The marker is line 2 of the file, so the analog channel's line is 5.
  EXPECT_EQ(rec.CmtdFilesRead(),
            "Error in analog channel data (CFG).\n" + dir.File("rec.cff") + ": line 5, field 6");
}

// The channel lines' phase and circuit fields are the record's (kept for a save); a 1991
// digital line has none, and its third field is the normal state.
TEST(CfgAdat, PhaseCircuitAndNormalStateByRevision) {
  // For 1999 both lines carry phase A and the digital normal state is 1. For 2013 the digital line
  // leaves the phase empty and its normal state 0 reads false. The empty revision has a 1991
  // digital line whose third field 1 reads true.
  const struct {
    const char* revision;
    const char* analog;
    const char* digital;
    const char* phase;
    const char* digitalPhase;
    bool normal;
  } cases[] = {
      {"1999", "1,IA,A,Bay 3,A,1,0,0,-32767,32767,1,1,P", "1,TRIP,A,Bay 3,1", "A", "A", true},
      {"2013", "1,IA,L1,,A,1,0,0,-32767,32767,1,1,S", "1,TRIP,,,0", "L1", "", false},
      {"", "1,IA,A,Bay 3,A,1,0,0,-32767,32767", "1,TRIP,1", "A", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    TempDir dir;
    // With an empty revision the first line is "S,D" with no revision field.
    std::string cfg = std::string("S,D") + (*c.revision ? "," : "") + c.revision + "\n2,1A,1D\n" +
                      c.analog + "\n" + c.digital +
                      "\n50\n1\n1000,2\n15/03/2002,10:00:00.000000\n"
                      "15/03/2002,10:00:00.000000\nASCII\n1\n";
    // A 2013 header gets the two lines after the multiplier, which would otherwise be missing.
    if (std::string(c.revision) == "2013") cfg += "+0h00,+0h00\n0,0\n";
    const Loaded l = Load(dir, cfg, "1,0,5,1\n2,1000,6,0\n");
    ASSERT_EQ(l.message, "");
    EXPECT_EQ(l.rec->Analogok()[0]->FPhase, c.phase);
    EXPECT_EQ(l.rec->Digits()[0]->FPhase, c.digitalPhase);
    EXPECT_EQ(l.rec->Digits()[0]->FNormalState, c.normal);
  }
}
