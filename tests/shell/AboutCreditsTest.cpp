/*
 * Checks that version strings are padded with zeros or cut to exactly four dot-separated numbers,
 * and that the credits put the version, with its label run through the installed translator, on
 * their sixth line.
 */
#include "shell/AboutCredits.h"

#include <gtest/gtest.h>

#include "support/Translation.h"

using namespace tavlon;

TEST(AboutCreditsTest, VersionHasFourNumbers) {
  EXPECT_EQ(FourPartVersion("0.1.0"), "0.1.0.0");
  EXPECT_EQ(FourPartVersion("2"), "2.0.0.0");
  EXPECT_EQ(FourPartVersion("1.2.3.4"), "1.2.3.4");
  EXPECT_EQ(FourPartVersion("1.2.3.4.5"), "1.2.3.4");
  EXPECT_EQ(FourPartVersion(""), "0.0.0.0");
}

TEST(AboutCreditsTest, TheSixthLineCarriesTheTranslatedVersion) {
  EXPECT_EQ(CreditsLines("1.2.3.4")[5], "^CVersion: 1.2.3.4");
  SetTranslator([](std::string_view key) {
    return key == "Version:" ? std::string("Verzió:") : std::string(key);
  });
  const std::vector<std::string> lines = CreditsLines("0.1.0.0");
  // The translator is cleared before any check, so a failing expectation cannot leave the test
  // translator in force for later tests.
  SetTranslator({});
  EXPECT_EQ(lines[kCreditsVersionLine], "^CVerzió: 0.1.0.0");
  EXPECT_GT(lines.size(), kCreditsVersionLine + 1);
}
