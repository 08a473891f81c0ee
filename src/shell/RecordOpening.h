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

// Every record the command line names (the arguments after the program's name that are no
// "--" options, each option's value skipped): Exists tells whether the file is there, Path is
// absolute and normal when it is.
struct TCommandLineRecord {
  std::string Path;
  bool Exists = false;
};
std::vector<TCommandLineRecord> ParamStartFiles(const std::vector<std::string>& args);

}  // namespace tavlon
