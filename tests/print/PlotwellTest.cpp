/*
 * Tests how TDataModule1 finds the Plotwell program, and how PrintRegisztratum and
 * StartDistRecPrint hand a record file to it. The search tests write tiny shell scripts into
 * temporary folders and mark them runnable or not. The launch tests pass a TStart as the process
 * starter: it records the program, arguments and working folder it was given, and returns a preset
 * error text. The last test runs a real script through StartProgramDetached and reads back what
 * the script saw.
 */
#include "print/Plotwell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/TempDir.h"
#include "recordwindow/TestWindow.h"
#include "support/FileNames.h"

using namespace tavlon;
using namespace tavlon::test;

namespace {

// Mode 0755 makes the script runnable; 0644 leaves it readable only, so the search must pass it
// over.
std::string MakeProgram(const TempDir& dir, const std::string& name, bool executable = true) {
  const std::string path = dir.Write(name, "#!/bin/sh\nexit 0\n");
  ::chmod(path.c_str(), executable ? 0755 : 0644);
  return path;
}

struct TStart {
  std::string Program, Dir;
  std::vector<std::string> Args;
  std::string Error;
  // The returned starter writes into this object, so the TStart must outlive every call made with
  // it; an empty Error means the start succeeded.
  TProcessStarter Fn() {
    return [this](const std::string& p, const std::vector<std::string>& a, const std::string& d) {
      Program = p;
      Args = a;
      Dir = d;
      return Error;
    };
  }
};

// A window whose record came from the named file.
std::unique_ptr<TMDIChild> WindowOf(const std::string& file) {
  return MakeWindow({{JelTip_valos, "U", {0, 1}, {0, 1}}}, {}, file);
}

}  // namespace

TEST(PlotwellTest, FoundInTheSettingOrOnAbsolutePathFolders) {
  TempDir a, b;
  const std::string inB = MakeProgram(b, "plotwell");
  MakeProgram(a, "plotwell", false);  // not executable: passed over
  // The second constructor argument serves as a PATH-style list. Folder a, which holds only the
  // non-runnable copy, comes first, so the match has to come from b.
  EXPECT_EQ(TDataModule1("", a.path() + ":" + b.path()).PrintModule(), inB);
  // Relative and empty PATH entries are never searched.
  EXPECT_EQ(TDataModule1("", ".:bin::").PrintModule(), "");
  // The setting wins and must name an executable by an absolute path.
  const std::string own = MakeProgram(a, "pw");
  EXPECT_EQ(TDataModule1(own, b.path()).PrintModule(), own);
  // A setting that is not an absolute path gives no program, and so does one that names a folder.
  EXPECT_EQ(TDataModule1("pw", b.path()).PrintModule(), "");
  EXPECT_EQ(TDataModule1(a.path(), b.path()).PrintModule(), "");  // a folder
}

TEST(PlotwellTest, OnlyZavAndCfgRecordsAreHandedOverAsOneArgumentInTheirFolder) {
  TempDir dir;
  const TDataModule1 module(MakeProgram(dir, "plotwell"), "");
  const std::string record = dir.File("bay 1 fault.CFG");
  auto w = WindowOf(record);
  ASSERT_EQ(w->FajlNev(), record);
  TStart start;
  // None means the launch went ahead and there is no message to show.
  EXPECT_EQ(PrintRegisztratum(*w, module, start.Fn()).Kind, TPlotwellResult::None);
  EXPECT_EQ(start.Program, module.PrintModule());
  EXPECT_EQ(start.Args, std::vector<std::string>{record});
  // The process runs in the record's own folder, and the full path, spaces included, arrives as
  // one argument.
  EXPECT_EQ(start.Dir, dir.path());

  // Any letter case of .zav and .cfg; a .cff record (or anything else) is refused before
  // anything starts.
  for (const char* name : {"a.zav", "b.Cfg"}) {
    TStart ok;
    EXPECT_EQ(PrintRegisztratum(*WindowOf(dir.File(name)), module, ok.Fn()).Kind,
              TPlotwellResult::None)
        << name;
  }
  for (const char* name : {"x.cff", "x.dat", "noext"}) {
    TStart none;
    const TPlotwellResult refused = PrintRegisztratum(*WindowOf(dir.File(name)), module, none.Fn());
    EXPECT_EQ(refused.Kind, TPlotwellResult::Error) << name;
    EXPECT_EQ(refused.Text, "You can print only a ZAV or Comtrade format file!");
    // The refusal comes before the starter is called, so nothing was captured.
    EXPECT_TRUE(none.Program.empty());
  }
}

TEST(PlotwellTest, MissingOrFailingPlotwellIsReported) {
  TStart start;
  // With neither a setting nor a search list there is no program: the result is a warning, and
  // nothing is started.
  const TPlotwellResult missing = TDataModule1("", "").StartDistRecPrint("/r/a.zav", start.Fn());
  EXPECT_EQ(missing.Kind, TPlotwellResult::Warning);
  EXPECT_EQ(missing.Text, "Plotwell application is not installed.");
  EXPECT_TRUE(start.Program.empty());

  TempDir dir;
  const TDataModule1 module(MakeProgram(dir, "plotwell"), "");
  start.Error = "13 - Permission denied";
  const TPlotwellResult failed = module.StartDistRecPrint("/r/a.zav", start.Fn());
  EXPECT_EQ(failed.Kind, TPlotwellResult::Warning);
  // The starter's error text follows the fixed message on a line of its own.
  EXPECT_EQ(failed.Text, "Could not start the Plotwell application\n13 - Permission denied");
}

TEST(PlotwellTest, TheProgramStartsDetachedInTheRecordFolderWithThePathAsOneArgument) {
  TempDir dir;
  const std::string out = dir.File("args.txt");
  const std::string script =
      dir.Write("plotwell", "#!/bin/sh\n{ echo \"$#\"; echo \"$1\"; pwd; } > \"" + out +
                                ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
  ::chmod(script.c_str(), 0755);
  const TDataModule1 module(script, "");
  // The space and the quote marks in the name check that the path reaches the script as one
  // argument, neither split nor quoted.
  const std::string record = dir.File("bay 1 \"fault\".zav");
  const TPlotwellResult r = module.StartDistRecPrint(record, StartProgramDetached);
  ASSERT_EQ(r.Kind, TPlotwellResult::None) << r.Text;
  std::string text;
  // The program runs detached, so the test polls up to 500 times, 10 ms apart. The script writes a
  // .part file and renames it when done, so a half-written file is never read.
  for (int i = 0; i < 500 && !ReadWholeFile(out, text); ++i) ::usleep(10000);
  EXPECT_EQ(text, "1\n" + record + "\n" + dir.path() + "\n");

  // A file that cannot run gives the system's reason.
  ::chmod(script.c_str(), 0644);
  const std::string error = StartProgramDetached(script, {record}, dir.path());
  // The error is the system error number and its text joined by " - ".
  EXPECT_EQ(error, "13 - Permission denied");
}
