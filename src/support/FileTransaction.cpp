#include "support/FileTransaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace tavlon {

namespace {

std::string SysError() {
  return std::strerror(errno);
}

// Temporary and backup files carry the program's mark and the writer's process number, so that
// ones left by a writer that was killed can be told from anybody else's files.
constexpr const char* kMark = ".tavlon-";

std::string RandomSuffix(const char* what) {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return std::string(kMark) + what + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(gen() % 1000000);
}

bool ProcessAlive(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Removes the temporaries that writers of ours left in `folder` when they were killed (their
// process is gone); a backup whose file is missing is put back in its place, since the writer
// died between moving the old file away and putting the new one there.
void RemoveStaleFiles(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    const size_t mark = name.rfind(kMark);
    if (mark == std::string::npos || mark == 0) continue;
    const std::string rest = name.substr(mark + std::strlen(kMark));
    const bool temp = rest.rfind("tmp-", 0) == 0, backup = rest.rfind("old-", 0) == 0;
    if (!temp && !backup) continue;
    const size_t dash = rest.find('-', 4);
    if (dash == std::string::npos) continue;
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str() + 4, &end, 10);
    if (end != rest.c_str() + dash || ProcessAlive(pid)) continue;
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    const fs::path target = it->path().parent_path() / name.substr(0, mark);
    if (backup && !fs::exists(fs::symlink_status(target, e2)))
      fs::rename(it->path(), target, e2);
    else
      fs::remove(it->path(), e2);
  }
}

void SyncFolder(const std::string& file) {
  std::string folder = fs::path(file).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

TOutFile::~TOutFile() {
  if (FFd >= 0) ::close(FFd);
}

void TOutFile::Write(std::string_view bytes) {
  if (FBuffer.size() + bytes.size() < kFlushSize) {
    FBuffer.append(bytes);
    return;
  }
  Flush();
  WriteAll(bytes);
}

void TOutFile::Flush() {
  WriteAll(FBuffer);
  FBuffer.clear();
}

void TOutFile::WriteAll(std::string_view bytes) {
  if (Failed() || FFd < 0) return;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(FFd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      FError = SysError();
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

TFileTransaction::~TFileTransaction() {
  if (FDone) return;
  for (auto& f : FFiles) {
    if (f->FFd >= 0) {
      ::close(f->FFd);
      f->FFd = -1;
    }
    if (!f->FTemp.empty()) ::unlink(f->FTemp.c_str());
  }
}

TOutFile* TFileTransaction::Add(const std::string& path, std::string& error) {
  auto f = std::unique_ptr<TOutFile>(new TOutFile());
  // A symbolic link stays one: the file it points to is what is replaced.
  f->FTarget = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (ec) {
      error = ec.message();
      return nullptr;
    }
    f->FTarget = resolved.string();
  }
  struct stat old {};
  f->FExisted = ::stat(f->FTarget.c_str(), &old) == 0;
  if (f->FExisted) {
    if (!S_ISREG(old.st_mode)) {
      error = std::strerror(EISDIR);
      return nullptr;
    }
    // A file that is read-only stays as it is (also for a user whom the system would let
    // replace it).
    if ((old.st_mode & 0222) == 0) {
      error = std::strerror(EACCES);
      return nullptr;
    }
    if (::access(f->FTarget.c_str(), W_OK) != 0) {
      error = SysError();
      return nullptr;
    }
    f->FMode = old.st_mode & 07777;
  }
  const std::string folder = fs::path(f->FTarget).parent_path().string();
  if (FCleaned.insert(folder).second) RemoveStaleFiles(folder);
  f->FTemp = f->FTarget + RandomSuffix("tmp");
  f->FFd = ::open(f->FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (f->FFd < 0) {
    error = SysError();
    f->FTemp.clear();
    return nullptr;
  }
  FFiles.push_back(std::move(f));
  return FFiles.back().get();
}

std::string TFileTransaction::Commit() {
  // Every file complete and on the disk first.
  for (auto& f : FFiles) {
    f->Flush();
    if (!f->Failed() && ::fsync(f->FFd) != 0) f->FError = SysError();
    if (::close(f->FFd) != 0 && !f->Failed()) f->FError = SysError();
    f->FFd = -1;
    if (f->Failed()) return f->FTarget + ": " + f->FError;
    if (f->FExisted) ::chmod(f->FTemp.c_str(), f->FMode);
  }
  // Then into place, each old file kept under another name until all are there. Writers of
  // the same folder take turns here, so that the files of one record never end up half from
  // one writer and half from another. The lock is the folder's own: it leaves no file behind.
  std::vector<int> locks;
  {
    std::set<std::string> folders;
    for (auto& f : FFiles) {
      std::string folder = fs::path(f->FTarget).parent_path().string();
      if (folder.empty()) folder = ".";
      if (!folders.insert(folder).second) continue;
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
      locks.push_back(fd);
    }
  }
  struct TUnlock {
    std::vector<int>& Fds;
    ~TUnlock() {
      for (int fd : Fds) ::close(fd);
    }
  } unlock{locks};
  std::vector<std::string> backups(FFiles.size());
  size_t placed = 0;
  std::string error;
  for (; placed < FFiles.size(); ++placed) {
    TOutFile& f = *FFiles[placed];
    if (f.FExisted) {
      const std::string backup = f.FTarget + RandomSuffix("old");
      // A second name keeps the old file where it is; where links are not possible it is
      // moved away for the moment.
      if (::link(f.FTarget.c_str(), backup.c_str()) == 0 ||
          ::rename(f.FTarget.c_str(), backup.c_str()) == 0) {
        backups[placed] = backup;
      } else {
        error = f.FTarget + ": " + SysError();
        break;
      }
    }
    if (::rename(f.FTemp.c_str(), f.FTarget.c_str()) != 0) {
      error = f.FTarget + ": " + SysError();
      if (!backups[placed].empty() && ::rename(backups[placed].c_str(), f.FTarget.c_str()) == 0)
        backups[placed].clear();
      break;
    }
    f.FTemp.clear();
  }
  if (!error.empty()) {
    // Back as it was: the files already placed get their old contents (or go, when they are
    // new).
    for (size_t i = 0; i < placed; ++i) {
      TOutFile& f = *FFiles[i];
      if (!backups[i].empty())
        ::rename(backups[i].c_str(), f.FTarget.c_str());
      else if (!f.FExisted)
        ::unlink(f.FTarget.c_str());
    }
    for (auto& f : FFiles)
      if (!f->FTemp.empty()) ::unlink(f->FTemp.c_str());
    FDone = true;
    return error;
  }
  for (const std::string& b : backups)
    if (!b.empty()) ::unlink(b.c_str());
  std::set<std::string> folders;
  for (auto& f : FFiles) {
    const std::string folder = fs::path(f->FTarget).parent_path().string();
    if (folders.insert(folder).second) SyncFolder(f->FTarget);
  }
  FDone = true;
  return "";
}

}  // namespace tavlon
