// The line as a record keeps it (the line data and the sources as one JSON text) and as the
// per-user store keeps it for a station's recorder.
#include "session/LineSetup.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "common/MemoryStore.h"

using namespace tavlon;
using tavlon::test::TMemoryStore;

namespace {

LineSetup Sample() {
  LineSetup s;
  s.line.name = "Alpha \"1\" \xc3\xa9szak";  // quotes and a non-ASCII letter
  s.line.r1 = 0.03;
  s.line.x1 = 0.3;
  s.line.r0 = 0.1;
  s.line.x0 = 1.0;
  s.line.length = 62.1;
  s.line.unit = analysis::LengthUnit::Mile;
  s.line.secondary = true;
  s.localSource = analysis::SourceImpedance{{0.4, 6}, {0.3, 4}};
  s.remoteSource = analysis::SourceImpedance{{1.5, 12}, {2, 14}};
  return s;
}

}  // namespace

TEST(LineSetup, TextComesBackTheSameAndReadsAsLineDataAlone) {
  for (bool sources : {false, true}) {
    LineSetup s = Sample();
    if (!sources) s.localSource = s.remoteSource = std::nullopt;
    const std::string text = LineSetupText(s);
    // One line of ASCII: it sits on one line of a side file.
    for (const char c : text) ASSERT_TRUE(c >= 0x20 && c < 0x7f) << text;
    LineSetup back;
    ASSERT_EQ(ReadLineSetup(text, back), "");
    EXPECT_EQ(back, s);
    analysis::LineData alone;
    ASSERT_EQ(analysis::FromJson(nlohmann::json::parse(text), alone), "");
    EXPECT_EQ(alone, s.line);
    const analysis::LocationOptions options = LocationOptionsOf(back);
    EXPECT_EQ(options.localSource, s.localSource);
    EXPECT_EQ(options.remoteSource, s.remoteSource);
  }
}

TEST(LineSetup, WhatCannotBeALineIsRefusedAndChangesNothing) {
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1})", "\"length\" is missing"},
      {R"({"r1":0.03,"x1":-0.3,"r0":0.1,"x0":1,"length":5})", "X1 must be positive"},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":5,"local_source":{"r1":1}})",
       "\"local_source\": \"x1\" is missing"},
      {R"({"r1":0.03,"x1":0.3,"r0":0.1,"x0":1,"length":5,"remote_source":7})",
       "\"remote_source\": the source data is not a JSON object"},
      {std::string(kMaxLineSetupText + 1, ' '), "longer than"},
  };
  for (const auto& c : cases) {
    LineSetup s = Sample();
    const std::string problem = ReadLineSetup(c.text, s);
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.text.substr(0, 80) << ": " << problem;
    EXPECT_EQ(s, Sample());
  }
}

TEST(LineSetup, KeptPerStationAndRecorder) {
  TMemoryStore store;
  // Names that could reach into other paths or groups of the store.
  const std::string station = " North/South 110kV|\xc3\xa9 % ";
  const StationLine kept{LineSetupText(Sample()), true};
  WriteStationLine(store, station, "Relay 1", kept);
  EXPECT_EQ(ReadStationLine(store, "North/South 110kV|\xc3\xa9 %", "Relay 1"), kept);
  EXPECT_EQ(ReadStationLine(store, station, "Relay 2"), std::nullopt);
  EXPECT_EQ(ReadStationLine(store, "North", "South 110kV|\xc3\xa9 %/Relay 1"), std::nullopt);
  for (const auto& [path, value] : store.Values)
    EXPECT_EQ(path.find('/', path.find('/') + 1), path.rfind('/')) << path;

  // Only the direction; then nothing: the entry goes.
  WriteStationLine(store, station, "Relay 1", {"", true});
  EXPECT_EQ(ReadStationLine(store, station, "Relay 1"), (StationLine{"", true}));
  WriteStationLine(store, station, "Relay 1", {});
  EXPECT_EQ(ReadStationLine(store, station, "Relay 1"), std::nullopt);
  EXPECT_TRUE(store.Values.empty());

  // A record without a station name keeps nothing.
  WriteStationLine(store, "  ", "Relay 1", kept);
  EXPECT_TRUE(store.Values.empty());
  EXPECT_EQ(ReadStationLine(store, "", "Relay 1"), std::nullopt);
}
