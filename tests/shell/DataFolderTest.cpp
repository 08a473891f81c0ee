/*
 * Checks where the data folder is placed. By default it is Documents under HOME, and it is created
 * on demand. A user-dirs.dirs file can name the documents folder, either with $HOME or as an
 * absolute path; a malformed entry falls back to Documents. Without HOME, the folder of the
 * running executable is used. The fixture points HOME at a temporary folder and restores both
 * variables afterwards, so no test reads or writes the real home.
 */
#include "shell/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/TempDir.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder for one test and puts them back.
class DataFolderTest : public ::testing::Test {
 protected:
  // Each variable is saved as an optional, so one that was unset is unset again in TearDown rather
  // than set to an empty string.
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("HOME", home_.path().c_str(), 1);
    // Unset, so the lookup uses HOME/.config for the user-dirs file until a test sets its own
    // configuration folder.
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  // Writes a desktop line before the documents line, so the reader must pick the documents key and
  // not just the first entry.
  void WriteUserDirs(const std::string& configDir, const std::string& documentsLine) {
    std::filesystem::create_directories(configDir);
    std::ofstream(configDir + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                 << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                 << documentsLine << "\n";
  }

  TempDir home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(DataFolderTest, DocumentsFolderOfTheHomeByDefault) {
  const std::string expected = home_.path() + "/Documents/Tavlon/";
  EXPECT_EQ(DataFolder("Tavlon"), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST_F(DataFolderTest, UserDirsFileNamesTheDocumentsFolder) {
  WriteUserDirs(home_.path() + "/.config", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumentumok\"");
  EXPECT_EQ(DataFolder("Tavlon"), home_.path() + "/Dokumentumok/Tavlon/");

  // An absolute path, in a configuration folder of its own.
  const std::string config = home_.path() + "/cfg";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  WriteUserDirs(config, "XDG_DOCUMENTS_DIR=\"" + home_.path() + "/abs/docs\"");
  EXPECT_EQ(UserDocumentsFolder(), home_.path() + "/abs/docs");
  EXPECT_EQ(DataFolder("Tavlon"), home_.path() + "/abs/docs/Tavlon/");
  EXPECT_TRUE(std::filesystem::is_directory(home_.path() + "/abs/docs/Tavlon"));
}

TEST_F(DataFolderTest, MalformedEntryFallsBackToDocuments) {
  // An unquoted relative value is rejected, and the documents folder falls back to HOME/Documents.
  WriteUserDirs(home_.path() + "/.config", "XDG_DOCUMENTS_DIR=relative/path");
  EXPECT_EQ(UserDocumentsFolder(), home_.path() + "/Documents");
}

// Without HOME there is no documents folder, so DataFolder returns the executable's folder, read
// from /proc/self/exe, with a trailing slash.
TEST_F(DataFolderTest, WithoutHomeTheExecutablesFolder) {
  unsetenv("HOME");
  EXPECT_EQ(UserDocumentsFolder(), "");
  const std::string exeFolder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(DataFolder("Tavlon"), exeFolder);
}
