#include "support/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/ExceptionW.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

TFileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return TFileKind::Regular;
  if (S_ISDIR(mode)) return TFileKind::Directory;
  if (S_ISFIFO(mode)) return TFileKind::Fifo;
  if (S_ISCHR(mode)) return TFileKind::CharDevice;
  if (S_ISBLK(mode)) return TFileKind::BlockDevice;
  if (S_ISSOCK(mode)) return TFileKind::Socket;
  return TFileKind::OtherKind;
}

TFileKind KindOfError(int error) {
  if (error == ENOENT || error == ENOTDIR) return TFileKind::Missing;
  if (error == ELOOP) return TFileKind::LinkLoop;
  return TFileKind::Unreadable;
}

}  // namespace

TRegularFile::~TRegularFile() {
  Close();
}

TRegularFile::TRegularFile(TRegularFile&& other) noexcept
    : fd_(other.fd_),
      size_(other.size_),
      kind_(other.kind_),
      error_(other.error_),
      path_(std::move(other.path_)) {
  other.fd_ = -1;
}

TRegularFile& TRegularFile::operator=(TRegularFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_ = other.size_;
    kind_ = other.kind_;
    error_ = other.error_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

void TRegularFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TRegularFile::Open(const std::string& path) {
  Close();
  path_ = path;
  size_ = 0;
  error_ = 0;
  kind_ = TFileKind::Missing;
  if (path.empty()) return false;
  // The name is looked at first, so that a device is not even opened; the descriptor's own
  // status decides, since the name may point elsewhere by the time it is opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error_ = errno;
    kind_ = KindOfError(error_);
    return false;
  }
  kind_ = KindOf(st.st_mode);
  if (kind_ != TFileKind::Regular) return false;
  // O_NONBLOCK: a FIFO put in the file's place must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_ = errno;
    kind_ = KindOfError(error_);
    return false;
  }
  if (::fstat(fd, &st) != 0) {
    error_ = errno;
    kind_ = TFileKind::Unreadable;
    ::close(fd);
    return false;
  }
  kind_ = KindOf(st.st_mode);
  if (kind_ != TFileKind::Regular) {
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<uint64_t>(std::max<off_t>(st.st_size, 0));
  return true;
}

bool TRegularFile::NotRegular() const {
  return kind_ != TFileKind::Regular && kind_ != TFileKind::Missing &&
         kind_ != TFileKind::Unreadable;
}

std::string TRegularFile::Refusal() const {
  return NotRegularFileText(path_, kind_);
}

bool TRegularFile::ReadAt(uint64_t offset, uint64_t bytes, std::string& out) const {
  out.clear();
  if (fd_ < 0) return false;
  // Room for what the size promises; a file that grew meanwhile is read on in small steps up
  // to `bytes`, so that asking for a bound costs nothing when the file is small.
  const uint64_t known = size_ > offset ? size_ - offset : 0;
  uint64_t done = 0;
  out.resize(static_cast<size_t>(std::min(bytes, known)));
  while (done < bytes) {
    if (done == out.size())
      out.resize(static_cast<size_t>(std::min<uint64_t>(bytes, done + (uint64_t{1} << 16))));
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - static_cast<size_t>(done),
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  out.resize(static_cast<size_t>(done));
  return true;
}

uint64_t TRegularFile::NextData(uint64_t offset) const {
  return NextDataOffset(fd_, offset, size_);
}

uint64_t NextDataOffset(int fd, uint64_t offset, uint64_t size) {
  if (fd < 0 || offset >= size) return offset;
#ifdef SEEK_DATA
  // Only the answer is used: readers read with pread, so the moved file offset is no matter.
  const off_t next = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  if (next >= 0) return std::clamp<uint64_t>(static_cast<uint64_t>(next), offset, size);
  if (errno == ENXIO) return size;
#endif
  return offset;
}

std::string FindNameIgnoringCase(const std::string& path) {
  if (path.empty()) return "";
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  // A regular file in another case first; then whatever is there, so that it can be named (a
  // link counts by itself: a loop of links is something, not nothing).
  std::string other;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) other = path;
  const fs::path p(path);
  const fs::path dir = p.parent_path();
  const std::string name = p.filename().string();
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return other;
  for (const auto& entry : it) {
    const std::string candidate = entry.path().filename().string();
    if (!SameTextAscii(candidate, name)) continue;
    const std::string found = dir.empty() ? candidate : (dir / candidate).string();
    if (entry.is_regular_file(ec)) return found;
    if (other.empty()) other = found;
  }
  return other;
}

std::string NotRegularFileText(const std::string& path, TFileKind kind) {
  const char* what = nullptr;
  switch (kind) {
    case TFileKind::Directory:
      what = N_("It is a directory.");
      break;
    case TFileKind::Fifo:
      what = N_("It is a FIFO (named pipe).");
      break;
    case TFileKind::CharDevice:
      what = N_("It is a character device.");
      break;
    case TFileKind::BlockDevice:
      what = N_("It is a block device.");
      break;
    case TFileKind::Socket:
      what = N_("It is a socket.");
      break;
    case TFileKind::LinkLoop:
      what = N_("It is a loop of symbolic links.");
      break;
    case TFileKind::Regular:
    case TFileKind::Missing:
    case TFileKind::OtherKind:
    case TFileKind::Unreadable:
      what = N_("It is no file that can be read.");
      break;
  }
  return FormatMessageText(Tr("%s is not a regular file."), {path}) + "\n" + Tr(what);
}

}  // namespace tavlon
