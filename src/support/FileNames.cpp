/*
 * File name helpers over std::filesystem and POSIX calls. They find extensions, look up a file in
 * its folder without regard to case, and derive companion and header names from one path. They
 * also check size and identity, read whole files, and write one file through TFileTransaction.
 * Where an error_code is passed, failures come back as "", -1 or false.
 */
#include "support/FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/FileTransaction.h"
#include "support/TextHelpers.h"

namespace fs = std::filesystem;

namespace tavlon {

std::string ExtractFileExt(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "d.v/f" gives "". A name like ".profile" is
  // its own extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::string old = ExtractFileExt(path);
  // "a/b.dat" with ".CFG" gives "a/b.CFG". A path without an extension gets ext appended.
  return path.substr(0, path.size() - old.size()) + ext;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string FindFileIgnoringCase(const std::string& path) {
  if (path.empty()) return "";
  // The exact spelling is tried first, so the folder is scanned only when that name is missing.
  if (FileExists(path)) return path;
  fs::path p(path);
  fs::path dir = p.parent_path();
  std::string name = p.filename().string();
  std::error_code ec;
  // A bare name is looked up in the current folder. A folder that cannot be opened gives "".
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return "";
  for (const auto& entry : it) {
    std::string candidate = entry.path().filename().string();
    // The first regular file in the folder's iteration order wins; a folder whose name matches is
    // skipped.
    if (SameTextAscii(candidate, name) && entry.is_regular_file(ec))
      return dir.empty() ? candidate : (dir / candidate).string();
  }
  return "";
}

std::string CompanionFile(const std::string& path, const std::string& ext) {
  std::string e = ext;
  const std::string own = ExtractFileExt(path);
  // Only the last character of path's extension decides: "x.dat" with ".CFG" looks for "x.cfg",
  // while "x.DAT" or "x" keeps ".CFG".
  if (!own.empty() && std::islower(static_cast<unsigned char>(own.back())))
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string wanted = ChangeFileExt(path, e);
  const std::string found = FindFileIgnoringCase(wanted);
  // The wanted name is returned even when no such file exists, so a new file can be created under
  // it.
  return found.empty() ? wanted : found;
}

std::string CmtdRecordPath(const std::string& path) {
  const std::string ext = ExtractFileExt(path);
  if (!SameTextAscii(ext, ".DAT") && !SameTextAscii(ext, ".INF")) return path;
  const std::string cfg = ChangeFileExt(path, ".CFG");
  const std::string found = FindFileIgnoringCase(cfg);
  return found.empty() ? cfg : found;
}

int64_t FileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  // Missing files, folders and unreadable paths all give -1.
  return ec ? -1 : static_cast<int64_t>(size);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // equivalent needs both files to exist. Otherwise the absolute, weakly canonical paths are
  // compared.
  if (fs::equivalent(a, b, ec) && !ec) return true;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return ca == cb;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The size only reserves memory; reading goes on to end of file, so a file reporting size 0 is
  // still read whole.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // An interrupted read is retried; any other error ends with false and the bytes read so far.
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
  TFileTransaction files;
  std::string error;
  TOutFile* out = files.Add(path, error);
  if (!out) return error;
  out->Write(bytes);
  error = files.Commit();
  // The caller names the file itself.
  const std::string prefix = out->Target() + ": ";
  // Commit puts the resolved target and ": " before its reason, and exactly that prefix is cut.
  // Add's error carries no prefix.
  if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
  return error;
}

}  // namespace tavlon
