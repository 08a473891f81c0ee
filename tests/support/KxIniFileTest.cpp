/*
 * Checks an INI file reader and writer and a read-only index built from one file. A missing file
 * is created as empty UTF-16, and writes leave the rest of the file where it stands. Reading rules
 * are covered: quotes, names matched regardless of case, the first copy of a key winning, numbers,
 * and floats and dates that follow the locale settings. Other tests cover hex byte streams,
 * erasing, keeping the file's encoding, error reporting, links, concurrent writers and the index
 * matching the file. Each test works in its own temporary folder from the fixture.
 */
#include "support/KxIniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/TempDir.h"
#include "support/FileNames.h"
#include "support/FormatSettings.h"
#include "support/StepCounts.h"
#include "support/TextFileCodec.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

using Lines = std::vector<std::string>;

class IniFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes, const std::string& name = "test.ini") {
    return dir_.Write(name, bytes);
  }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
  }
  // The test at 399 compares a whole file against this result, so the encoder's output includes
  // the same FF FE mark that a newly created file holds.
  static std::string Utf16(const std::string& utf8) {
    std::string bytes;
    EXPECT_TRUE(EncodeTextFile(utf8, TTextEncoding::Utf16Le, bytes));
    return bytes;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(IniFileTest, MissingFileIsCreatedAsEmptyUtf16) {
  const std::string path = dir_.File("Tavlon.ini");
  TKxIniFile ini(path);
  // Construction alone creates the missing file, holding only the little-endian UTF-16 byte order
  // mark.
  EXPECT_EQ(Read(path), "\xFF\xFE");
  EXPECT_EQ(ini.ReadString("DefSettings", "BackColor", "clWhite"), "clWhite");
  EXPECT_EQ(ini.ReadInteger("DefSettings", "DefAnalogHigh", 100), 100);

  ini.WriteString("Unit", "OldUnit1", "kV");
  ini.WriteInteger("Unit", "Count", 1);
  // Writes keep the file in UTF-16 and end each line with CRLF.
  EXPECT_EQ(Read(path), Utf16("[Unit]\r\nOldUnit1=kV\r\nCount=1\r\n"));
  EXPECT_EQ(ini.ReadString("unit", "oldunit1", ""), "kV");
}

TEST_F(IniFileTest, ExistingFileIsNotTouchedByCreation) {
  const std::string path = Write("[S]\nk=1\n");
  TKxIniFileW ini(path);
  // An existing file is not rewritten by construction, so its LF line ends survive.
  EXPECT_EQ(Read(path), "[S]\nk=1\n");
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);
}

TEST_F(IniFileTest, WritesKeepEverythingElseWhereItStands) {
  const std::string path = Write(
      "; settings\n"
      "[A]\n"
      "x=1\n"
      "; note\n"
      "  Y = 2 \n"
      "\n"
      "[B]\n"
      "z=3\n");
  TKxIniFileW ini(path);
  // The key is found regardless of case. Its line is rewritten as "Y=5", keeping the stored
  // spelling but dropping the blanks around the name and value.
  ini.WriteString("a", "y", "5");    // replaced in place, keeping its spelling
  // A new key goes after the section's last key line, ahead of the blank line that separates [B].
  ini.WriteString("A", "new", "7");  // after the section's last line, before the blank one
  // A new section is appended at the end after a blank line.
  ini.WriteString("C", "k", "v");    // a new section at the end
  EXPECT_EQ(Read(path),
            "; settings\n"
            "[A]\n"
            "x=1\n"
            "; note\n"
            "Y=5\n"
            "new=7\n"
            "\n"
            "[B]\n"
            "z=3\n"
            "\n"
            "[C]\n"
            "k=v\n");
}

TEST_F(IniFileTest, ReadsValuesAsTheClassicFormatDoes) {
  // Each case pins one rule. Quotes of either kind around the whole value are removed, keeping
  // inner blanks, and an unmatched quote stays. Lines starting with ';' and lines without '=' are
  // not keys. Keys before the first header belong to no section. Names and values are trimmed.
  TKxIniFileW ini(
      Write("top=before any section\n"
            "[S]\n"
            "quoted=\"  a b  \"\n"
            "single='x'\n"
            "half=\"x\n"
            ";comment=1\n"
            "free line\n"
            "k = spaced value \n"
            "[s]\n"
            "k=shadowed\n"
            "later=2\n"));
  EXPECT_EQ(ini.ReadString("S", "quoted", ""), "  a b  ");
  EXPECT_EQ(ini.ReadString("S", "single", ""), "x");
  EXPECT_EQ(ini.ReadString("S", "half", ""), "\"x");
  EXPECT_EQ(ini.ReadString("S", ";comment", "none"), "none");
  EXPECT_EQ(ini.ReadString("S", "top", "none"), "none");
  // Both [S] and [s] hold k. The first copy wins, while "later" is still found in the second copy
  // of the section.
  EXPECT_EQ(ini.ReadString("S", "K", ""), "spaced value");
  EXPECT_EQ(ini.ReadString("S", "later", ""), "2");

  Lines keys, sections, values;
  // Sections whose names differ only in case are listed as one. Each key appears once, in the
  // order first seen.
  ini.ReadSection("s", keys);
  EXPECT_EQ(keys, (Lines{"quoted", "single", "half", "k", "later"}));
  ini.ReadSections(sections);
  // The header spelling seen first is kept.
  EXPECT_EQ(sections, Lines{"S"});
  ini.ReadSectionValues("S", values);
  EXPECT_EQ(values.back(), "later=2");
  EXPECT_TRUE(ini.ValueExists("S", "LATER"));
  EXPECT_FALSE(ini.ValueExists("S", "free line"));
}

TEST_F(IniFileTest, TypedValues) {
  TKxIniFileW ini(
      Write("[S]\nhex=0x1F\ndollar=$1F\nmixed=12abc\nneg=-5\nall=$FFFFFFFF\nbig=99999999999\n"
            "two=2\nzero=0\nyes=yes\nhigh=250\n"));
  struct Case {
    const char* Key;
    int32_t Expected;
  };
  // The 0x and $ prefixes mean hex, so 0x1F is 31. Text with trailing junk ("12abc") returns the
  // default rather than a partial number. $FFFFFFFF wraps to -1 as a 32-bit value, and 99999999999
  // does not fit, so it returns the default.
  for (const Case& c : {Case{"hex", 31}, Case{"dollar", 31}, Case{"mixed", -9}, Case{"neg", -5},
                        Case{"all", -1}, Case{"big", -9}, Case{"missing", -9}}) {
    EXPECT_EQ(ini.ReadInteger("S", c.Key, -9), c.Expected) << c.Key;
  }
  // Any nonzero number reads as true and zero as false, while non-numeric text like "yes" returns
  // whichever default is passed.
  EXPECT_TRUE(ini.ReadBool("S", "two", false));
  EXPECT_FALSE(ini.ReadBool("S", "zero", true));
  EXPECT_TRUE(ini.ReadBool("S", "yes", true));
  EXPECT_FALSE(ini.ReadBool("S", "yes", false));

  // The read value is clamped into range, so 250 becomes 100. A default below the range is clamped
  // too, so -5 becomes 0. When min exceeds max, max wins.
  EXPECT_EQ(ini.ReadInterval("S", "high", 50, 0, 100), 100);
  EXPECT_EQ(ini.ReadInterval("S", "missing", -5, 0, 100), 0);
  EXPECT_EQ(ini.ReadInterval("S", "high", 50, 300, 100), 100);  // min above max: max

  // Booleans are written as "1" and "0", not as words.
  ini.WriteBool("S", "flag", true);
  ini.WriteBool("S", "off", false);
  EXPECT_EQ(ini.ReadString("S", "flag", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "off", ""), "0");
}

TEST_F(IniFileTest, FloatsFollowTheLocale) {
  TFormatSettings saved = FormatSettings();
  // The global settings are saved first and restored afterwards, so other tests see the usual
  // separator.
  FormatSettings().DecimalSeparator = ',';
  TKxIniFileW ini(Write("[S]\ncomma=0,25\npoint=0.25\nempty=\n"));
  EXPECT_EQ(ini.ReadFloat("S", "comma", 9), 0.25);
  // With ',' as the separator, "0.25" is not a number and the default 9 comes back. After the
  // settings are restored, the same text reads as 0.25.
  EXPECT_EQ(ini.ReadFloat("S", "point", 9), 9);
  EXPECT_EQ(ini.ReadFloat("S", "empty", 9), 9);
  ini.WriteFloat("S", "out", 1.5);
  EXPECT_EQ(ini.ReadString("S", "out", ""), "1,5");
  FormatSettings() = saved;
  EXPECT_EQ(ini.ReadFloat("S", "point", 9), 0.25);
}

TEST_F(IniFileTest, DatesAndTimesFollowTheLocale) {
  TFormatSettings saved = FormatSettings();
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '.';
  FormatSettings().LongTimeFormat = "hh:nn:ss";
  FormatSettings().TimeSeparator = ':';
  const TDateTime day = 45366;  // 2024-03-15
  // Worked value: 13:45:30 is 49530 seconds, so the time is 49530/86400, about 0.5733 of a day.
  const TDateTime time = (13 * 3600 + 45 * 60 + 30) / 86400.0;
  TKxIniFileW ini(Write("[S]\nbad=31.02.2024\n"));
  ini.WriteDate("S", "date", day);
  ini.WriteTime("S", "time", time);
  ini.WriteDateTime("S", "both", day + time);
  // Dates use the short date format with '.' in place of each '/'. Times use the long time format,
  // and a date-time joins the two with one blank.
  EXPECT_EQ(ini.ReadString("S", "date", ""), "15.03.2024");
  EXPECT_EQ(ini.ReadString("S", "time", ""), "13:45:30");
  EXPECT_EQ(ini.ReadString("S", "both", ""), "15.03.2024 13:45:30");
  EXPECT_EQ(ini.ReadDate("S", "date", -1), day);
  EXPECT_NEAR(ini.ReadTime("S", "time", -1), time, 1e-9);
  EXPECT_NEAR(ini.ReadDateTime("S", "both", -1), day + time, 1e-9);
  // An impossible day ("31.02.2024") gives the default, and so does reading a date's text as a
  // time.
  EXPECT_EQ(ini.ReadDate("S", "bad", -1), -1);
  EXPECT_EQ(ini.ReadTime("S", "date", -1), -1);
  EXPECT_EQ(ini.ReadDateTime("S", "missing", -1), -1);
  FormatSettings() = saved;
}

TEST_F(IniFileTest, BinaryStreams) {
  TKxIniFileW ini(Write("[S]\nodd=0A1\nbad=0AZZ10\n"));
  TByteStream out;
  out.Bytes = {0xEE, 0x00, 0xAB, 0x10};
  out.Position = 1;
  // Only the bytes from Position to the end are written, as upper-case hex pairs. With Position 1,
  // {EE,00,AB,10} becomes "00AB10".
  ini.WriteBinaryStream("S", "data", out);
  EXPECT_EQ(ini.ReadString("S", "data", ""), "00AB10");

  TByteStream in;
  in.Bytes = {1, 2, 3, 4, 5, 6};
  in.Position = 4;
  // Decoded bytes are written at Position, overwriting and then growing the stream. Bytes 5 and 6
  // become 00 and AB, and 10 is appended, giving seven bytes. The count 3 is returned, and
  // Position stays at 4.
  EXPECT_EQ(ini.ReadBinaryStream("S", "data", in), 3);
  EXPECT_EQ(in.Bytes, (std::vector<uint8_t>{1, 2, 3, 4, 0x00, 0xAB, 0x10}));
  EXPECT_EQ(in.Position, 4u);

  TByteStream partial;
  // "0A1" has an odd trailing digit, which is dropped, so one byte is read. "0AZZ10" stops at the
  // first pair that is not hex, so "10" is never read. Both reads write 0x0A at position 0,
  // leaving one byte.
  EXPECT_EQ(ini.ReadBinaryStream("S", "odd", partial), 1);
  EXPECT_EQ(ini.ReadBinaryStream("S", "bad", partial), 1);  // stops at "ZZ"
  EXPECT_EQ(partial.Bytes, std::vector<uint8_t>{0x0A});
  EXPECT_EQ(ini.ReadBinaryStream("S", "missing", partial), 0);
}

TEST_F(IniFileTest, EraseSectionKeysKeepsTheHeader) {
  const std::string path = Write("[A]\nk1=1\nk2=2\nk3=3\n\n[B]\nx=1\n");
  TKxIniFileW ini(path);
  ASSERT_TRUE(ini.SectionExists("A"));
  // Keys are removed but the header stays. A section with no keys then reports as not existing.
  ini.EraseSectionKeys("a");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(Read(path), "[A]\n\n[B]\nx=1\n");

  // Erasing a whole section removes its header and keys, but the blank line before it stays.
  ini.EraseSection("b");
  EXPECT_EQ(Read(path), "[A]\n\n");
  ini.DeleteKey("Nowhere", "k");  // nothing to do, nothing reported
}

TEST_F(IniFileTest, EraseSectionKeysLeavesWhatDeletingEachKeyLeaves) {
  // Comments and free lines stay, every copy of each key goes in every section of the name.
  const std::string path = Write("[A]\nk=1\n;note\nfree line\nk=2\nj=3\n[B]\nk=9\n[a]\nk=4\n");
  // In [A], both copies of k and also j go, while the comment and the free line stay. [a] counts
  // as the same section and loses its k, and [B] is untouched.
  TKxIniFileW ini(path);
  ini.EraseSectionKeys("A");
  EXPECT_EQ(Read(path), "[A]\n;note\nfree line\n[B]\nk=9\n[a]\n");
}

TEST_F(IniFileTest, ManySectionsAndKeysAreListedInOnePass) {
  // A hundred thousand sections, and a section of a hundred thousand keys: listing them costs
  // one pass over the file, not one comparison with every name seen before. The bound is
  // generous; comparing every name with every other took minutes.
  std::string text;
  for (int n = 0; n < 100000; ++n)
    text += "[Sec" + std::to_string(n) + "]\nk=" + std::to_string(n) + "\n";
  text += "[Wide]\n";
  for (int n = 0; n < 100000; ++n)
    text += "key" + std::to_string(n) + "=v" + std::to_string(n) + "\n";
  text += "[SEC5]\nk=again\n[wide]\nKEY7=again\n";
  TKxIniFileW ini(Write(text));
  const auto start = std::chrono::steady_clock::now();
  Lines sections, keys, values;
  ini.ReadSections(sections);
  // The later [SEC5] and [wide] merge into their first spellings. That leaves 100000 Sec sections
  // plus Wide.
  ASSERT_EQ(sections.size(), 100001u);
  EXPECT_EQ(sections[5], "Sec5");
  EXPECT_EQ(sections.back(), "Wide");
  ini.ReadSection("WIDE", keys);
  ASSERT_EQ(keys.size(), 100000u);
  EXPECT_EQ(keys[7], "key7");
  ini.ReadSectionValues("wide", values);
  ASSERT_EQ(values.size(), 100000u);
  // KEY7 in [wide] repeats key7 regardless of case, so the first value, v7, is the one listed.
  EXPECT_EQ(values[7], "key7=v7");
  ini.EraseSectionKeys("Wide");
  ini.ReadSection("Wide", keys);
  EXPECT_TRUE(keys.empty());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // A ten-second bound on all listing and erasing shows the work is not quadratic in the number of
  // names.
  EXPECT_LT(took.count(), 10.0);
}

TEST_F(IniFileTest, AnIndexAnswersEveryReadAsTheFileDoes) {
  // The file's own reads are the reference: for every file and every name asked (present,
  // repeated, in other case, with blanks, missing) the index gives the same answer.
  std::string longValue(3000, 'x');
  std::string legacy = "[S]\nk=\xE1rv\xEDz\n";  // Windows-1250 letters
  // The files cover LF and CRLF ends, a header with blanks around its name, an empty section name,
  // an unclosed "[half", UTF-16 with non-ASCII names, a value of 3000 characters, a legacy
  // single-byte file and an empty file.
  const std::vector<std::string> files = {
      "top=before any section\n[S]\nquoted=\"  a b  \"\nsingle='x'\nhalf=\"x\n;comment=1\n"
      "free line\nk = spaced value \n[s]\nk=shadowed\nlater=2\n[Other]\nk=3\n",
      "[S]\r\nhex=0x1F\r\ndollar=$1F\r\nmixed=12abc\r\nneg=-5\r\nyes=yes\r\nempty=\r\n"
      " [ S ] \r\n K =  late \r\n[]\r\nnameless=1\r\n[half\r\nx=1\r\n",
      Utf16("[\xC3\x89S]\r\nk\xC3\xA9y=\xC3\xA1\r\nlong=" + longValue + "\r\n"),
      legacy,
      "",
  };
  const std::vector<std::pair<std::string, std::string>> names = {
      {"S", "quoted"},       {"s", "SINGLE"},    {"S", "half"},    {"S", ";comment"},
      {"S", "top"},          {"S", "k"},         {" S ", " K "},   {"s", "later"},
      {"other", "k"},        {"S", "free line"}, {"S", "hex"},     {"S", "dollar"},
      {"S", "mixed"},        {"S", "neg"},       {"S", "yes"},     {"S", "empty"},
      {"", "nameless"},      {"S", "[half"},     {"half", "x"},    {"\xC3\xA9s", "K\xC3\x89Y"},
      {"\xC3\x89S", "long"}, {"missing", "k"},   {"S", "missing"},
  };
  int n = 0;
  for (const std::string& bytes : files) {
    // n is raised before the reads, so failure messages show the file's number counting from 1.
    const std::string path = Write(bytes, "index" + std::to_string(n++) + ".ini");
    TKxIniFileW file(path);
    const TIniIndex index(path);
    for (const auto& [section, key] : names) {
      EXPECT_EQ(index.ReadString(section, key, "def"), file.ReadString(section, key, "def"))
          << n << " " << section << "/" << key;
      EXPECT_EQ(index.ReadInteger(section, key, -9), file.ReadInteger(section, key, -9))
          << n << " " << section << "/" << key;
      EXPECT_EQ(index.ReadBool(section, key, true), file.ReadBool(section, key, true))
          << n << " " << section << "/" << key;
    }
  }
  // An index over a missing file answers defaults and, unlike TKxIniFileW, does not create the
  // file.
  const TIniIndex missing(dir_.File("no-such.ini"));
  EXPECT_EQ(missing.ReadString("S", "k", "def"), "def");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("no-such.ini")));
}

TEST_F(IniFileTest, AnIndexReadsTheFileOnceForAnyNumberOfKeys) {
  // Ten thousand sections of three keys each, and a wide section in front of them: an index
  // reads the file once and answers all thirty thousand keys from that reading, where every
  // read of the file itself reads it again.
  std::string text = "[Padding]\n";
  // A wide section in front makes every lookup by the file itself scan past 20000 lines first.
  for (int n = 0; n < 20000; ++n) text += "pad" + std::to_string(n) + "=x\n";
  for (int n = 0; n < 10000; ++n) {
    const std::string i = std::to_string(n);
    text += "[Sec" + i + "]\na=" + i + "\nb=b" + i + "\nc=0x" + i + "\n";
  }
  const std::string path = Write(text);
  const uint64_t before = StepCount(TStep::IniFileRead);
  const TIniIndex index(path);
  int wrong = 0;
  for (int n = 0; n < 10000; ++n) {
    const std::string section = "SEC" + std::to_string(n);
    wrong += index.ReadInteger(section, "A", -1) != n;
    wrong += index.ReadString(section, "b", "") != "b" + std::to_string(n);
    // The value "0x" followed by n is read as hex. For example, n = 10 gives "0x10", which is 16,
    // matching stoi("10", nullptr, 16).
    wrong += index.ReadInteger(section, "c", -1) != std::stoi(std::to_string(n), nullptr, 16);
  }
  EXPECT_EQ(wrong, 0);
  // The counter of file reads rises by exactly 1 for building the index and all 30000 lookups.
  EXPECT_EQ(StepCount(TStep::IniFileRead) - before, 1u);

  TKxIniFileW file(path);
  const uint64_t fileBefore = StepCount(TStep::IniFileRead);
  EXPECT_EQ(file.ReadString("Sec7", "b", ""), "b7");
  EXPECT_EQ(file.ReadString("Sec8", "b", ""), "b8");
  // Each read through TKxIniFileW reads the file again: two reads, two steps.
  EXPECT_EQ(StepCount(TStep::IniFileRead) - fileBefore, 2u);
}

TEST_F(IniFileTest, DeleteKeyRemovesEveryCopy) {
  const std::string path = Write("[A]\nk=1\nk=2\n[a]\nk=3\nother=4\n");
  TKxIniFileW ini(path);
  ini.DeleteKey("A", "K");
  EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone");
  // Every copy of the key goes, in both [A] and [a], while both headers and the unrelated key
  // stay.
  EXPECT_EQ(Read(path), "[A]\n[a]\nother=4\n");
}

TEST_F(IniFileTest, LongValuesAreCutTo2047Characters) {
  TKxIniFileW ini(dir_.File("long.ini"));
  std::string value;
  // The value alternates a one-byte 'x' with a two-byte letter, 3000 characters in all.
  for (int i = 0; i < 3000; ++i) value += (i % 2) ? "\xC3\xA9" : "x";  // two-byte letters too
  ini.WriteString("S", "k", value);
  const std::string back = ini.ReadString("S", "k", "");
  std::string expected;
  for (int i = 0; i < 2047; ++i) expected += (i % 2) ? "\xC3\xA9" : "x";
  // The cut counts characters, not bytes. 2047 characters are 1024 'x' and 1023 two-byte letters,
  // which is 3070 bytes.
  EXPECT_EQ(back, expected);
}

TEST_F(IniFileTest, LineBreaksInAValueStayOnItsLine) {
  TKxIniFileW ini(dir_.File("break.ini"));
  ini.WriteString("S", "k", "a\r\n[Evil]\nx=1");
  Lines sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections, Lines{"S"});
  // Each CR and each LF becomes one blank, so "\r\n" turns into two blanks. No [Evil] section
  // appears.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "a  [Evil] x=1");
}

TEST_F(IniFileTest, HandWrittenFilesKeepTheirEncoding) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Value;     // written into [S] v=
    std::string Expected;  // the whole file afterwards
  };
  std::string be;
  ASSERT_TRUE(EncodeTextFile("[S]\r\nk=1\r\nv=\xC3\xA9\r\n", TTextEncoding::Utf16Be, be));
  // Each file keeps its encoding and line ends when a value is added. In a legacy code page the
  // new letter is stored as one byte. A character the code page lacks converts the whole file to
  // UTF-8 with a mark. The big-endian start is the full text minus the "v=é\r\n" line: 5 UTF-16
  // units, so 10 bytes. An empty file becomes little-endian UTF-16 with CRLF.
  const std::vector<Case> cases = {
      {"utf8 with mark", "\xEF\xBB\xBF[S]\nk=1\n", "\xC3\xA9",
       "\xEF\xBB\xBF[S]\nk=1\nv=\xC3\xA9\n"},
      {"utf8", "[S]\nk=\xC3\xA1\n", "\xC3\xA9", "[S]\nk=\xC3\xA1\nv=\xC3\xA9\n"},
      {"ascii", "[S]\r\nk=1\r\n", "\xC3\xA9", "[S]\r\nk=1\r\nv=\xC3\xA9\r\n"},
      {"legacy", "[S]\nk=\xE1\n", "\xC3\xA9", "[S]\nk=\xE1\nv=\xE9\n"},
      // A character the code page lacks: the whole file moves to UTF-8 with a mark.
      {"legacy to utf8", "[S]\nk=\xE1\n", "\xE6\xBC\xA2",
       "\xEF\xBB\xBF[S]\nk=\xC3\xA1\nv=\xE6\xBC\xA2\n"},
      {"utf16 big endian", be.substr(0, be.size() - 10), "\xC3\xA9", be},
      {"empty file", "", "\xC3\xA9", Utf16("[S]\r\nv=\xC3\xA9\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write(c.Bytes, "enc.ini");
    TKxIniFileW ini(path);
    ini.WriteString("S", "v", c.Value);
    EXPECT_EQ(Read(path), c.Expected);
    EXPECT_EQ(ini.ReadString("S", "v", ""), c.Value);
  }
}

TEST_F(IniFileTest, RefusedWritesRaiseTheError) {
  const std::string path = dir_.File("no-such-folder/Tavlon.ini");
  TKxIniFileW ini(path);  // creation fails silently
  EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
  try {
    // A write that cannot reach the file throws EIniFileExceptionW. Its message is "Unable to
    // write to" plus the path, then a line with the system's reason, and what() returns the same
    // text.
    ini.WriteString("S", "k", "1");
    FAIL() << "the write reported success";
  } catch (const EIniFileExceptionW& e) {
    // The cause comes with it.
    EXPECT_EQ(e.MessageW(), "Unable to write to " + path + "\nNo such file or directory");
    EXPECT_STREQ(e.what(), e.MessageW().c_str());
  }
  EXPECT_THROW(ini.WriteInteger("S", "k", 1), EIniFileExceptionW);
  // A failed delete does not throw.
  ini.DeleteKey("S", "k");  // not reported

  // A folder where the file should be.
  const std::string folder = dir_.File("folder.ini");
  std::filesystem::create_directory(folder);
  TKxIniFileW onFolder(folder);
  EXPECT_THROW(onFolder.WriteString("S", "k", "1"), EIniFileExceptionW);

  // A read-only file is refused and stays as it was.
  const std::string locked = Write("[S]\nk=old\n", "locked.ini");
  // The test then checks that the refused write throws with "Permission denied" and leaves the
  // file's bytes unchanged.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  TKxIniFileW readOnly(locked);
  try {
    readOnly.WriteString("S", "k", "new");
    FAIL() << "a read-only file was written";
  } catch (const EIniFileExceptionW& e) {
    EXPECT_EQ(e.MessageW(), "Unable to write to " + locked + "\nPermission denied");
  }
  EXPECT_EQ(Read(locked), "[S]\nk=old\n");
}

TEST_F(IniFileTest, ALegacyFileStaysReadableAfterKeysGo) {
  // Two legacy letters that happen to be the bytes of UTF-8 "é": once the key with the other
  // accented letters is gone, the rest would read as UTF-8 and the name would change.
  const std::string path = Write("[S]\nname=\xC3\xA9\nother=Gy\xF5r n\xE9v\n", "legacy.ini");
  TKxIniFileW ini(path);
  // The file's other bytes make it read as a legacy code page, so the two bytes decode as two
  // letters of two UTF-8 bytes each.
  const std::string name = ini.ReadString("S", "name", "");
  EXPECT_EQ(name.size(), 4u);  // two letters of two bytes each in UTF-8
  EXPECT_NE(name, "\xC3\xA9");
  ini.DeleteKey("S", "other");
  // After a delete and then a write, the name must still read back the same text as at the start.
  EXPECT_EQ(ini.ReadString("S", "name", ""), name);
  ini.WriteString("S", "more", "x");
  EXPECT_EQ(ini.ReadString("S", "name", ""), name);
}

TEST_F(IniFileTest, ALinkIsWrittenThroughToItsFile) {
  const std::string real = Write("[S]\nk=1\n", "real.ini");
  const std::string link = dir_.File("Tavlon.ini");
  std::filesystem::create_symlink(real, link);
  TKxIniFileW ini(link);
  // The write lands in the target file, and the link path is still a link afterwards.
  ini.WriteString("S", "v", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(real), "[S]\nk=1\nv=2\n");
}

TEST_F(IniFileTest, TwoWritersAtOnceKeepEachOthersKeys) {
  // As two programs would: each with its own object, each writing its own keys.
  const std::string path = Write("[S]\n", "shared.ini");
  auto writer = [&](const std::string& prefix) {
    // Each thread has its own object, as separate programs would.
    TKxIniFileW ini(path);
    for (int i = 0; i < 60; ++i) ini.WriteInteger("S", prefix + std::to_string(i), i);
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  TKxIniFileW check(path);
  std::vector<std::string> keys;
  check.ReadSection("S", keys);
  // All 120 keys survive, so neither writer's update dropped the other's keys. The loop after this
  // also requires that no file with ".lock" in its name is left in the folder.
  EXPECT_EQ(keys.size(), 120u);
  // The writers kept out of each other's way without leaving a file of their own behind.
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".lock"), std::string::npos) << e.path();
}
