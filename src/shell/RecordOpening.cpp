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

std::string ParamStartFile(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1].empty() || !FileExists(args[1])) return "";
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(args[1], ec);
  return ec ? args[1] : full.lexically_normal().string();
}

}  // namespace tavlon
