// Which file a record is opened from: the extension rules of the main window's open
// operation, the Open dialog's extension check and the command line's first argument.
#pragma once

#include <string>
#include <vector>

namespace tavlon {

enum class TRecordKind {
  None,      // an extension that opens nothing
  Comtrade,  // read with the COMTRADE loader
  Zav,       // a legacy record
};

struct TRecordToOpen {
  TRecordKind Kind = TRecordKind::None;
  // The file to read, which is also the window's caption and the recent-files entry.
  std::string FileName;
};

// ".CFG", ".DAT" and ".INF" (any letter case) read the ".CFG" beside the name, as spelled on
// disk; ".CFF" and ".ZAV" read the name itself; anything else reads nothing.
TRecordToOpen RecordToOpen(const std::string& name);

// The Open dialog's check: ".ZAV", ".CFG", ".DAT", ".INF" or ".CFF", in any letter case.
bool CheckFileExtension(const std::string& name);

// The file the command line asks to open: the first argument after the program's name, when
// it names an existing file, as a full path; empty otherwise.
std::string ParamStartFile(const std::vector<std::string>& args);

// Every record the command line names, in order: Exists tells whether the file is there,
// Folder that the name is a folder; Path is absolute and normal when it exists.
struct TCommandLineRecord {
  std::string Path;
  bool Exists = false;
  bool Folder = false;
};

// The program's command line, read once: its own options ("--version", "--list-menus",
// "--help", "--lang CODE" or "--lang=CODE"), then records; "--" ends the options, so that a
// record whose name starts with "-" can be named. Error is set for an unknown option or a
// missing value (the caller prints Usage and exits with status 2).
struct TCommandLine {
  std::vector<TCommandLineRecord> Records;
  bool Version = false, ListMenus = false, Help = false;
  bool LanguageGiven = false;
  std::string Language;
  std::string Error;
};
// args[0] is the program's name. The toolkit's own options are taken out before this is called.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
// The usage text of the desktop program.
std::string CommandLineUsage(const std::string& program);

// The records of ParseCommandLine (none when the line has an error).
std::vector<TCommandLineRecord> ParamStartFiles(const std::vector<std::string>& args);

}  // namespace tavlon
