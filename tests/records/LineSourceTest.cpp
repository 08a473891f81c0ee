// Lines of data files in bounded memory: ends, byte ranges, lines too long to hold, and the
// holes of sparse files.
#include "records/LineSource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/TempDir.h"
#include "support/RegularFile.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// One line as the source gave it: its text and whether it was flagged overlong; operator== lets
// EXPECT_EQ compare whole vectors of lines, and operator<< below prints them when a check fails.
struct Line {
  std::string text;
  bool overlong;
  bool operator==(const Line& o) const { return text == o.text && overlong == o.overlong; }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << '"' << l.text << '"' << (l.overlong ? " (overlong)" : "");
}

// Drains the source with Next until it returns false, copying each returned view into an owned
// string and pairing it with Overlong(), which is read right after the Next that gave that line.
std::vector<Line> Lines(TLineSource& source) {
  std::vector<Line> out;
  std::string_view line;
  while (source.Next(line)) out.push_back({std::string(line), source.Overlong()});
  return out;
}

}  // namespace

TEST(LineSource, LinesOfARange) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    uint64_t begin, end;
    size_t maxLine;
    std::vector<Line> lines;
  };
  // 29 bytes, longer than the 8-byte limit of the cases that use it.
  const std::string longRow = "123456789,123456789,123456789";
  // Each case reads bytes [begin, end) of its file; in the byte-range case begin 5 skips "skip\n"
  // and end 11 stops after "z\n", so "rest" is never read.
  const Case cases[] = {
      {"LF and CR LF ends, a last line without one",
       "a\r\nb\nc",
       0,
       7,
       100,
       {{"a", false}, {"b", false}, {"c", false}}},
      {"a byte range", "skip\nx,y\nz\nrest", 5, 11, 100, {{"x,y", false}, {"z", false}}},
      {"a line of the longest length is held",
       "12345678\nab\n",
       0,
       12,
       8,
       {{"12345678", false}, {"ab", false}}},
      {"a line too long gives its beginning",
       longRow + "\nab\n",
       0,
       longRow.size() + 4,
       8,
       {{longRow, true}, {"ab", false}}},
      {"a blank line too long gives nothing",
       std::string(40, ' ') + "\nab",
       0,
       43,
       8,
       {{"", true}, {"ab", false}}},
      {"a last line too long",
       "ab\n" + longRow,
       0,
       longRow.size() + 3,
       8,
       {{"ab", false}, {longRow, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRegularFile file;
    ASSERT_TRUE(file.Open(dir.Write("rows.dat", c.bytes)));
    TLineSource source(file.Fd(), c.begin, c.end);
    source.SetMaxLine(c.maxLine);
    EXPECT_EQ(Lines(source), c.lines);
    EXPECT_FALSE(source.ReadError());
    // Rewound, the same lines come again.
    source.Rewind();
    EXPECT_EQ(Lines(source), c.lines);
  }
}

TEST(LineSource, LinesAcrossReadBlocksAndTooLongOnes) {
  // Rows of three megabytes in all cross the megabyte blocks of the reads; a line of two
  // megabytes among them is passed over in bounded memory.
  TempDir dir;
  std::string bytes;
  std::vector<Line> expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string row = std::to_string(i) + ",1234567890,1234567890";
    bytes += row + "\n";
    expected.push_back({row, false});
    if (i == 50000) {
      // 2 << 20 is 2 MiB of one byte, placed after row 50000 and followed by its own LF.
      bytes += std::string(2 << 20, 'x') + "\n";
      expected.push_back({std::string(80, 'x'), true});
    }
  }
  TRegularFile file;
  ASSERT_TRUE(file.Open(dir.Write("rows.dat", bytes)));
  TLineSource source(file.Fd(), 0, file.Size());
  source.SetMaxLine(1000);
  EXPECT_EQ(Lines(source), expected);
}

TEST(LineSource, AHoleIsOneBlankLineOfNothing) {
  TempDir dir;
  const std::string path = dir.File("sparse.dat");
  { std::ofstream(path, std::ios::binary) << "1,2\n"; }
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 36), 0);  // 64 GB, nearly all of it a hole
  { std::ofstream(path, std::ios::binary | std::ios::app) << "\n3,4\n"; }
  TRegularFile file;
  ASSERT_TRUE(file.Open(path));
  TLineSource source(file.Fd(), 0, file.Size());
  source.SetMaxLine(1 << 16);
  const std::vector<Line> lines = Lines(source);
  // Three lines: the first row, the hole ended by its LF, and the last row.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (Line{"1,2", false}));
  EXPECT_EQ(lines[1].text.find_first_not_of('\0'), std::string::npos);  // blank, however told
  EXPECT_EQ(lines[2], (Line{"3,4", false}));
}
