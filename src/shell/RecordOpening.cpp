#include "shell/RecordOpening.h"

#include <filesystem>

#include "support/FileNames.h"
#include "support/TextHelpers.h"

namespace tavlon {

TRecordToOpen RecordToOpen(const std::string& name) {
  const std::string ext = ExtractFileExt(name);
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
  return ec ? name : full.lexically_normal().string();
}

}  // namespace

std::string ParamStartFile(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1].empty() || !FileExists(args[1])) return "";
  return Absolute(args[1]);
}

std::vector<TCommandLineRecord> ParamStartFiles(const std::vector<std::string>& args) {
  std::vector<TCommandLineRecord> records;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.empty()) continue;
    if (a.rfind("--", 0) == 0) {
      // An option; its value follows unless it is given with "=".
      if (a.find('=') == std::string::npos) ++i;
      continue;
    }
    const bool exists = FileExists(a);
    records.push_back({exists ? Absolute(a) : a, exists});
  }
  return records;
}

}  // namespace tavlon
