// Opening the files that readers take in: regular files only, judged by the status of the
// opened descriptor itself, so that a name swapped for a FIFO, a device or a link after a check
// changes nothing, and opened in a way that a FIFO or a device cannot make the program wait.
#pragma once

#include <cstdint>
#include <string>

namespace tavlon {

enum class TFileKind {
  Regular,
  Missing,
  Directory,
  Fifo,
  CharDevice,
  BlockDevice,
  Socket,
  LinkLoop,
  OtherKind,
  // A regular file (or nothing known) that the system would not open: permissions, say.
  Unreadable,
};

class TRegularFile {
 public:
  TRegularFile() = default;
  ~TRegularFile();
  TRegularFile(TRegularFile&& other) noexcept;
  TRegularFile& operator=(TRegularFile&& other) noexcept;
  TRegularFile(const TRegularFile&) = delete;
  TRegularFile& operator=(const TRegularFile&) = delete;

  // Opens path for reading; true for a regular file. Otherwise nothing stays open and Kind()
  // says what the name is (Missing when there is nothing).
  bool Open(const std::string& path);
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The size at the time of opening.
  uint64_t Size() const { return size_; }
  TFileKind Kind() const { return kind_; }
  const std::string& Path() const { return path_; }
  // The system's reason of a failed open (errno), 0 when there is none.
  int Error() const { return error_; }
  // True when the name is something else than a regular file (Refusal then says what).
  bool NotRegular() const;
  // "<path> is not a regular file." and, on a second line, what it is instead.
  std::string Refusal() const;

  // Reads up to `bytes` bytes at `offset` (fewer at the end of the file) into out, replacing
  // its contents; false on a read error.
  bool ReadAt(uint64_t offset, uint64_t bytes, std::string& out) const;
  // The next offset at or after `offset` that may hold data rather than a hole of a sparse
  // file (a hole reads as zero bytes); `offset` itself where the system cannot tell, the size
  // when only a hole follows.
  uint64_t NextData(uint64_t offset) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  TFileKind kind_ = TFileKind::Missing;
  int error_ = 0;
  std::string path_;
};

// The message of a name that is no regular file: "<path> is not a regular file.", then what
// it is ("It is a FIFO.").
std::string NotRegularFileText(const std::string& path, TFileKind kind);

// The regular file named path, or else the one whose name equals path's without regard to
// ASCII case (record files name each other as if case did not count); failing both, whatever
// else is there under either name (a FIFO, a folder, a loop of links), so that a reader can say
// what it is. Empty when there is nothing.
std::string FindNameIgnoringCase(const std::string& path);

// The next offset at or after `offset` of an open descriptor that may hold data (see
// TRegularFile::NextData); `size` when only a hole follows.
uint64_t NextDataOffset(int fd, uint64_t offset, uint64_t size);

}  // namespace tavlon
