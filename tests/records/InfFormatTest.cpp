// The display format of an INF side file as the record reads it: which side file belongs to
// the record, what it changes on the channels, the Calc text, and what an incorrect file does.
#include <gtest/gtest.h>

#include <cmath>

#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat2.h"
#include "records/RecordErrors.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// Two analog and two digital channels, triggered on 15/03/2026 at 10:20:30.250.
gen::RecordPlan Plan() {
  gen::RecordPlan plan;
  plan.station = "Station North";
  plan.segments = {{1000, 50}};
  plan.analog.push_back({"U", "A", "kV", [](double t) { return std::sin(t); }});
  plan.analog.push_back({"I", "A", "A", [](double t) { return std::cos(t); }});
  plan.digital.push_back({"Trip", [](double t) { return t > 0; }, 0});
  plan.digital.push_back({"Close", [](double) { return false; }, 0});
  return plan;
}

// The record's INF: a Sample section with the given trigger text and extra lines, and the
// channel sections given as text.
std::string Inf(const std::string& trigger, const std::string& sampleExtra,
                const std::string& channels) {
  return "[KX Sample]\r\nStation=Station North\r\nFmtFileByte=12\r\nFileTip=0\r\n"
         "HorzSizeIx=5\r\nShowPos=-20.5\r\nLMarker=1.25\r\nRMarker=-10000000000\r\n"
         "ChCount=4\r\nTriggerTime=" +
         trigger + "\r\n" + sampleExtra + "\r\n" + channels;
}

const char* kChannels =
    "[KX ZCh0]\r\nNAME=U\r\nTyp=1\r\nChID=1\r\nMin=-2.5\r\nMax=2.5\r\nVertSizeIx=300\r\n"
    "Color=255\r\nNotVisible=0\r\nOnCurve=0\r\nCalc=0,0,0,0,0,0\r\n"
    "[KX ZCh1]\r\nNAME=I\r\nTyp=1\r\nChID=2\r\nColor=65280\r\nNotVisible=1\r\nOnCurve=1\r\n"
    "Calc=5,1,0,1.5,0,0\r\n"
    "[KX ZCh2]\r\nNAME=Trip\r\nTyp=0\r\nChID=3\r\nColor=16711680\r\nNotVisible=1\r\n"
    "[KX ZCh3]\r\nNAME=Close\r\nTyp=0\r\nChID=7\r\n";

std::unique_ptr<TCfgAdat2> Open(const TempDir& dir, const gen::RecordPlan& plan,
                                const std::string& inf) {
  const std::string cfg = dir.File("rec.cfg");
  EXPECT_EQ(gen::WriteRecord(plan, cfg), "");
  dir.Write("rec.INF", inf);
  auto rec = std::make_unique<TCfgAdat2>(cfg, std::string());
  EXPECT_EQ(rec->CmtdFilesRead(), "");
  rec->LoadZavInf();
  return rec;
}

bool HasIncorrectWarning(const TCfgAdat2& rec) {
  for (const std::string& w : rec.Warnings())
    if (w == HibaSzoveg(kErrInfFile)) return true;
  return false;
}

}  // namespace

TEST(InfFormat, AMatchingSideFileGivesTheChannelsAndTheWindowState) {
  TempDir dir;
  const auto rec = Open(dir, Plan(), Inf("15/03/2026,10:20:30.250000", "IDMax=7", kChannels));
  EXPECT_EQ(rec->FormazottFileByte(), 12);
  EXPECT_EQ(rec->VizFelbMut(), 5);
  EXPECT_DOUBLE_EQ(rec->MegjPozIdo(), -20.5);
  EXPECT_DOUBLE_EQ(rec->BalMarkerIdo(), 1.25);
  EXPECT_EQ(rec->JobbMarkerIdo(), kNincsIdo);
  EXPECT_EQ(rec->JelIDMax(), 7);
  EXPECT_EQ(rec->EredetiJelDB(), 4);  // no "OrigChCount": the channel count
  EXPECT_DOUBLE_EQ(rec->GetMin(0), -2.5);
  EXPECT_DOUBLE_EQ(rec->GetMax(0), 2.5);
  EXPECT_EQ(rec->GetFuggFelb(0), 300);
  EXPECT_EQ(rec->GetSzin(0), 255);
  EXPECT_FALSE(rec->GetElozoGorben(0));
  // Absent keys give the defaults.
  EXPECT_DOUBLE_EQ(rec->GetMin(1), -1.0);
  EXPECT_DOUBLE_EQ(rec->GetMax(1), 1.0);
  EXPECT_TRUE(rec->GetNemLathato(1));
  EXPECT_TRUE(rec->GetElozoGorben(1));
  EXPECT_EQ(rec->Analog2(1)->FKepzLeiro.KepzesTipus, 5);
  EXPECT_EQ(rec->GetJelID(2), 3);
  EXPECT_EQ(rec->GetSzin(2), 16711680);
  EXPECT_TRUE(rec->GetNemLathato(2));
  EXPECT_EQ(rec->GetJelID(3), 7);
  EXPECT_EQ(rec->GetSzin(3), TChannelDefaults().DigitalColor);
  EXPECT_TRUE(rec->Warnings().empty());
}

// The side file belongs to the record only when station and trigger match to the
// millisecond; anything else leaves the record as it was read, without a warning.
TEST(InfFormat, MatchingByStationAndTrigger) {
  struct Case {
    const char* name;
    std::string trigger;
    std::string station;
    bool applies;
  };
  const std::vector<Case> cases = {
      {"exact", "15/03/2026,10:20:30.250000", "Station North", true},
      {"below a millisecond", "15/03/2026,10:20:30.250999", "Station North", true},
      {"station in another case", "15/03/2026,10:20:30.250000", "STATION north", true},
      {"month first", "03/15/2026,10:20:30.250000", "Station North", true},
      {"one millisecond off", "15/03/2026,10:20:30.251000", "Station North", false},
      {"another day", "16/03/2026,10:20:30.250000", "Station North", false},
      {"another station", "15/03/2026,10:20:30.250000", "Station South", false},
      {"no trigger", "", "Station North", false},
      {"garbage", "15/xx/2026,10:20", "Station North", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string inf = Inf(c.trigger, "", kChannels);
    inf.replace(inf.find("Station North"), 14, c.station);
    const auto rec = Open(dir, Plan(), inf);
    EXPECT_EQ(rec->GetSzin(0) == 255, c.applies);
    EXPECT_EQ(rec->VizFelbMut() == 5, c.applies);
    EXPECT_TRUE(rec->Warnings().empty());
  }
}

TEST(InfFormat, AStationWithACommaMatchesItsBlankedForm) {
  // A station named in the program (a legacy record, the station command) may hold a ","; the
  // side file stores a blank for it.
  TempDir dir;
  const auto rec = Open(dir, Plan(), "");
  rec->FAllomasNev = "Station,North";
  TRogzIdo parsed;
  EXPECT_TRUE(rec->ThisData(rec->RogzIdo(), "Station North", "15/03/2026,10:20:30.250000", parsed));
  EXPECT_EQ(parsed.Mp1000, 250);
  EXPECT_TRUE(rec->ThisData(rec->RogzIdo(), "Station,North", "15/03/2026,10:20:30.250000", parsed));
  EXPECT_FALSE(rec->ThisData(rec->RogzIdo(), "StationNorth", "15/03/2026,10:20:30.250000", parsed));
}

TEST(InfFormat, ARevision1991RecordMatchesItsOwnSideFile) {
  // The 1991 header gives the date month first with a two-digit year; the side file holds it
  // day first with four digits.
  TempDir dir;
  gen::RecordPlan plan = Plan();
  plan.revision = 1991;
  plan.month = 3;
  plan.day = 5;
  plan.year = 2002;
  const auto rec = Open(dir, plan, Inf("05/03/2002,10:20:30.250000", "", kChannels));
  EXPECT_EQ(rec->GetSzin(0), 255);
}

TEST(InfFormat, AYearStoredThroughTheTwoDigitWindowStillMatches) {
  TempDir dir;
  gen::RecordPlan plan = Plan();
  plan.year = 1970;
  plan.revision = 1999;
  const auto rec = Open(dir, plan, Inf("15/03/2070,10:20:30.250000", "", kChannels));
  EXPECT_EQ(rec->GetSzin(0), 255);
  // Only the record's year and its windowed form: another century is another record.
  TempDir other;
  const auto rec2 = Open(other, plan, Inf("15/03/2170,10:20:30.250000", "", kChannels));
  EXPECT_EQ(rec2->GetSzin(0), TChannelDefaults().AnalogColor);
}

TEST(InfFormat, AnIdentifierLimitBelowTheChannelCountIgnoresTheFile) {
  TempDir dir;
  const auto rec = Open(dir, Plan(), Inf("15/03/2026,10:20:30.250000", "IDMax=3", kChannels));
  EXPECT_EQ(rec->JelIDMax(), 4);
  EXPECT_EQ(rec->EredetiJelDB(), 4);
  EXPECT_EQ(rec->GetSzin(0), TChannelDefaults().AnalogColor);
  EXPECT_EQ(rec->FormazottFileByte(), 0);
}

TEST(InfFormat, AnOldFormatByteIsNotFormatInformation) {
  TempDir dir;
  std::string inf = Inf("15/03/2026,10:20:30.250000", "", kChannels);
  inf.replace(inf.find("FmtFileByte=12"), 14, "FmtFileByte=11");
  const auto rec = Open(dir, Plan(), inf);
  EXPECT_EQ(rec->GetSzin(0), TChannelDefaults().AnalogColor);
  EXPECT_EQ(rec->VizFelbMut(), TChannelDefaults().ZoomIndex);
}

TEST(InfFormat, AnEditedRecordKeepsNoCalculatedCurves) {
  TempDir dir;
  std::string inf = Inf("15/03/2026,10:20:30.250000", "", kChannels);
  inf.replace(inf.find("FileTip=0"), 9, "FileTip=1");
  const auto rec = Open(dir, Plan(), inf);
  EXPECT_EQ(rec->FileTip(), 1);
  EXPECT_EQ(rec->Analog2(1)->FKepzLeiro.KepzesTipus, 0);
  EXPECT_EQ(rec->GetSzin(1), 65280);
}

// A section at a channel of the other kind, beyond the channels, or with an identifier that
// another section has: the file is incorrect, nothing of it is used and the user is told.
TEST(InfFormat, AnIncorrectFileIsReportedAndLeavesTheChannelsAlone) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"analog section at a digital channel", "[KX ZCh2]\r\nTyp=1\r\nChID=9\r\n"},
      {"digital section at an analog channel", "[KX ZCh0]\r\nTyp=0\r\nChID=9\r\n"},
      {"section beyond the channels", "[KX ZCh4]\r\nTyp=0\r\nChID=9\r\n"},
      {"duplicate identifier", "[KX ZCh3]\r\nTyp=0\r\nChID=1\r\n"},
  };
  for (const auto& [name, bad] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    // The bad section comes first, so it is the one found for its name.
    const auto rec =
        Open(dir, Plan(), Inf("15/03/2026,10:20:30.250000", "IDMax=9\r\n" + bad, kChannels));
    EXPECT_TRUE(HasIncorrectWarning(*rec));
    EXPECT_EQ(rec->JelIDMax(), 4);
    EXPECT_EQ(rec->GetSzin(0), TChannelDefaults().AnalogColor);
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(rec->GetJelID(c), c + 1);
  }
}

TEST(InfFormat, SectionsOfAnotherKindAreSkipped) {
  TempDir dir;
  const auto rec = Open(dir, Plan(),
                        Inf("15/03/2026,10:20:30.250000", "",
                            std::string(kChannels) + "[KX ZCh9]\r\nTyp=4\r\nChID=1\r\n"));
  EXPECT_FALSE(HasIncorrectWarning(*rec));
  EXPECT_EQ(rec->GetSzin(0), 255);
}

TEST(InfFormat, CalcTexts) {
  struct Case {
    const char* text;
    int maxId;
    int typ, id1, id2;
    double a, b, c;
  };
  const std::vector<Case> cases = {
      {"1,2,9,0.5,0,0", 5, 0, 0, 0, 0, 0, 0},  // a source above the highest identifier
      {"5,2,0,1.5,0,0", 5, 5, 2, 0, 1.5, 0, 0},
      {"6,3,4,2,7,8", 5, 6, 3, 0, 2, 0, 0},  // one source: fields 3, 5 and 6 are not read
      {"1,2,3,0.5,-1.25,1e3", 5, 1, 2, 3, 0.5, -1.25, 1000},
      {"4,1,1,2.5,0,0", 1, 4, 1, 1, 2.5, 0, 0},
      {"0,2,3,4,5,6", 5, 0, 0, 0, 0, 0, 0},
      {"7,1,2,0,0,0", 5, 0, 0, 0, 0, 0, 0},  // no such type
      {"1,2,3,0,5,0", 5, 1, 2, 3, 0, 5, 0},
      {"257,2,3,1,1,1", 5, 1, 2, 3, 1, 1, 1},  // the type's low eight bits
      {"1,2,3,x,0,0", 5, 0, 0, 0, 0, 0, 0},
      {"1,2", 5, 0, 0, 0, 0, 0, 0},
      {"", 5, 0, 0, 0, 0, 0, 0},
      {"2,-1,3,1,1,1", 5, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TKepzesLeiro k = TCfgAdat2::KepzLeiroKepz(c.text, c.maxId);
    EXPECT_EQ(k.KepzesTipus, c.typ);
    EXPECT_EQ(k.ForrasID1, c.id1);
    EXPECT_EQ(k.ForrasID2, c.id2);
    EXPECT_DOUBLE_EQ(Real48ToDouble(k.KonstA), c.a);
    EXPECT_DOUBLE_EQ(Real48ToDouble(k.KonstB), c.b);
    EXPECT_DOUBLE_EQ(Real48ToDouble(k.KonstC), c.c);
  }
  // Written and read back: the same descriptor to the last bit of its constants.
  const TKepzesLeiro k = TCfgAdat2::KepzLeiroKepz("3,4,2,0.1,-2.5,300", 5);
  const TKepzesLeiro back = TCfgAdat2::KepzLeiroKepz(TCfgAdat2::KepzLeiroSzoveg(k), 5);
  EXPECT_EQ(back.KepzesTipus, 3);
  EXPECT_EQ(back.ForrasID1, 4);
  EXPECT_EQ(back.ForrasID2, 2);
  EXPECT_EQ(back.KonstA, k.KonstA);
  EXPECT_EQ(back.KonstB, k.KonstB);
  EXPECT_EQ(back.KonstC, k.KonstC);
  EXPECT_EQ(TCfgAdat2::KepzLeiroSzoveg(TCfgAdat2::KepzLeiroKepz("1,2,3,0.5,-2.5,300", 5)),
            "1,2,3,0.5,-2.5,300");
  EXPECT_EQ(TCfgAdat2::KepzLeiroSzoveg(TKepzesLeiro{}), "0,0,0,0,0,0");
}
