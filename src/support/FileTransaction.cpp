#include "support/FileTransaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string RandomSuffix(const char* what) {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return std::string(".") + what + std::to_string(gen() % 1000000);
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
  // Then into place, each old file kept under another name until all are there.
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
