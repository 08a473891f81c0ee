// The header reader: revisions, tolerances and the messages of bad headers.
#include "records/CfgInfo.h"

#include <gtest/gtest.h>

#include "common/Messages.h"
#include "common/TempDir.h"
#include "records/CfgAdat.h"

using namespace tavlon;
using tavlon::test::FirstLine;
using tavlon::test::SecondLine;
using tavlon::test::TempDir;

namespace {

// A one-analog, one-digital header around the given line 1, dates and tail.
std::string Header(const std::string& line1, const std::string& first, const std::string& trigger,
                   const std::string& tail = "ASCII\n1\n") {
  return line1 + "\n2,1A,1D\n1,U,,,V,1,0,0,-10,10,1,1,P\n1,D,,,0\n50\n1\n1000,3\n" + first + "\n" +
         trigger + "\n" + tail;
}

// Each test treats an empty message from Beolvasas as a successful read; rec stays alive so its
// fields can be checked afterwards.
struct Read {
  std::string message;
  std::unique_ptr<TCfgAdat> rec;
};

// Every call writes rec.cfg in the same directory, so a later call in a test overwrites the file
// read by the earlier one before constructing and reading a fresh record.
Read ReadHeader(const TempDir& dir, const std::string& cfg) {
  Read r;
  r.rec = std::make_unique<TCfgAdat>(dir.Write("rec.cfg", cfg));
  r.message = r.rec->Beolvasas();
  return r;
}

}  // namespace

TEST(CfgInfo, ReadsTheRevisions) {
  TempDir dir;
  Read r91 = ReadHeader(
      dir, Header("ST,DEV", "03/15/02,10:00:00.000", "03/15/02,10:00:00.100", "ASCII\n"));
  ASSERT_EQ(r91.message, "");
  EXPECT_EQ(r91.rec->RevisionClass(), 1991);
  EXPECT_EQ(r91.rec->FREv, 2002);
  EXPECT_EQ(r91.rec->FRHo, 3);
  EXPECT_EQ(r91.rec->FRNap, 15);
  EXPECT_EQ(r91.rec->FRMicroSec, 100000);
  EXPECT_EQ(r91.rec->FAllomasNev, "ST");
  EXPECT_EQ(r91.rec->FDevID, "DEV");

  Read r99 = ReadHeader(
      dir, Header("ST,DEV,1999", "15/03/2002,10:00:00", "15/03/2002,10:00:01", "ASCII\n0.5\n"));
  ASSERT_EQ(r99.message, "");
  EXPECT_EQ(r99.rec->RevisionClass(), 1999);
  EXPECT_DOUBLE_EQ(r99.rec->TimeMult(), 0.5);

  // The 2013 tail adds a time code line and a time quality line after the multiplier; the two
  // blank lines that follow must not change them. FMintaDb is taken from the last field of the
  // rate line "1000,3".
  Read r13 = ReadHeader(dir, Header("ST,DEV,2013", "15/03/2002,10:00:00", "15/03/2002,10:00:01",
                                    "BINARY32\n1\n-5h30,-5h30\n3,0\n\n\n"));
  ASSERT_EQ(r13.message, "");
  EXPECT_EQ(r13.rec->RevisionClass(), 2013);
  EXPECT_EQ(r13.rec->TimeInfo(), "-5h30,-5h30");
  EXPECT_EQ(r13.rec->TimeQuality(), "3,0");
  EXPECT_STREQ(r13.rec->DataTypeName(), "BINARY32");
  EXPECT_EQ(r13.rec->FMintaDb, 3);
}

// With a four-digit year, "03/15/2002" can only be month 3, day 15, since 15 is no month. The
// ambiguous "03/04/2002" is read as day/month, so it gives month 4 and day 3.
TEST(CfgInfo, DayAndMonthOrder) {
  TempDir dir;
  struct Case {
    const char* date;
    int month, day;
  };
  for (const Case& c :
       {Case{"03/15/2002", 3, 15}, Case{"15/03/2002", 3, 15}, Case{"03/04/2002", 4, 3}}) {
    Read r = ReadHeader(dir, Header("S,D,1999", std::string(c.date) + ",10:00:00",
                                    std::string(c.date) + ",10:00:00"));
    ASSERT_EQ(r.message, "") << c.date;
    EXPECT_EQ(r.rec->FRHo, c.month) << c.date;
    EXPECT_EQ(r.rec->FRNap, c.day) << c.date;
  }
}

// The seven-digit fraction .9999999 rounds to 1000000 microseconds. That must carry through
// seconds, minutes, hours, day, month and year, so 31/12/2002 23:59:59 becomes 1 January 2003
// 00:00:00 with 0 microseconds.
TEST(CfgInfo, MicrosecondsThatRoundToASecondCarry) {
  TempDir dir;
  Read r =
      ReadHeader(dir, Header("S,D,1999", "31/12/2002,23:59:59.9", "31/12/2002,23:59:59.9999999"));
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.rec->FREv, 2003);
  EXPECT_EQ(r.rec->FRHo, 1);
  EXPECT_EQ(r.rec->FRNap, 1);
  EXPECT_EQ(r.rec->FROra, 0);
  EXPECT_EQ(r.rec->FRMp, 0);
  EXPECT_EQ(r.rec->FRMicroSec, 0);
}

// Each message has two lines: the first gives the error text and the second the file's path plus
// where reading stopped. A read that succeeds must leave both lines empty.
TEST(CfgInfo, BadHeadersGiveTheirMessagesAndWhere) {
  TempDir dir;
  const std::string ok1 = "15/03/2002,10:00:00", ok2 = "15/03/2002,10:00:00.5";
  const std::string file = dir.File("rec.cfg");
  struct Case {
    std::string cfg;
    std::string message;
    std::string where;  // after the file's name
  };
  const Case cases[] = {
      {"", "CFG file read error.", " is empty"},
      {"\n  \n\n", "CFG file read error.", " is empty"},
      {std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                   20),
       "Wrong file type.", " is not a COMTRADE configuration file: it holds binary data"},
      {"just some text\nwithout commas\n", "Wrong file type.",
       " is not a COMTRADE configuration file: its first line has no commas"},
      {Header("S,D,19x9", ok1, ok2), "Wrong file type.", ": line 1, field 3"},
      {Header("S,D,1999", ok1, "2002/03/15,10:00:00"),
       "Date and time is not in dd/mm/yyyy,hh:mm:ss.ssssss format: 2002/03/15,10:00:00",
       ": line 9"},
      {Header("S,D", "03/15/02,10:00:00", "03/15/02,25:00:00", "ASCII\n"),
       "Date and time is not in mm/dd/yy,hh:mm:ss.ssssss format: 03/15/02,25:00:00", ": line 9"},
      {Header("S,D,1999", ok1, ok2, "TEXT\n1\n"), "DAT file type is neither ASCII nor BINARY.",
       ": line 10"},
      {Header("S,D,1999", ok1, ok2, "ASCII\nabc\n"), "Wrong file type.", ": line 11"},
      // The trigger 40 minutes after the first sample is no usable origin: the record opens
      // with the first sample as time 0.
      {Header("S,D,1999", "15/03/2002,09:20:00", ok2), "", ""},
      {Header("S,D,1999", "15/03/2002,1000:00", ok2),
       "Date and time is not in dd/mm/yyyy,hh:mm:ss.ssssss format: 15/03/2002,1000:00", ": line 8"},
      // A long field is cut in the message.
      {Header("S,D,1999", ok1, std::string(5000, '7')),
       "Date and time is not in dd/mm/yyyy,hh:mm:ss.ssssss format: " + std::string(60, '7') + "...",
       ": line 9"},
  };
  for (const Case& c : cases) {
    Read r = ReadHeader(dir, c.cfg);
    EXPECT_EQ(FirstLine(r.message), c.message) << c.cfg;
    // When no message is expected the second line must also be empty, rather than the bare file
    // name.
    EXPECT_EQ(SecondLine(r.message), c.message.empty() ? "" : file + c.where) << c.cfg;
  }
  // The record is built directly instead of through ReadHeader, because ReadHeader would create
  // the file first.
  TCfgAdat missing(dir.File("none.cfg"));
  EXPECT_EQ(FirstLine(missing.Beolvasas()), "CFG file does not exist.");

  // A header of millions of blank lines is read as the few lines before them; one of too many
  // lines is refused before it is split.
  Read blanks = ReadHeader(dir, Header("S,D,1999", ok1, ok2) + std::string(3000000, '\n'));
  // Blank lines at the end are dropped, so 3000000 newlines still read as a valid header. One
  // non-blank line after them pushes the line count past 2000000, and the read is refused with
  // that limit in the second line.
  EXPECT_EQ(blanks.message, "");
  Read lines = ReadHeader(dir, Header("S,D,1999", ok1, ok2) + std::string(3000000, '\n') + "x\n");
  EXPECT_EQ(FirstLine(lines.message), "CFG file read error.");
  EXPECT_EQ(SecondLine(lines.message), file + ": more than 2000000 lines");
}

TEST(CfgInfo, Utf16HeadersAreText) {
  // Windows editors save a header as UTF-16 with a byte-order mark.
  TempDir dir;
  const std::string text = Header("Station,DEV,1999", "15/03/2002,10:00:00", "15/03/2002,10:00:00");
  std::string le = "\xFF\xFE";
  // The FF FE mark followed by every byte paired with a zero byte gives UTF-16 little-endian. The
  // reader must detect it, report Utf16LE and return the station name as plain text.
  for (char c : text) le += std::string{c, '\0'};
  Read r = ReadHeader(dir, le);
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.rec->FAllomasNev, "Station");
  EXPECT_EQ(r.rec->Encoding(), TCodePage::Utf16LE);
}

// The counts line is total, analog count ending in A, and digital count ending in D. A count
// without its letter, a negative count, and a total that is not analog plus digital (5 against
// 1+1) are each refused.
TEST(CfgInfo, ChannelCountLine) {
  TempDir dir;
  auto withCounts = [](const std::string& counts) {
    return "S,D,1999\n" + counts + "\n1,U,,,V,1,0,0,-10,10,1,1,P\n1,D,,,0\n50\n1\n1000,3\n" +
           "15/03/2002,10:00:00\n15/03/2002,10:00:00\nASCII\n1\n";
  };
  Read good = ReadHeader(dir, withCounts("2,1A,1D"));
  EXPECT_EQ(good.message, "");
  Read noLetters = ReadHeader(dir, withCounts("2,1,1"));
  EXPECT_NE(noLetters.message, "");  // cutting the letter leaves no number
  Read negative = ReadHeader(dir, withCounts("0,-1A,1D"));
  EXPECT_NE(negative.message, "");
  Read sumWrong = ReadHeader(dir, withCounts("5,1A,1D"));
  EXPECT_NE(sumWrong.message, "");
}

TEST(CfgInfo, ChannelLinesAndRates) {
  TempDir dir;
  const std::string t = "\n15/03/2002,10:00:00\n15/03/2002,10:00:00\nASCII\n1\n";
  auto cfg = [&](const std::string& analog, const std::string& digital, const std::string& rates) {
    return "S,D,1999\n2,1A,1D\n" + analog + "\n" + digital + "\n60\n" + rates + t;
  };
  // In the analog line, field 2 is the name, field 5 the unit, fields 6 to 8 give FSzorzo, FTag
  // and FSkew, fields 11 and 12 the two ratios, and field 13 FPrimer. In the digital line, the
  // last field 1 sets FNormalState.
  const std::string a = "1,IA,A,,kA,0.5,-1,2.5,-10,10,600,5,s", d = "1,Trip,,,1";
  Read r = ReadHeader(dir, cfg(a, d, "1\n1200.5,3"));
  ASSERT_EQ(r.message, "");
  const TAnalog& an = *r.rec->Analogok()[0];
  EXPECT_EQ(an.FAnalogNev, "IA");
  EXPECT_EQ(an.FAnalogDim, "kA");
  EXPECT_DOUBLE_EQ(an.FSzorzo, 0.5);
  EXPECT_DOUBLE_EQ(an.FTag, -1);
  EXPECT_DOUBLE_EQ(an.FSkew, 2.5);
  EXPECT_EQ(an.FPrimRatio, "600");
  EXPECT_EQ(an.FSecRatio, "5");
  EXPECT_EQ(an.FPrimer, "s");
  EXPECT_TRUE(r.rec->Digits()[0]->FNormalState);
  EXPECT_DOUBLE_EQ(r.rec->LineFrek().LineFrek(), 60);
  ASSERT_EQ(r.rec->Frekvenciak().size(), 1u);
  // FFrekvencia holds the rate rounded half to even, so 1200.5 gives 1200, while FCorrectFrek
  // keeps the exact value.
  EXPECT_EQ(r.rec->Frekvenciak()[0].FFrekvencia, 1200);  // 1200.5 rounds to even
  EXPECT_DOUBLE_EQ(r.rec->Frekvenciak()[0].FCorrectFrek, 1200.5);

  // A bad primary falls back to 1/1/P; a bad factor fails the line.
  Read fallback = ReadHeader(dir, cfg("1,IA,A,,kA,0.5,0,,-10,10,x,5,S", d, "1\n1000,3"));
  ASSERT_EQ(fallback.message, "");
  EXPECT_EQ(fallback.rec->Analogok()[0]->FPrimRatio, "1");
  EXPECT_EQ(fallback.rec->Analogok()[0]->FPrimer, "P");
  EXPECT_DOUBLE_EQ(fallback.rec->Analogok()[0]->FSkew, 0);
  // The second line names the file, the line and the field.
  const std::string file = dir.File("rec.cfg");
  EXPECT_EQ(ReadHeader(dir, cfg("1,IA,A,,kA,x,0,0,-10,10,1,1,P", d, "1\n1000,3")).message,
            "Error in analog channel data (CFG).\n" + file + ": line 3, field 6");
  EXPECT_EQ(ReadHeader(dir, cfg(a, d, "1\nabc,3")).message,
            "Error in frequency data.\n" + file + ": line 7, field 1");
  EXPECT_EQ(ReadHeader(dir, cfg(a, d, "2\n1000,2\n0,3")).message,
            "Error in frequency data.\n" + file + ": line 8, field 1");
  // A header with fewer lines than its channel count claims cannot read its digital lines.
  EXPECT_EQ(ReadHeader(dir, "S,D,1999\n9,1A,8D\n" + a + "\n" + d + "\n1\n1000,3" + t).message,
            "Error in digital channel data (CFG).\n" + file + ": the header ends after line 10");
  // An lf line that is no number keeps 50 Hz but shows the text; "0" changes nothing.
  Read lf = ReadHeader(dir, "S,D,1999\n2,1A,1D\n" + a + "\n" + d + "\nabc\n1\n1000,3" + t);
  ASSERT_EQ(lf.message, "");
  EXPECT_EQ(lf.rec->LineFrek().LineFrekStr(), "abc");
  EXPECT_DOUBLE_EQ(lf.rec->LineFrek().EgyPeriodus(), 20);
  Read zero = ReadHeader(dir, "S,D,1999\n2,1A,1D\n" + a + "\n" + d + "\n0\n1\n1000,3" + t);
  // A lf line of "0" leaves the shown text at "50".
  EXPECT_EQ(zero.rec->LineFrek().LineFrekStr(), "50");
}

TEST(CfgInfo, GetInfoSummarises) {
  TempDir dir;
  Read r = ReadHeader(
      dir, Header("Station X,DEV,1999", "15/03/2002,10:00:00", "15/03/2002,10:00:00.0123"));
  ASSERT_EQ(r.message, "");
  const std::vector<std::string> info = r.rec->GetInfo();
  ASSERT_EQ(info.size(), 4u);
  EXPECT_EQ(info[0], "Device: Station X");
  EXPECT_EQ(info[1], "Channel: 2 (analog: 1, digital: 1)");
  EXPECT_EQ(info[2], "Sample count: 3");
  // The fourth line carries the trigger time, so the fraction .0123 must appear in it as "012".
  EXPECT_NE(info[3].find("012"), std::string::npos);
}

TEST(CfgInfo, TheLinesFollowFromTheCountsNotFromTheEnd) {
  // The trailing lines of revision 2013 may be missing, and lines may follow them: the stamps,
  // the data type and the time multiplier stay where the counts put them.
  TempDir dir;
  const std::string noTrailer =
      "The header lacks the time code or the time quality line of revision 2013; the record "
      "opens without them.";
  const std::string noMult = "The header lacks the time multiplier line; it is taken as 1.";
  struct Case {
    const char* name;
    std::string revision, tail;
    double mult;
    std::string timeCode, timeQuality;
    std::vector<std::string> warnings;
  };
  // "1999 followed by the 2013 lines" checks that a 1999 header ignores the extra lines. "1991
  // with a time multiplier after all" checks that the multiplier stays 1 for revision 1991. The
  // warnings must appear in this order: first the missing 2013 lines, then the missing multiplier.
  const Case cases[] = {
      {"2013 with both lines", "2013", "0.5\n+1h00,-2h30\nB,1\n", 0.5, "+1h00,-2h30", "B,1", {}},
      {"2013 without them", "2013", "0.5\n", 0.5, "", "", {noTrailer}},
      {"2013 with the time code only",
       "2013",
       "0.5\n+1h00,-2h30\n",
       0.5,
       "+1h00,-2h30",
       "",
       {noTrailer}},
      {"2013 with lines after its own",
       "2013",
       "0.5\n+1h00,-2h30\nB,1\nextra\nmore,lines\n",
       0.5,
       "+1h00,-2h30",
       "B,1",
       {}},
      {"2013 without the time multiplier", "2013", "", 1, "", "", {noTrailer, noMult}},
      {"1999 followed by the 2013 lines", "1999", "0.5\n+1h00,-2h30\nB,1\n", 0.5, "", "", {}},
      {"1999 without the time multiplier", "1999", "", 1, "", "", {noMult}},
      {"1991 with a time multiplier after all", "", "0.5\n", 1, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r =
        ReadHeader(dir, "S,D," + c.revision +
                            "\n2,1A,1D\n1,U,,,V,1,0,0,-10,10,1,1,P\n1,D,,,0\n50\n1\n1000,3\n"
                            "15/03/2002,10:00:00.250000\n15/03/2002,10:00:01.500000\nFLOAT32\n" +
                            c.tail);
    // Every case shares the stamps .250000 and 10:00:01.500000, so the time and data type checks
    // below must hold whatever the tail holds.
    ASSERT_EQ(r.message, "");
    EXPECT_EQ(r.rec->FKMicroSec, 250000);
    EXPECT_EQ(r.rec->FRMp, 1);
    EXPECT_EQ(r.rec->FRMicroSec, 500000);
    EXPECT_STREQ(r.rec->DataTypeName(), "FLOAT32");
    EXPECT_EQ(r.rec->FMintaDb, 3);
    EXPECT_DOUBLE_EQ(r.rec->TimeMult(), c.mult);
    EXPECT_EQ(r.rec->TimeInfo(), c.timeCode);
    EXPECT_EQ(r.rec->TimeQuality(), c.timeQuality);
    EXPECT_EQ(r.rec->Warnings(), c.warnings);
  }
}

TEST(CfgInfo, AHeaderThatEndsEarlySaysWhichPartIsMissing) {
  TempDir dir;
  const std::string file = dir.File("rec.cfg");
  const std::string channels = "S,D,1999\n2,1A,1D\n1,U,,,V,1,0,0,-10,10,1,1,P\n1,D,,,0\n";
  struct Case {
    std::string cfg, message;
    int lines;
  };
  const Case cases[] = {
      {"S,D,1999\n5,3A,2D\n1,U,,,V,1,0,0,-10,10,1,1,P\n", "Error in analog channel data (CFG).", 3},
      {channels + "50\n", "Error in frequency data.", 5},
      {channels + "50\n3\n1000,3\n2000,6\n", "Error in frequency data.", 8},
      {channels + "50\n1\n1000,3\n15/03/2002,10:00:00\n", "Incorrect time value in CFG file.", 8},
      {channels + "50\n1\n1000,3\n15/03/2002,10:00:00\n15/03/2002,10:00:00\n",
       "DAT file type is neither ASCII nor BINARY.", 9},
      // A rate count that no header could hold.
      {channels + "50\n2000000000\n1000,3\n15/03/2002,10:00:00\n15/03/2002,10:00:00\nASCII\n1\n",
       "Error in frequency data.", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg);
    EXPECT_EQ(ReadHeader(dir, c.cfg).message,
              c.message + "\n" + file + ": the header ends after line " + std::to_string(c.lines));
  }
}
