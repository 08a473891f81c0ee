// The interface language: the catalogues found below a locale folder, the stored choice, and
// the language in force that Tr follows.
#include "shell/Language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/MemoryStore.h"
#include "common/MoFile.h"
#include "common/TempDir.h"
#include "support/Translation.h"

using namespace tavlon;
using tavlon::test::MoBytes;
using tavlon::test::TempDir;

namespace {

// hu and de with catalogues, fr without one, and the language names.
void MakeLocale(const TempDir& dir) {
  for (const char* code : {"hu", "de"}) {
    std::filesystem::create_directories(dir.File(std::string(code) + "/LC_MESSAGES"));
    dir.Write(std::string(code) + "/LC_MESSAGES/default.mo",
              MoBytes({{"Open", code == std::string("hu") ? "Megnyitás" : "Öffnen"}}));
  }
  std::filesystem::create_directories(dir.File("fr/LC_MESSAGES"));
  dir.Write("languagecodes.mo", MoBytes({{"en", "English"}, {"hu", "Magyar"}}));
}

}  // namespace

TEST(Language, CataloguesAndNames) {
  TempDir dir;
  MakeLocale(dir);
  EXPECT_EQ(AvailableLanguages(dir.path()), (std::vector<std::string>{"de", "en", "hu"}));
  EXPECT_EQ(LanguageName(dir.path(), "hu"), "Magyar");
  EXPECT_EQ(LanguageName(dir.path(), "de"), "de");  // no name: the code
  // No locale folder: English alone, named by its code.
  EXPECT_EQ(AvailableLanguages("/nowhere"), (std::vector<std::string>{"en"}));
  EXPECT_EQ(LanguageName("/nowhere", "en"), "en");
}

TEST(Language, TheStoredChoiceIsCheckedAndWrittenBack) {
  const std::vector<std::string> available = {"de", "en", "hu"};
  struct Case {
    std::optional<std::string> stored;
    std::string chosen;
  };
  const Case cases[] = {{std::nullopt, "en"}, {"HU", "hu"}, {"fr", "en"}, {"", "en"}};
  for (const Case& c : cases) {
    test::TMemoryStore store;
    if (c.stored) store.WriteString("Language", *c.stored);
    EXPECT_EQ(ChooseLanguage(store, available), c.chosen);
    EXPECT_EQ(store.ReadString("Language"), c.chosen);
  }
}

TEST(Language, TrFollowsTheLanguageInForce) {
  TempDir dir;
  MakeLocale(dir);
  ASSERT_TRUE(SetCurrentLanguage(dir.path(), "hu"));
  EXPECT_EQ(CurrentLanguage(), "hu");
  EXPECT_EQ(Tr("Open"), "Megnyitás");
  EXPECT_EQ(Tr("Close"), "Close");
  EXPECT_EQ(EnglishOf("Megnyitás"), "Open");
  EXPECT_EQ(EnglishOf("Riverside"), "Riverside");
  test::TMemoryStore store;
  SaveLanguage(store);
  EXPECT_EQ(store.ReadString("Language"), "hu");
  ASSERT_TRUE(SetCurrentLanguage(dir.path(), "de"));
  EXPECT_EQ(Tr("Open"), "Öffnen");
  // A catalogue that cannot be used gives English.
  EXPECT_FALSE(SetCurrentLanguage(dir.path(), "fr"));
  EXPECT_EQ(Tr("Open"), "Open");
  ASSERT_TRUE(SetCurrentLanguage(dir.path(), "en"));
  EXPECT_EQ(Tr("Open"), "Open");
  EXPECT_EQ(EnglishOf("Megnyitás"), "Megnyitás");
}
