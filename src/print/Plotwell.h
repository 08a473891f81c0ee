// The hand-off of a record file to Plotwell, the maker's separate printing program: where it
// is installed (found once, when the program starts) and how it is started.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavlon {

class TMDIChild;

// Starts a program (its file name becomes the first word of its command line) with the
// arguments after it, in a working folder, without waiting for it. Returns "" when it started,
// else the system's error text.
using TProcessStarter =
    std::function<std::string(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDir)>;

// What the hand-off tells the user: nothing after a start, else an error or a warning box.
struct TPlotwellResult {
  enum TKind { None, Error, Warning } Kind = None;
  std::string Text;
};

// The system's way: a detached process (it outlives us, we keep no link and never wait for
// it), inheriting no descriptor beyond the standard three. The error text is the error number,
// " - " and the system's message.
std::string StartProgramDetached(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& workingDir);

class TDataModule1 {
 public:
  // configured: the path kept in the settings (may be empty); path: the PATH variable to
  // search for "plotwell" when the setting names no program.
  TDataModule1(const std::string& configured, const std::string& path);

  // The absolute path of Plotwell's program; empty when it is not installed.
  const std::string& PrintModule() const { return FPrintModule; }

  // Starts Plotwell for the record file: the record's absolute path as its one argument, the
  // record's folder as the working folder.
  TPlotwellResult StartDistRecPrint(const std::string& fileName,
                                    const TProcessStarter& start) const;

 private:
  std::string FPrintModule;
};

// An executable regular file at an absolute path (symbolic links followed), else "".
std::string ExecutableAt(const std::string& path);
// The first executable `name` in the folders of a PATH value (absolute folders only).
std::string FindOnPath(const std::string& name, const std::string& pathValue);

// The Print With Plotwell command on a record window: only .ZAV and .CFG files (any letter
// case) are handed over, as they are on disk.
TPlotwellResult PrintRegisztratum(const TMDIChild& window, const TDataModule1& module,
                                  const TProcessStarter& start);

}  // namespace tavlon
