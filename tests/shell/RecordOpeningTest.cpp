/*
 * Checks how a record path becomes something to open. The extension picks the COMTRADE or Zav
 * reader and, for COMTRADE, which file is actually read. Other checks cover which names the open
 * dialog accepts and how a relative command-line path is resolved to a full path. Command-line
 * arguments are split into options, a language and record paths, and folders are told apart from
 * missing files.
 */
#include "shell/RecordOpening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"

using namespace tavlon;
using tavlon::test::TempDir;

TEST(RecordOpeningTest, ExtensionDecidesWhatIsRead) {
  TempDir dir;
  // Only the lowercase rec.cfg exists on disk, so every COMTRADE companion name must resolve to
  // it.
  const std::string cfg = dir.Write("rec.cfg", "");
  const std::string base = dir.path() + "/rec";
  struct Case {
    std::string Name;
    TRecordKind Kind;
    std::string File;
  };
  // The extensions .cfg, .dat and .inf in any case all lead to the .cfg header beside them,
  // spelled as it is on disk. The other.dat case shows that with no header on disk the name ends
  // in ".CFG". .CFF and .Zav files are opened as named. Any other extension, or none, gives None
  // with an empty file name.
  const Case cases[] = {
      {base + ".cfg", TRecordKind::Comtrade, cfg},
      {base + ".DAT", TRecordKind::Comtrade, cfg},  // the .cfg as spelled on disk
      {base + ".inf", TRecordKind::Comtrade, cfg},
      {base + ".CFF", TRecordKind::Comtrade, base + ".CFF"},
      {base + ".Zav", TRecordKind::Zav, base + ".Zav"},
      {base + ".txt", TRecordKind::None, ""},
      {base, TRecordKind::None, ""},
      {dir.path() + "/other.dat", TRecordKind::Comtrade, dir.path() + "/other.CFG"},  // no .cfg
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRecordToOpen r = RecordToOpen(c.Name);
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_EQ(r.FileName, c.File);
  }
}

TEST(RecordOpeningTest, OpenDialogAcceptsTheFiveExtensions) {
  // The extension is matched case-blind, and a dot in a folder name such as "/x.y/" does not hide
  // the file's own extension.
  for (const char* name : {"a.zav", "a.CFG", "a.Dat", "a.inf", "a.cff", "/x.y/a.ZAV"})
    EXPECT_TRUE(CheckFileExtension(name)) << name;
  // Only the last extension of the file name counts, so a.cfg.bak, an extension on a folder
  // ("/x.cfg/a") and a partial match ("a.cf") are all rejected.
  for (const char* name : {"a.txt", "a", "a.cfg.bak", "/x.cfg/a", "a.cf"})
    EXPECT_FALSE(CheckFileExtension(name)) << name;
}

TEST(RecordOpeningTest, CommandLineOpensAnExistingFileByItsFullPath) {
  TempDir dir;
  dir.Write("rec.cfg", "");
  std::filesystem::create_directory(dir.File("sub"));
  const std::filesystem::path saved = std::filesystem::current_path();
  // The working directory is switched so that relative arguments resolve inside the temporary
  // folder. It is put back at the end of the test.
  std::filesystem::current_path(dir.path());
  // The relative argument is made absolute and normalised: "./sub/../rec.cfg" becomes the folder
  // path plus "/rec.cfg".
  EXPECT_EQ(ParamStartFile({"tavlon", "./sub/../rec.cfg"}), dir.path() + "/rec.cfg");
  // A missing file, an empty argument, a folder or no argument at all each give an empty string.
  EXPECT_EQ(ParamStartFile({"tavlon", "missing.cfg"}), "");
  EXPECT_EQ(ParamStartFile({"tavlon", ""}), "");
  EXPECT_EQ(ParamStartFile({"tavlon", "."}), "");  // a folder is no file
  EXPECT_EQ(ParamStartFile({"tavlon"}), "");
  std::filesystem::current_path(saved);
}

TEST(RecordOpeningTest, CommandLineOptionsAndRecords) {
  TempDir dir;
  const std::string rec = dir.Write("rec.cfg", "");
  const std::string dashed = dir.Write("-odd.cfg", "");
  struct Case {
    std::vector<std::string> Args;
    std::string Error;  // a part of the message; empty: no error
    std::vector<std::string> Records;
    std::string Language;
  };
  // "--" ends option parsing, so later arguments are records even if they start with a dash, like
  // "-odd.cfg" or "--version". --lang takes its value either from the next argument or after "=".
  // A --lang at the end with no value, or any unknown long or short option, is an error.
  const Case cases[] = {
      {{"tavlon", rec}, "", {rec}, ""},
      {{"tavlon", "--foo", rec}, "unknown option --foo", {}, ""},
      {{"tavlon", "-x", rec}, "unknown option -x", {}, ""},
      {{"tavlon", "--", rec}, "", {rec}, ""},
      {{"tavlon", "--", dashed, "--version"}, "", {dashed, "--version"}, ""},
      {{"tavlon", "--lang", "hu", rec}, "", {rec}, "hu"},
      {{"tavlon", "--lang=hu", rec}, "", {rec}, "hu"},
      {{"tavlon", rec, "--lang"}, "--lang needs", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[1]);
    const TCommandLine line = ParseCommandLine(c.Args);
    if (c.Error.empty()) {
      EXPECT_EQ(line.Error, "");
    } else {
      EXPECT_NE(line.Error.find(c.Error), std::string::npos) << line.Error;
      // When parsing fails, ParamStartFiles yields no records at all.
      EXPECT_TRUE(ParamStartFiles(c.Args).empty());
      continue;
    }
    std::vector<std::string> paths;
    for (const TCommandLineRecord& r : line.Records) paths.push_back(r.Path);
    EXPECT_EQ(paths, c.Records);
    EXPECT_EQ(line.Language, c.Language);
  }
}

TEST(RecordOpeningTest, CommandLineTellsAFolderFromAMissingFile) {
  TempDir dir;
  // A folder is reported with Folder set and Exists false, so Exists only covers files. A missing
  // file has both flags false.
  const std::vector<TCommandLineRecord> records =
      ParamStartFiles({"tavlon", dir.path(), dir.path() + "/missing.cfg"});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].Folder);
  EXPECT_FALSE(records[0].Exists);
  EXPECT_FALSE(records[1].Folder);
  EXPECT_FALSE(records[1].Exists);
}
