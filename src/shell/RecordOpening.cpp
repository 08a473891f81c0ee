/*
 * Turns file names and command-line arguments into records to open. Extension tests decide the
 * kind of record. The command-line parser separates its own options from record names, checks each
 * name against the file system and makes the ones found there absolute.
 */
#include "shell/RecordOpening.h"

#include <filesystem>

#include "support/FileNames.h"
#include "support/TextHelpers.h"

namespace tavlon {

TRecordToOpen RecordToOpen(const std::string& name) {
  const std::string ext = ExtractFileExt(name);
  // .DAT and .INF names go through CmtdRecordPath, and .CFF and .ZAV names are used as given. Any
  // other extension returns Kind None with an empty name.
  if (SameTextAscii(ext, ".CFG") || SameTextAscii(ext, ".DAT") || SameTextAscii(ext, ".INF"))
    return {TRecordKind::Comtrade, CmtdRecordPath(name)};
  if (SameTextAscii(ext, ".CFF")) return {TRecordKind::Comtrade, name};
  if (SameTextAscii(ext, ".ZAV")) return {TRecordKind::Zav, name};
  return {};
}

bool CheckFileExtension(const std::string& name) {
  const std::string ext = ExtractFileExt(name);
  for (const char* accepted : {".ZAV", ".CFG", ".DAT", ".INF", ".CFF"})
    if (SameTextAscii(ext, accepted)) return true;
  return false;
}

namespace {

std::string Absolute(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  // On failure the name stays as typed; otherwise "." and ".." steps are resolved, so
  // "/a/b/../c.cfg" gives "/a/c.cfg".
  return ec ? name : full.lexically_normal().string();
}

}  // namespace

std::string ParamStartFile(const std::vector<std::string>& args) {
  // Only args[1] is examined; later arguments are ignored.
  if (args.size() < 2 || args[1].empty() || !FileExists(args[1])) return "";
  return Absolute(args[1]);
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  bool options = true;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.empty()) continue;
    // After "--", every argument, even "--version", is taken as a record name.
    if (options && a == "--") {
      options = false;
      continue;
    }
    // A lone "-" is not an option and falls through as a record.
    if (options && a.size() > 1 && a[0] == '-') {
      if (a == "--version") {
        line.Version = true;
      } else if (a == "--list-menus") {
        line.ListMenus = true;
      } else if (a == "--help" || a == "-h") {
        line.Help = true;
      } else if (a == "--lang") {
        // This returns at once, and the records and options read before the error stay in line.
        if (i + 1 >= args.size()) {
          line.Error = "--lang needs a language code";
          return line;
        }
        line.LanguageGiven = true;
        line.Language = args[++i];
      } else if (a.rfind("--lang=", 0) == 0) {
        line.LanguageGiven = true;
        // 7 is the length of "--lang=". "--lang=" alone gives an empty code with LanguageGiven
        // set.
        line.Language = a.substr(7);
      } else {
        line.Error = "unknown option " + a;
        return line;
      }
      continue;
    }
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(a, ec);
    const bool exists = !folder && FileExists(a);
    // Missing names are kept as typed, with Exists and Folder false. A folder is made absolute,
    // but Exists stays false for it.
    line.Records.push_back({exists || folder ? Absolute(a) : a, exists, folder});
  }
  return line;
}

std::string CommandLineUsage(const std::string& program) {
  return "usage: " + program +
         " [--lang CODE] [--] [RECORD...]\n"
         "       " +
         program +
         " --version | --list-menus | --help\n"
         "RECORD is a .cfg, .cff or .zav file (a .dat or .inf name opens the .cfg beside it);\n"
         "--lang picks the interface language and keeps it; -- ends the options.\n";
}

std::vector<TCommandLineRecord> ParamStartFiles(const std::vector<std::string>& args) {
  TCommandLine line = ParseCommandLine(args);
  if (!line.Error.empty()) return {};
  return std::move(line.Records);
}

}  // namespace tavlon
