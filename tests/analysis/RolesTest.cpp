// Roles from channel descriptions in the ways recorders write them (phase fields, Latin,
// Cyrillic and Chinese names, prefixes and bay numbers, units), the choice between two bays,
// the trip and breaker channels with their polarity, and the role text and JSON forms.
#include "analysis/Roles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlon::analysis;

namespace {

// Only the descriptive fields the classifier reads are set; circuit defaults to empty, so channels
// sort into bays by name alone unless a test passes one.
AnalogInput Analog(const std::string& name, const std::string& unit, const std::string& phase = "",
                   const std::string& circuit = "") {
  AnalogInput a;
  a.name = name;
  a.unit = unit;
  a.phase = phase;
  a.circuit = circuit;
  return a;
}

DigitalInput Binary(const std::string& name) {
  DigitalInput d;
  d.name = name;
  return d;
}

// The digital list defaults to empty, so tests about analog roles pass a single vector.
RecordInput Record(std::vector<AnalogInput> analog, std::vector<DigitalInput> digital = {}) {
  RecordInput r;
  r.analog = std::move(analog);
  r.digital = std::move(digital);
  return r;
}

struct KindCase {
  const char* name;
  const char* unit;
  const char* phase;
  Quantity quantity;
  int expected;  // 0..2 A..C, 3 residual, -1 none
};

}  // namespace

TEST(Roles, ChannelKindsFromPhaseNameAndUnit) {
  const Quantity V = Quantity::Voltage, I = Quantity::Current, U = Quantity::Unknown;
  const KindCase cases[] = {
      // The phase field decides when it names a phase.
      {"Channel 1", "kV", "A", V, 0},
      {"Channel 2", "A", "L2", I, 1},
      {"Channel 3", "A", "T", I, 2},
      {"Channel 4", "A", "N", I, 3},
      {"Channel 5", "V", "3", V, 2},
      // Names in every usual spelling; the unit gives the quantity when the name does not.
      {"VA", "", "", V, 0},
      {"Vb", "", "", V, 1},
      {"UC", "kV", "", V, 2},
      {"U_L1", "kV", "", V, 0},
      {"UL2", "", "", V, 1},
      {"U3", "V", "", V, 2},
      {"V1", "", "", V, 0},
      {"VAN", "kV", "", V, 0},
      {"UL3N", "kV", "", V, 2},
      {"IA", "", "", I, 0},
      {"ib", "A", "", I, 1},
      {"IL3", "", "", I, 2},
      {"I_L1", "A", "", I, 0},
      {"IN", "A", "", I, 3},
      {"I0", "A", "", I, 3},
      {"3I0", "A", "", I, 3},
      {"Ie", "A", "", I, 3},
      {"IE", "kA", "", I, 3},
      {"3U0", "kV", "", V, 3},
      {"UN", "kV", "", V, 3},
      {"VN", "V", "", V, 3},
      // Prefixes, suffixes and bay numbers.
      {"LINE1 IA", "A", "", I, 0},
      {"Ia_Bay3", "A", "", I, 0},
      {"Feeder 7 Phase B Current", "A", "", I, 1},
      {"Bus voltage C", "kV", "", V, 2},
      {"IB2", "A", "", I, 1},
      // Cyrillic: a Cyrillic "а" after a Latin U or I, a Ukrainian "І", words for current and
      // voltage, and the units В and А.
      {"U\u0430", "\u043a\u0412", "", V, 0},
      {"\u0406\u0430", "\u0410", "", I, 0},
      {"\u0422\u041e\u041a \u0410", "", "", I, 0},
      {"\u0422\u043e\u043a \u0444\u0430\u0437\u044b \u0421", "", "", I, 2},
      {"\u041d\u0430\u043f\u0440\u044f\u0436\u0435\u043d\u0438\u0435 \u0412", "", "", V, 1},
      {"3I0 \u043d\u0443\u043b\u0435\u0432\u043e\u0439", "\u0410", "", I, 3},
      // Chinese: the words for voltage and current, the phase from the name or the field.
      {"A\u76f8\u7535\u538b", "kV", "", V, 0},
      {"B\u76f8\u7535\u6d41", "A", "", I, 1},
      {"\u7535\u6d41", "A", "C", I, 2},
      {"\u96f6\u5e8f\u7535\u6d41", "A", "", I, 3},
      // Not phase quantities.
      {"UAB", "kV", "", V, -1},
      {"Frequency", "Hz", "", U, -1},
      {"P", "MW", "", U, -1},
      {"INPUT 3", "", "", U, -1},
  };
  // Each case is classified with no circuit, and the channel name is streamed so that a failure
  // names its row.
  for (const KindCase& c : cases) {
    const ChannelKind kind = Classify(Analog(c.name, c.unit, c.phase));
    EXPECT_EQ(kind.quantity, c.quantity) << c.name;
    EXPECT_EQ(kind.phase, c.expected) << c.name;
  }
  // A line-to-line channel has phase -1 (see "UAB" above), so the flag is checked on its own; it
  // is set both from a name and from a two-phase field such as "L1L2".
  EXPECT_TRUE(Classify(Analog("UAB", "kV")).lineToLine);
  EXPECT_TRUE(Classify(Analog("U", "kV", "L1L2")).lineToLine);
}

TEST(Roles, OneBayIsFoundWhateverTheChannelOrder) {
  // The channels are shuffled on purpose, and the Frequency channel at index 7 takes no role.
  const RecordInput r = Record({Analog("IC", "A"), Analog("UA", "kV"), Analog("IN", "A"),
                                Analog("IA", "A"), Analog("UB", "kV"), Analog("IB", "A"),
                                Analog("UC", "kV"), Analog("Frequency", "Hz")});
  std::vector<std::string> notes;
  const Roles roles = DetectRoles(r, &notes);
  // Roles hold zero-based indices into r.analog: "UA" is the second channel, so VA is 1.
  EXPECT_EQ(roles[Role::VA], 1);
  EXPECT_EQ(roles[Role::VB], 4);
  EXPECT_EQ(roles[Role::VC], 6);
  EXPECT_EQ(roles[Role::IA], 3);
  EXPECT_EQ(roles[Role::IB], 5);
  EXPECT_EQ(roles[Role::IC], 0);
  EXPECT_EQ(roles[Role::IN], 2);
  // An unassigned role reads as false.
  EXPECT_FALSE(roles[Role::VN]);
  // One bay with all phases and a residual yields no notes.
  EXPECT_TRUE(notes.empty());
}

TEST(Roles, OfTwoBaysTheFirstCompleteOneIsTakenAndNoted) {
  // Bay 1 lacks IC; bay 2 is complete and comes first among complete ones; bay 3 is complete
  // too. Its residual goes with it, not bay 3's.
  const RecordInput r = Record({
      Analog("LINE1 IA", "A"), Analog("LINE1 IB", "A"),                           // 0 1
      Analog("LINE2 IA", "A"), Analog("LINE2 IB", "A"), Analog("LINE2 IC", "A"),  // 2 3 4
      Analog("LINE3 IA", "A"), Analog("LINE3 IB", "A"), Analog("LINE3 IC", "A"),  // 5 6 7
      Analog("LINE3 IN", "A"), Analog("LINE2 IN", "A"),                           // 8 9
  });
  std::vector<std::string> notes;
  const Roles roles = DetectRoles(r, &notes);
  // IN is 9 ("LINE2 IN"), not 8, so the residual is matched by its bay prefix rather than by its
  // position after the phases.
  EXPECT_EQ(roles[Role::IA], 2);
  EXPECT_EQ(roles[Role::IB], 3);
  EXPECT_EQ(roles[Role::IC], 4);
  EXPECT_EQ(roles[Role::IN], 9);
  // The note lists the chosen bay's channels one-based: indices 2, 3, 4 appear as "3, 4, 5".
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("2 complete current sets"), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("3, 4, 5"), std::string::npos) << notes[0];

  // The circuit field separates bays whose names are alike.
  const RecordInput byCircuit =
      Record({Analog("IA", "A", "A", "Bay 1"), Analog("IA", "A", "A", "Bay 2"),
              Analog("IB", "A", "B", "Bay 2"), Analog("IC", "A", "C", "Bay 2"),
              Analog("IB", "A", "B", "Bay 1")});
  // Every name here is a bare phase name, so only the circuit splits them: Bay 1 has IA (0) and IB
  // (4) but no IC, and Bay 2 is complete at 1, 2, 3. The notes pointer may be left out.
  const Roles second = DetectRoles(byCircuit);
  EXPECT_EQ(second[Role::IA], 1);
  EXPECT_EQ(second[Role::IB], 2);
  EXPECT_EQ(second[Role::IC], 3);
}

TEST(Roles, ACurrentSetNeedsThreePhasesAVoltageSetDoesNot) {
  std::vector<std::string> notes;
  const Roles roles =
      DetectRoles(Record({Analog("IA", "A"), Analog("IB", "A"), Analog("VA", "kV")}), &notes);
  // Without IC the two currents found are dropped altogether, while the lone voltage is kept at
  // index 2.
  EXPECT_FALSE(roles[Role::IA]);
  EXPECT_FALSE(roles[Role::IB]);
  EXPECT_FALSE(roles.HasCurrents());
  EXPECT_EQ(roles[Role::VA], 2);
  // The voltage note comes before the current note; ASSERT_GE allows further notes after them.
  ASSERT_GE(notes.size(), 2u);
  EXPECT_NE(notes[0].find("1 phase voltage"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("2 of the three phase currents"), std::string::npos) << notes[1];
}

TEST(Roles, TripAndBreakerWithTheirPolarity) {
  struct Case {
    const char* name;
    bool trip, breaker;
    BreakerPolarity polarity;
  };
  const Case cases[] = {
      {"TRIP", true, false, BreakerPolarity::Unknown},
      {"General Trip", true, false, BreakerPolarity::Unknown},
      {"Trip block", false, false, BreakerPolarity::Unknown},
      {"\u8df3\u95f8", true, false, BreakerPolarity::Unknown},
      {"52a", false, true, BreakerPolarity::ClosedHigh},
      {"52 b", false, true, BreakerPolarity::OpenHigh},
      {"CB closed", false, true, BreakerPolarity::ClosedHigh},
      {"Breaker open", false, true, BreakerPolarity::OpenHigh},
      {"CB", false, true, BreakerPolarity::Unknown},
      {"\u65ad\u8def\u5668\u5408\u4f4d", false, true, BreakerPolarity::ClosedHigh},
      {"\u8df3\u4f4d", false, true, BreakerPolarity::OpenHigh},
      {"\u0412\u044b\u043a\u043b\u044e\u0447\u0430\u0442\u0435\u043b\u044c "
       "\u043e\u0442\u043a\u043b",
       false, true, BreakerPolarity::OpenHigh},
      {"Start", false, false, BreakerPolarity::Unknown},
  };
  // Polarity is checked only for breaker names: "Trip block" and "Start" are neither trip nor
  // breaker, and a bare "CB" is a breaker of unknown polarity.
  for (const Case& c : cases) {
    EXPECT_EQ(IsTripName(c.name), c.trip) << c.name;
    EXPECT_EQ(IsBreakerName(c.name), c.breaker) << c.name;
    if (c.breaker) {
      EXPECT_EQ(PolarityFromName(c.name), c.polarity) << c.name;
    }
  }
  // A general trip is preferred to a per-phase one; the first breaker channel is taken.
  const Roles roles = DetectRoles(Record(
      {}, {Binary("Start"), Binary("Trip L1"), Binary("52b"), Binary("TRIP"), Binary("52a")}));
  // The indices are into the digital list: "TRIP" at 3 wins over "Trip L1" at 1. "52b" at 2
  // precedes "52a" at 4, so the polarity is OpenHigh.
  EXPECT_EQ(roles[Role::TRIP], 3);
  EXPECT_EQ(roles[Role::CB], 2);
  EXPECT_EQ(roles.breaker, BreakerPolarity::OpenHigh);
  // With only a per-phase trip present, that channel is taken.
  EXPECT_EQ(DetectRoles(Record({}, {Binary("Trip L1"), Binary("Start")}))[Role::TRIP], 0);
}

TEST(Roles, TheRoleTextGivesEveryRole) {
  Roles roles;
  // Text numbers are one-based, and digital channels carry a D prefix. A breaker given with no
  // ":open" or ":closed" suffix leaves the polarity Unknown.
  ASSERT_EQ(ParseRoles("VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1,CB=D2", roles), "");
  // This is the expected index for each analog role in role order; position 3 is the analog role
  // the text leaves out, so it must stay unset.
  const int analog[] = {0, 1, 2, -1, 3, 4, 5, 6};
  for (int r = 0; r < kAnalogRoleCount; ++r) {
    if (analog[r] < 0)
      EXPECT_FALSE(roles.channel[r]) << RoleName(static_cast<Role>(r));
    else
      EXPECT_EQ(roles.channel[r], analog[r]) << RoleName(static_cast<Role>(r));
  }
  EXPECT_EQ(roles[Role::TRIP], 0);
  EXPECT_EQ(roles[Role::CB], 1);
  EXPECT_EQ(roles.breaker, BreakerPolarity::Unknown);

  // Case, blanks, semicolons, a polarity and an explicit absence.
  Roles other;
  // Spaces, commas and semicolons all separate entries, role names and the D prefix may be lower
  // case, "-" states an absence, and ":open" sets OpenHigh.
  ASSERT_EQ(ParseRoles(" ia = 4; ib=5 ic=6; vn=- ; cb = d3:open ", other), "");
  // "ia = 4" stores zero-based 3.
  EXPECT_EQ(other[Role::IA], 3);
  EXPECT_EQ(other[Role::IC], 5);
  EXPECT_FALSE(other[Role::VN]);
  EXPECT_EQ(other[Role::CB], 2);
  EXPECT_EQ(other.breaker, BreakerPolarity::OpenHigh);

  // Text and JSON forms give the roles back.
  Roles back;
  // ToText must produce text that ParseRoles accepts, and Roles equality compares every role and
  // the polarity.
  ASSERT_EQ(ParseRoles(ToText(other), back), "");
  EXPECT_EQ(back, other);
  Roles fromJson;
  ASSERT_EQ(FromJson(ToJson(other), fromJson), "");
  EXPECT_EQ(fromJson, other);
  // JSON numbers are one-based and unprefixed: IN stored as 6 gives 7, and TRIP=D1 gives 1.
  EXPECT_EQ(ToJson(roles)["IN"], 7);
  EXPECT_EQ(ToJson(roles)["TRIP"], 1);
}

TEST(Roles, TheRoleTextSaysWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"", "no roles"},
      {"IA", "has no '='"},
      {"IX=3", "unknown role 'IX'"},
      {"IA=4,IA=5", "IA is given twice"},
      {"IA=D4", "needs an analog channel"},
      {"TRIP=4", "needs a digital channel"},
      {"IA=four", "channel number is expected"},
      {"IA=0", "start at 1"},
      {"IA=4x", "channel number is expected"},
      {"CB=D2:maybe", "'open' or 'closed'"},
  };
  // Each row uses a fresh Roles, and the test asks only that the error contain the phrase. An
  // empty text is an error too, and trailing characters such as "4x" are rejected.
  for (const Case& c : cases) {
    Roles roles;
    const std::string error = ParseRoles(c.text, roles);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
  Roles roles;
  // The parser accepts a repeated channel and a digital number beyond any record; these are caught
  // only when CheckRoles compares against a record.
  ASSERT_EQ(ParseRoles("IA=4,IB=4,TRIP=D9", roles), "");
  const RecordInput r = Record(
      {Analog("a", "A"), Analog("b", "A"), Analog("c", "A"), Analog("d", "A")}, {Binary("x")});
  EXPECT_NE(CheckRoles(roles, r).find("channel 4 is given for both IA and IB"), std::string::npos)
      << CheckRoles(roles, r);
  ASSERT_EQ(ParseRoles("IA=5", roles), "");
  // One-based 5 exceeds the record's 4 analog channels.
  EXPECT_NE(CheckRoles(roles, r).find("the record has 4 analog channels"), std::string::npos);
  ASSERT_EQ(ParseRoles("TRIP=D2", roles), "");
  // D2 exceeds the single digital channel, and the message uses the singular form.
  EXPECT_NE(CheckRoles(roles, r).find("1 digital channel"), std::string::npos);

  Roles json;
  // JSON numbers are also one-based, so 0 is rejected there too.
  EXPECT_NE(FromJson(nlohmann::json::parse(R"({"IA": 0})"), json).find("from 1"),
            std::string::npos);
  EXPECT_NE(FromJson(nlohmann::json::parse(R"({"IQ": 2})"), json).find("unknown role"),
            std::string::npos);
}
