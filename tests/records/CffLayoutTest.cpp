// The sections of combined files: marker lines in the forms recorders write, and where each
// section begins and ends, in bytes and in lines.
#include "records/CffLayout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/TempDir.h"

using namespace tavlon;
using tavlon::test::TempDir;

// Each row gives a line and what the parser must make of it: whether it is a marker, the section
// kind, the DAT data type in capitals and the byte count. The byte count is -1 when the line gives
// none. Case, blanks and tabs around the words, two or three dashes and the colons all vary
// without changing the result.
TEST(CffMarker, RecognisedByItsMeaning) {
  using K = TCffSectionKind;
  struct Case {
    const char* line;
    bool marker;
    K kind;
    const char* type;
    int64_t bytes;
  };
  // The rejected rows show a strict parser: an unknown kind, a word after CFG, an unknown DAT
  // type, a count with letters in it or two counts, and a line without the words "file type" are
  // all content.
  const Case cases[] = {
      {"--- file type: CFG ---", true, K::Cfg, "", -1},
      {"--- FILE TYPE: cfg ---  ", true, K::Cfg, "", -1},
      {"-- file type  INF ---", true, K::Inf, "", -1},
      {"file type: HDR", true, K::Hdr, "", -1},
      {"\tFile Type:Hdr", true, K::Hdr, "", -1},
      {"\xEF\xBB\xBF--- file type: CFG ---", true, K::Cfg, "", -1},
      {"--- file type: DAT ASCII ---", true, K::Dat, "ASCII", -1},
      {"--- file type: dat binary: 4214 ---", true, K::Dat, "BINARY", 4214},
      {"--- file type: DAT FLOAT32: 4214 ---", true, K::Dat, "FLOAT32", 4214},
      {"-- FILE TYPE DAT BINARY32 17 --", true, K::Dat, "BINARY32", 17},
      {"--- file type: DAT ---", true, K::Dat, "", -1},
      {"--- file type: DAT: 12 ---", true, K::Dat, "", 12},
      // Not markers: other words, more words, a count that is no count, rows and text.
      {"--- file type: XYZ ---", false, K::None, "", -1},
      {"--- file type: CFG extra ---", false, K::None, "", -1},
      {"--- file type: DAT TEXT ---", false, K::None, "", -1},
      {"--- file type: DAT BINARY: 12a ---", false, K::None, "", -1},
      {"--- file type: DAT BINARY: 12 13 ---", false, K::None, "", -1},
      {"--- type: CFG ---", false, K::None, "", -1},
      {"filetype CFG", false, K::None, "", -1},
      {"notes about the file type: CFG", false, K::None, "", -1},
      {"-1,0,4,1", false, K::None, "", -1},
      {"", false, K::None, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TCffMarker m;
    // A wrong verdict ends the test here, so the fields are compared only for lines both sides
    // take as markers.
    ASSERT_EQ(ParseCffMarker(c.line, m), c.marker);
    if (!c.marker) continue;
    EXPECT_EQ(m.Kind, c.kind);
    EXPECT_EQ(m.DataType, c.type);
    EXPECT_EQ(m.Bytes, c.bytes);
  }
  // A marker is a short line: the same words after a long run of dashes are content.
  TCffMarker m;
  // The words "file type: CFG" are there, but 300 dashes before them make the line too long to be
  // a marker.
  EXPECT_FALSE(ParseCffMarker(std::string(300, '-') + " file type: CFG", m));
}

namespace {

// Writes the bytes as rec.cff in the temporary directory and scans them, with maxCfg as the cap on
// the configuration section (1 MiB unless a test raises it). EXPECT is used rather than ASSERT
// because gtest's ASSERT cannot return from a function that returns a value.
TCffLayout Scan(const TempDir& dir, const std::string& bytes, uint64_t maxCfg = 1 << 20) {
  TRegularFile file;
  EXPECT_TRUE(file.Open(dir.Write("rec.cff", bytes)));
  TCffLayout layout;
  EXPECT_TRUE(ScanCffLayout(file, maxCfg, layout));
  return layout;
}

// Sections are half-open byte ranges [Begin, End) into the file, so a section's text is End -
// Begin bytes from Begin.
std::string Text(const std::string& bytes, const TCffSection& s) {
  return bytes.substr(s.Begin, s.End - s.Begin);
}

}  // namespace

TEST(CffLayout, SectionsByBytesAndLines) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string cfg, inf, hdr, dat;
    int64_t cfgLine, infLine, datLine;
  };
  // Blank lines after a section's content stay inside it, as "c\r\n\r\n" shows. A marker right
  // after another gives an empty section. A first line that is no marker still counts as the
  // configuration's marker line, as in the fifth case.
  const Case cases[] = {
      {"standard",
       "--- file type: CFG ---\nc1\nc2\n--- file type: INF ---\ni\n"
       "--- file type: HDR ---\nh\n--- file type: DAT ASCII ---\n1,2\n",
       "c1\nc2\n", "i\n", "h\n", "1,2\n", 1, 4, 8},
      {"CR LF, empty sections, blank lines between",
       "--- file type: CFG ---\r\nc\r\n\r\n--- file type: INF ---\r\n\r\n--- file type: HDR ---\r\n"
       "--- file type: DAT ASCII ---\r\nd\r\n",
       "c\r\n\r\n", "\r\n", "", "d\r\n", 1, 4, 7},
      {"CR alone", "--- file type: CFG ---\rc\r--- file type: INF ---\r--- file type: DAT ---\rd",
       "c\r", "", "", "d", 1, 3, 4},
      {"blank lines before the first marker", "\n  \n--- file type: CFG ---\nc\n", "c\n", "", "",
       "", 3, 0, 0},
      {"a first line that is no marker still opens the configuration",
       "CFG SECTION\nc\n-- file type inf --\ni\n", "c\n", "i\n", "", "", 1, 3, 0},
      {"the byte count ends the data",
       "--- file type: CFG ---\nc\n--- file type: DAT BINARY: 3 ---\n"
       "\x01\n\x02--- file type: INF ---\ni\n",
       "c\n", "", "", "\x01\n\x02", 1, 0, 3},
      {"a second section of a kind adds nothing",
       "--- file type: CFG ---\nc\n--- file type: INF ---\ni\n--- file type: INF ---\nj\n", "c\n",
       "i\n", "", "", 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCffLayout l = Scan(dir, c.bytes);
    ASSERT_TRUE(l.Cfg.Found);
    EXPECT_EQ(Text(c.bytes, l.Cfg), c.cfg);
    EXPECT_EQ(l.Cfg.FirstLine, c.cfgLine);
    // In the byte-count case the INF marker comes right after the three counted bytes, and infLine
    // 0 expects it not to be reported.
    EXPECT_EQ(l.Inf.Found, c.infLine > 0);
    if (l.Inf.Found) {
      EXPECT_EQ(Text(c.bytes, l.Inf), c.inf);
      EXPECT_EQ(l.Inf.FirstLine, c.infLine);
    }
    // HDR has no expected line, and its text is compared only when the scan finds the section.
    if (l.Hdr.Found) {
      EXPECT_EQ(Text(c.bytes, l.Hdr), c.hdr);
    }
    EXPECT_EQ(l.Dat.Found, c.datLine > 0);
    if (l.Dat.Found) {
      EXPECT_EQ(Text(c.bytes, l.Dat), c.dat);
      EXPECT_EQ(l.Dat.FirstLine, c.datLine);
    }
  }
}

TEST(CffLayout, ACarriageReturnAndItsLineFeedInTwoReadBlocks) {
  // The scan reads a megabyte at a time: a CR as the last byte of a block and its LF as the
  // first of the next are one line end, not two.
  TempDir dir;
  std::string head = "--- file type: CFG ---\n";
  // The marker line is 23 bytes and 2^20 - 24 'c's follow it, so 2^20 - 1 bytes come before the
  // CR. That puts the CR at offset 2^20 - 1, the last byte of the first block, and the LF at 2^20.
  head += std::string((1 << 20) - 1 - head.size(), 'c') + "\r\n";
  ASSERT_EQ(head[(1 << 20) - 1], '\r');
  const std::string bytes = head + "x\r\n--- file type: DAT ASCII ---\r\nd\r\n";
  // The configuration section is over 1 MiB, so the cap is raised to 4 MiB to keep it from
  // counting as too large.
  const TCffLayout l = Scan(dir, bytes, 4 << 20);
  ASSERT_TRUE(l.Dat.Found);
  EXPECT_EQ(l.Dat.FirstLine, 4);
  EXPECT_EQ(Text(bytes, l.Dat), "d\r\n");
}

TEST(CffLayout, DataBeyondTheEndAndConfigurationTooLarge) {
  TempDir dir;
  const std::string cut = "--- file type: CFG ---\nc\n--- file type: DAT BINARY: 100 ---\nabc";
  const TCffLayout l = Scan(dir, cut);
  EXPECT_EQ(l.DatMarker.Bytes, 100);
  // End is Begin + 100 although only 3 bytes follow the marker, so End lies 97 bytes past the end
  // of the file.
  EXPECT_EQ(l.Dat.End - l.Dat.Begin, 100u);  // the reader takes what is there
  EXPECT_FALSE(l.CfgTooLarge);

  // 5000 bytes of configuration against a cap of 1000 set the flag. The scan then reports no DAT
  // section even though its marker is in the file.
  const TCffLayout large =
      Scan(dir, "--- file type: CFG ---\n" + std::string(5000, 'c') + "\n--- file type: DAT ---\n",
           1000);
  EXPECT_TRUE(large.CfgTooLarge);
  EXPECT_FALSE(large.Dat.Found);
}

TEST(CffLayout, HolesOfSparseFilesAreLinesOfZeros) {
  // A hole holds no line end: what follows it continues the line it starts in.
  TempDir dir;
  const std::string path = dir.File("rec.cff");
  {
    std::ofstream out(path, std::ios::binary);
    out << "--- file type: CFG ---\nc\n--- file type: HDR ---\nh";
  }
  // truncate grows the file to 64 MiB and leaves a hole after "h", bytes that read as zero.
  ASSERT_EQ(truncate(path.c_str(), 64 << 20), 0);
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "\n--- file type: DAT ASCII ---\nd\n";
  }
  TRegularFile file;
  ASSERT_TRUE(file.Open(path));
  TCffLayout l;
  ASSERT_TRUE(ScanCffLayout(file, 1 << 20, l));
  ASSERT_TRUE(l.Dat.Found);
  // The appended tail is "\n", the DAT marker line and "d\n", so the data's two bytes are the last
  // two of the file.
  EXPECT_EQ(l.Dat.Begin, file.Size() - 2);
  EXPECT_EQ(l.Dat.FirstLine, 5);
  // The HDR section runs through the hole and ends just after the LF at offset 64 MiB, where the
  // DAT marker begins.
  EXPECT_EQ(l.Hdr.End, (uint64_t{64} << 20) + 1);
}
