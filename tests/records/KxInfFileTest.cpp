/*
 * Tests for TKxInfFileW, a store of INF-style sections with key lines and free lines, loaded from
 * a file or from SetStrings and written back by UpdateFile. The tests cover case-insensitive
 * look-up, typed reads, writes that replace or append, deletions, text encodings, refused or
 * unreadable files, renaming, and round trips of random and real files. The InfFileTest fixture
 * gives each test its own TempDir. It writes the raw bytes there and reads files back, and Image
 * captures the store's lines through GetStrings, so two stores can be compared line by line.
 */
#include "records/KxInfFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "common/TempDir.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/StepCounts.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

using Lines = std::vector<std::string>;

// Lines before the first header ("Orphan=1" and the leading comment) belong to no section. Blank
// lines and comments inside a section are dropped, but the free line stays. The second header
// spells the same section in lower case, so it tests which section a look-up takes.
const char kSampleText[] =
    "; written by hand\r\n"
    "Orphan=1\r\n"
    "[ KX Sample ]\r\n"
    "  ChID = 3  \r\n"
    "Hex=0x1F\r\n"
    "Bare=0x\r\n"
    "Mul=1,5\r\n"
    "Neg=-12.5\r\n"
    "free line here\r\n"
    "; comment inside\r\n"
    "\r\n"
    "[kx sample]\r\n"
    "ChID=99\r\n"
    "[Other]\r\n"
    "Max=1\r\n";

// Write returns the full path, which the tests pass straight to the store or to another read.
class InfFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes, const std::string& name = "rec.inf") {
    return dir_.Write(name, bytes);
  }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
  }
  // GetStrings gives the lines as the store holds them; the round-trip tests compare these lists
  // rather than file bytes.
  static Lines Image(const TKxInfFileW& inf) {
    Lines l;
    inf.GetStrings(l);
    return l;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(InfFileTest, ParsesSectionsKeysAndFreeLines) {
  TKxInfFileW inf(Write(kSampleText));
  // "3" and not "99": the first section that matches the name without case wins, and the value is
  // trimmed of the blanks around it.
  EXPECT_EQ(inf.ReadString("KX Sample", "chid", "none"), "3");
  EXPECT_EQ(inf.ReadString("kx SAMPLE", "Missing", "none"), "none");
  EXPECT_EQ(inf.ReadString("Nowhere", "ChID", "none"), "none");

  Lines sections;
  inf.ReadSections(sections);
  // Each header is listed in its own spelling, trimmed of its inner blanks, with duplicates kept
  // in file order.
  EXPECT_EQ(sections, (Lines{"KX Sample", "kx sample", "Other"}));

  Lines names, values;
  inf.ReadSection("kx sample", names);
  // A free line shows as an empty name here but as its whole text in ReadSectionValues; the later
  // "[kx sample]" adds nothing, because only the first matching section is read.
  EXPECT_EQ(names, (Lines{"ChID", "Hex", "Bare", "Mul", "Neg", ""}));
  inf.ReadSectionValues("KX SAMPLE", values);
  EXPECT_EQ(values,
            (Lines{"ChID=3", "Hex=0x1F", "Bare=0x", "Mul=1,5", "Neg=-12.5", "free line here"}));
}

TEST_F(InfFileTest, TypedReads) {
  TKxInfFileW inf(
      Write("[S]\nChID=3\nHex=0x1F\nBare=0x\nAll=0xFFFFFFFF\nTooBig=0x100000000\nBadHex=0x1G\n"
            "Mixed=12abc\nPlus=+7\nOver=2147483648\nMul=1,5\nNeg=-12.5\nExp=1e3\nTwo=2\nZero=0\n"
            "Yes=yes\nEmpty=\n"));
  struct Case {
    const char* Key;
    int32_t Expected;
  };
  // Decimal with a sign and 0x hex of up to 32 bits are accepted, and 0xFFFFFFFF wraps to -1.
  // Trailing bytes, an empty hex, overflow (2147483648 is one past INT32_MAX), an empty value or a
  // missing key each give the default -7.
  for (const Case& c : {Case{"ChID", 3}, Case{"Hex", 31}, Case{"Bare", -7}, Case{"All", -1},
                        Case{"TooBig", -7}, Case{"BadHex", -7}, Case{"Mixed", -7}, Case{"Plus", 7},
                        Case{"Over", -7}, Case{"Empty", -7}, Case{"Missing", -7}}) {
    EXPECT_EQ(inf.ReadInteger("S", c.Key, -7), c.Expected) << c.Key;
  }
  // Only "." marks a fraction: "1,5" is not a number and gives the default, while an exponent is
  // accepted.
  EXPECT_EQ(inf.ReadFloat("S", "Mul", 9.5), 9.5);
  EXPECT_EQ(inf.ReadFloat("S", "Neg", 9.5), -12.5);
  EXPECT_EQ(inf.ReadFloat("S", "Exp", 9.5), 1000.0);
  EXPECT_EQ(inf.ReadFloat("S", "Empty", 9.5), 9.5);
  // A nonzero integer is true; "yes" is not a number, so each call returns its own default.
  EXPECT_TRUE(inf.ReadBool("S", "Two", false));
  EXPECT_FALSE(inf.ReadBool("S", "Zero", true));
  EXPECT_TRUE(inf.ReadBool("S", "Yes", true));
  EXPECT_FALSE(inf.ReadBool("S", "Yes", false));
}

TEST_F(InfFileTest, WritesReplaceInPlaceAndAppend) {
  TKxInfFileW inf(Write(kSampleText));
  inf.WriteString("Other", "Max", "5");
  // The key is found without case and its line is replaced with the new spelling, which is why the
  // section reads back "MAX=6". "Min" is new and is appended at the end of its section.
  inf.WriteString("other", "MAX", "6");
  inf.WriteString("Other", "Min", "-1");
  inf.WriteInteger("KX Sample", "Hex", 42);
  inf.WriteFloat("New", "Mul", 0.1);
  inf.WriteFloat("New", "Big", 1e20);
  Lines values;
  inf.ReadSectionValues("Other", values);
  EXPECT_EQ(values, (Lines{"MAX=6", "Min=-1"}));
  EXPECT_EQ(inf.ReadInteger("kx sample", "hex", 0), 42);
  inf.ReadSectionValues("New", values);
  // Floats are written in their shortest form, with a capital E for an exponent.
  EXPECT_EQ(values, (Lines{"Mul=0.1", "Big=1E20"}));
  Lines sections;
  inf.ReadSections(sections);
  EXPECT_EQ(sections.back(), "New");
}

// Only the first matching key line and the first matching section go. So "k" then reads "2", and
// after the erase the later "[a]" section answers with "3". Absent keys and sections change
// nothing.
TEST_F(InfFileTest, DeleteKeyAndEraseSectionTakeTheFirstMatch) {
  TKxInfFileW inf(Write("[A]\nk=1\nk=2\n[B]\nx=1\n[a]\nk=3\n"));
  inf.DeleteKey("a", "K");
  EXPECT_EQ(inf.ReadString("A", "k", ""), "2");
  inf.DeleteKey("A", "absent");
  inf.EraseSection("A");
  EXPECT_EQ(inf.ReadString("A", "k", ""), "3");
  inf.EraseSection("Nowhere");
  Lines sections;
  inf.ReadSections(sections);
  EXPECT_EQ(sections, (Lines{"B", "a"}));
}

TEST_F(InfFileTest, NarrowAndWideSectionsFindTheFirstLineOfAName) {
  // A section of a few keys is searched line by line, a wider one through an index of its
  // keys; either way a read gives the first line of that name, through writes that respell a
  // key, deletions that take a section back below the width where the index starts, and
  // names that are there twice. The model is the list of lines, searched from the top.
  using Line = std::pair<std::string, std::string>;
  auto fold = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // The run is repeated for each width, and each run's random stream is seeded from that width, so
  // a failure repeats exactly.
  for (int width : {3, 24, 25, 26, 200}) {
    SCOPED_TRACE(width);
    std::vector<Line> model;
    Lines image = {"[S]"};
    for (int n = 0; n < width; ++n) {
      model.push_back({"k" + std::to_string(n), std::to_string(n)});
      // Every seventh key from n=3 gets a second line spelled with a capital, for example k3=3
      // then K3=again. The store therefore holds duplicates from the start, and the first line
      // must win.
      if (n % 7 == 3) model.push_back({"K" + std::to_string(n), "again"});
    }
    for (const Line& l : model) image.push_back(l.first + "=" + l.second);
    TKxInfFileW inf{std::string()};
    inf.SetStrings(image);
    auto first = [&](const std::string& name) {
      return std::find_if(model.begin(), model.end(),
                          [&](const Line& l) { return fold(l.first) == fold(name); });
    };
    std::mt19937 rng(static_cast<unsigned>(width));
    // Four names beyond the keys written at first, so some reads and deletes start on keys that
    // are absent.
    const int names = width + 4;
    int wrong = 0;
    for (int step = 0; step < 3000; ++step) {
      std::string name = "k" + std::to_string(rng() % names);
      if (rng() % 2) name[0] = 'K';
      const unsigned op = rng() % 3;
      if (op == 0) {
        const std::string value = "v" + std::to_string(step);
        // The section is named "s" here and "S" elsewhere, which also checks section look-up
        // without case; the model mirrors the store by replacing the first matching line, name and
        // value.
        inf.WriteString("s", name, value);
        const auto at = first(name);
        if (at != model.end())
          *at = {name, value};
        else
          model.push_back({name, value});
      } else if (op == 1 && rng() % 3 == 0) {
        inf.DeleteKey("S", name);
        const auto at = first(name);
        if (at != model.end()) model.erase(at);
      }
      for (int n = 0; n < names; ++n) {
        const std::string asked = (n % 2 ? "K" : "k") + std::to_string(n);
        const auto at = first(asked);
        // Mismatches are counted rather than reported one by one, which keeps the output short
        // over 3000 steps times every name.
        wrong += inf.ReadString("S", asked, "-") != (at != model.end() ? at->second : "-");
      }
    }
    EXPECT_EQ(wrong, 0);
    Lines values;
    inf.ReadSectionValues("S", values);
    // The line count must match too, so writes may never duplicate a line and deletes may never
    // take more than one.
    EXPECT_EQ(values.size(), model.size());
  }
}

TEST_F(InfFileTest, AWideSectionComparesNoNameWithEveryOther) {
  // Twenty thousand keys written into one section and read back: a look-up compares a few
  // names at most, not every key written before it.
  constexpr int kKeys = 20000;
  TKxInfFileW inf{std::string()};
  const uint64_t before = StepCount(TStep::NameCompare);
  for (int n = 0; n < kKeys; ++n) inf.WriteInteger("Wide", "Key" + std::to_string(n), n);
  int wrong = 0;
  for (int n = 0; n < kKeys; ++n)
    wrong += inf.ReadInteger("wide", "KEY" + std::to_string(n), -1) != n;
  EXPECT_EQ(wrong, 0);
  // StepCount is a global counter, so only the difference is checked. Forty thousand writes and
  // reads may make under 80000 comparisons in all, while a line-by-line search would need about
  // kKeys squared over two for the writes alone.
  EXPECT_LT(StepCount(TStep::NameCompare) - before, 4u * kKeys);
}

// The written file starts with a UTF-8 byte order mark and uses CR LF. Lines before the first
// section and comments are not written back, and each section ends with an empty line.
TEST_F(InfFileTest, UpdateFileWritesUtf8WithMarkAndAnEmptyLineAfterEverySection) {
  const std::string path = Write(kSampleText);
  TKxInfFileW inf(path);
  inf.EraseSection("kx sample");  // the first of the two
  inf.UpdateFile();
  EXPECT_EQ(Read(path),
            "\xEF\xBB\xBF"
            "[kx sample]\r\nChID=99\r\n\r\n"
            "[Other]\r\nMax=1\r\n\r\n");
}

TEST_F(InfFileTest, KeepsNonAsciiTextInEveryEncoding) {
  // "Áramváltó" with "Mérés" as the section: UTF-8 inside the program.
  const std::string name = "\xC3\x81ramv\xC3\xA1lt\xC3\xB3";
  const std::string text = "[M\xC3\xA9r\xC3\xA9s]\r\nNev=" + name + "\r\n";
  // No encoding is passed to the store: each of these must be recognised from the bytes alone.
  for (auto enc : {TTextEncoding::Utf8, TTextEncoding::Utf8Bom, TTextEncoding::Utf16Le,
                   TTextEncoding::Utf16Be, TTextEncoding::Legacy}) {
    std::string bytes;
    ASSERT_TRUE(EncodeTextFile(text, enc, bytes));
    TKxInfFileW inf(Write(bytes));
    EXPECT_EQ(inf.ReadString("M\xC3\x89R\xC3\x89S", "nev", ""), name)
        << static_cast<int>(enc);  // found through the capital letters
  }
  // The legacy code page is the recorders' 8-bit one: 0xC1 is "Á".
  TKxInfFileW legacy(Write("[S]\nNev=\xC1ram\n"));
  // The 8-bit byte is converted to its two-byte UTF-8 form on load.
  EXPECT_EQ(legacy.ReadString("S", "Nev", ""), "\xC3\x81ram");
}

// A missing file loads as an empty store without throwing, but a store with no name cannot be
// written.
TEST_F(InfFileTest, MissingOrUnnamedFileGivesAnEmptyStore) {
  TKxInfFileW missing(dir_.File("absent.inf"));
  EXPECT_TRUE(Image(missing).empty());
  EXPECT_EQ(missing.ReadInteger("S", "k", 5), 5);
  TKxInfFileW unnamed("");
  EXPECT_TRUE(Image(unnamed).empty());
  EXPECT_THROW(unnamed.UpdateFile(), ExceptionW);
}

// The file is one byte past the limit, and the size is checked when the store is built, before
// anything is parsed.
TEST_F(InfFileTest, OversizedFileThrowsAtCreation) {
  const std::string big = Write("[S]\n", "huge.inf");
  std::filesystem::resize_file(big, TKxInfFileW::kMaxFileSize + 1);
  EXPECT_THROW(TKxInfFileW{big}, ExceptionW);
}

TEST_F(InfFileTest, UnreadableFileThrowsAtCreation) {
  // Root can read a file of mode 0, so this case is skipped rather than counted as failed.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string locked = Write("[S]\nk=1\n", "locked.inf");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  EXPECT_THROW(TKxInfFileW{locked}, ExceptionW);
}

TEST_F(InfFileTest, FailedUpdateThrowsAndLeavesNoFile) {
  TKxInfFileW inf(dir_.File("no-such-folder/rec.inf"));
  inf.WriteString("S", "k", "1");
  try {
    inf.UpdateFile();
    FAIL() << "UpdateFile reported success";
  } catch (const ExceptionW& e) {
    // The message names the path that failed, so the user can see which file was not written.
    EXPECT_NE(e.MessageW().find("no-such-folder/rec.inf"), std::string::npos);
  }

  // A folder where the file should be: the write fails and the folder stays.
  const std::string folder = dir_.File("taken.inf");
  std::filesystem::create_directory(folder);
  TKxInfFileW onFolder("");
  // With false the store keeps its empty contents and does not read the folder, so only UpdateFile
  // meets it.
  onFolder.Rename(folder, false);
  onFolder.WriteString("S", "k", "1");
  EXPECT_THROW(onFolder.UpdateFile(), ExceptionW);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(InfFileTest, OnlyRegularFilesAreRead) {
  // A folder, a FIFO (which must not make the load wait for a writer) and a device in the
  // side file's place are refused with what they are; the store stays empty.
  const std::string folder = dir_.File("folder.inf");
  std::filesystem::create_directory(folder);
  const std::string fifo = dir_.File("fifo.inf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = dir_.File("device.inf");
  std::filesystem::create_symlink("/dev/zero", device);
  struct Case {
    std::string path, kind;
  };
  for (const Case& c :
       {Case{folder, "It is a directory."}, Case{fifo, "It is a FIFO (named pipe)."},
        Case{device, "It is a character device."}}) {
    try {
      TKxInfFileW inf(c.path);
      ADD_FAILURE() << c.path << " was read";
    } catch (const ExceptionW& e) {
      EXPECT_EQ(e.MessageW(), c.path + " is not a regular file.\n" + c.kind);
    }
  }
}

// A rename with false carries the loaded contents to the new name and leaves the old file
// untouched. A rename with true drops them and loads the named file instead.
TEST_F(InfFileTest, RenameCarriesTheContentsOrReloads) {
  const std::string oldPath = Write("[S]\nk=old\n", "old.inf");
  const std::string other = Write("[T]\nk=other\n", "other.inf");
  const std::string newPath = dir_.File("new.inf");

  TKxInfFileW inf(oldPath);
  inf.Rename(newPath, false);
  inf.WriteString("S", "added", "1");
  inf.UpdateFile();
  EXPECT_EQ(Read(oldPath), "[S]\nk=old\n");
  TKxInfFileW copy(newPath);
  EXPECT_EQ(copy.ReadString("S", "k", ""), "old");
  EXPECT_EQ(copy.ReadString("S", "added", ""), "1");

  inf.Rename(other, true);
  EXPECT_EQ(inf.FileName(), other);
  EXPECT_EQ(inf.ReadString("S", "k", "gone"), "gone");
  EXPECT_EQ(inf.ReadString("T", "k", ""), "other");
}

TEST_F(InfFileTest, SetStringsParsesLikeAFile) {
  TKxInfFileW inf("");
  // One element may hold several lines split at CR LF or LF. The image ends each section with an
  // empty line, as UpdateFile writes it, and the line before the first header and the comment are
  // gone.
  inf.SetStrings({"before=1", "[A]", " x = 1 ", "; gone", "[B]\r\ny=2\nfree", ""});
  EXPECT_EQ(Image(inf), (Lines{"[A]", "x=1", "", "[B]", "y=2", "free", ""}));
  inf.Clear();
  EXPECT_TRUE(Image(inf).empty());
}

TEST_F(InfFileTest, LineBreaksInWrittenTextCannotForgeLines) {
  const std::string path = dir_.File("forge.inf");
  TKxInfFileW inf(path);
  // Each CR and each LF in a value becomes a blank, so "\r\n" gives two blanks and the text can
  // never open a new section.
  inf.WriteString("S", "Name", "x\r\n[Evil]\ny=1");
  inf.UpdateFile();
  TKxInfFileW back(path);
  Lines sections;
  back.ReadSections(sections);
  EXPECT_EQ(sections, Lines{"S"});
  EXPECT_EQ(back.ReadString("S", "Name", ""), "x  [Evil] y=1");
}

TEST_F(InfFileTest, HostileBytesNeverBreakTheStore) {
  // No final line break, a UTF-16 file of odd length with a lone surrogate, a long line.
  TKxInfFileW noBreak(Write("[S]\nk=v", "a.inf"));
  EXPECT_EQ(noBreak.ReadString("S", "k", ""), "v");

  std::string utf16;
  ASSERT_TRUE(EncodeTextFile("[S]\r\nk=v\r\nbad=", TTextEncoding::Utf16Le, utf16));
  // A lone high surrogate in little-endian order followed by one stray byte, so the length is odd.
  // The bad value must read as U+FFFD, the replacement character, while the keys before it stay
  // intact.
  utf16 += std::string("\x00\xD8", 2) + "A";  // lone high surrogate, then an odd byte
  TKxInfFileW odd(Write(utf16, "b.inf"));
  EXPECT_EQ(odd.ReadString("S", "k", ""), "v");
  EXPECT_EQ(odd.ReadString("S", "bad", ""), "\xEF\xBF\xBD");

  const std::string longValue(1 << 20, 'x');
  // A line of 1 MiB is kept whole, not cut.
  TKxInfFileW longLine(Write("[S]\nk=" + longValue + "\n", "c.inf"));
  EXPECT_EQ(longLine.ReadString("S", "k", ""), longValue);

  // Whatever the bytes, the written image reads back as itself.
  std::mt19937 rng(1);
  // The length is given so the NUL inside the literal is kept, making 17 characters. In addition,
  // one byte in three is drawn at random outside this set.
  const std::string alphabet = std::string("[]=; \r\n\t\0\xFF\xFE\xC3\x81", 13) + "abAB";
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const size_t size = rng() % 400;
    for (size_t i = 0; i < size; ++i)
      bytes += (rng() % 3 == 0) ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    const std::string path = Write(bytes, "fuzz.inf");
    TKxInfFileW inf(path);
    const Lines image = Image(inf);
    inf.UpdateFile();
    TKxInfFileW back(path);
    // Whatever was loaded, writing it and loading it again must give the same image, so UpdateFile
    // followed by a load changes nothing further.
    ASSERT_EQ(Image(back), image) << round;
  }
}

namespace {

// The recorders' own INF files: every line of every section survives a load, a change and a
// write. A file's lines are compared in its own encoding, so nothing is lost in conversion.
struct TSampleInf {
  // Relative to TAVLON_TEST_DATA.
  const char* Path;
  // The encoding the sample is compared in, after the written UTF-8 text is converted back.
  TTextEncoding Encoding;
  TCodePage Page = TCodePage::Utf8;  // the code page of a legacy file
};

// The lines of the sections, each trimmed and with blanks around its first "=" removed (the
// store keeps names and values trimmed; real files have "Channel_Ratio_Primary =2000").
Lines SignificantLines(std::string_view bytes) {
  Lines lines;
  bool inSection = false;
  for (std::string_view line : SplitLines(bytes)) {
    std::string t = Trim(line);
    // Blank lines and comments are skipped. Lines before the first header are read but not kept,
    // because inSection is still false.
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') inSection = true;
    const size_t eq = t.find('=');
    // Header lines are kept trimmed but otherwise as they are, even if they hold an "=".
    if (t.front() != '[' && eq != std::string::npos)
      t = Trim(t.substr(0, eq)) + "=" + Trim(t.substr(eq + 1));
    if (inSection) lines.push_back(t);
  }
  return lines;
}

}  // namespace

TEST_F(InfFileTest, RealRecorderInfFilesSurviveChangeAndUpdate) {
  const TSampleInf samples[] = {
      {"samples/diamondrod__q_comtrade/tests/test.inf", TTextEncoding::Utf8},
      {"samples/diamondrod__q_comtrade/files/sample.inf", TTextEncoding::Utf8},
      {"samples/zhangsonggui__comtrade-io/tests/data/binary_inf.inf", TTextEncoding::Legacy,
       TCodePage::Gb18030},
  };
  for (const TSampleInf& sample : samples) {
    SCOPED_TRACE(sample.Path);
    std::string original;
    ASSERT_TRUE(ReadWholeFile(std::string(TAVLON_TEST_DATA) + "/" + sample.Path, original));
    const std::string path = Write(original, "sample.inf");

    TKxInfFileW inf(path);
    Lines sections;
    inf.ReadSections(sections);
    ASSERT_FALSE(sections.empty());
    inf.WriteString("Tavlon Format", "ZoomIx", "3");
    inf.UpdateFile();

    std::string written = Read(path);
    ASSERT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    // Drop the added section, then bring the text back to the sample's own encoding.
    const size_t added = written.find("[Tavlon Format]");
    ASSERT_NE(added, std::string::npos);
    std::string back;
    // The substring starts at 3 to skip the byte order mark that UpdateFile writes.
    ASSERT_TRUE(EncodeTextFile(written.substr(3, added - 3), sample.Encoding, back, sample.Page));
    EXPECT_EQ(SignificantLines(back), SignificantLines(original));

    TKxInfFileW reloaded(path);
    EXPECT_EQ(reloaded.ReadString("tavlon format", "zoomix", ""), "3");
    Lines again;
    reloaded.ReadSections(again);
    sections.push_back("Tavlon Format");
    // Section order survives the write, with the added section last.
    EXPECT_EQ(again, sections);
  }
}
