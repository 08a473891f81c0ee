#include "support/FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/TextHelpers.h"

namespace fs = std::filesystem;

namespace tavlon {

std::string ExtractFileExt(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  std::string old = ExtractFileExt(path);
  return path.substr(0, path.size() - old.size()) + ext;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string FindFileIgnoringCase(const std::string& path) {
  if (path.empty()) return "";
  if (FileExists(path)) return path;
  fs::path p(path);
  fs::path dir = p.parent_path();
  std::string name = p.filename().string();
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return "";
  for (const auto& entry : it) {
    std::string candidate = entry.path().filename().string();
    if (SameTextAscii(candidate, name) && entry.is_regular_file(ec))
      return dir.empty() ? candidate : (dir / candidate).string();
  }
  return "";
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
  return ec ? -1 : static_cast<int64_t>(size);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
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
  // A symbolic link stays one: the file it points to is what is replaced.
  std::string target = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return ec.message();
    target = resolved.string();
  }
  // A file that is read-only stays as it is (also for a user whom the system would let
  // replace it).
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && (old.st_mode & 0222) == 0) return std::strerror(EACCES);
  if (exists && ::access(target.c_str(), W_OK) != 0) return std::strerror(errno);

  std::random_device rd;
  std::string tmp = target + ".tmp" + std::to_string(rd() % 1000000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return err;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // Keep the permissions of the file being replaced.
  if (exists) ::chmod(tmp.c_str(), old.st_mode & 07777);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // The rename itself lasts only once the folder is on the disk.
  std::string folder = fs::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return "";
}

}  // namespace tavlon
