// Writing several files as one: each is written to a temporary file beside it, and only when
// every one of them was written completely are they renamed into place. A failure on the way
// (also in a rename) leaves every old file as it was and removes the temporaries.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavlon {

// One file being written: buffered, the first error kept.
class TOutFile {
 public:
  TOutFile(const TOutFile&) = delete;
  TOutFile& operator=(const TOutFile&) = delete;
  ~TOutFile();

  void Write(std::string_view bytes);
  void Flush();
  bool Failed() const { return !FError.empty(); }
  const std::string& Error() const { return FError; }
  const std::string& Target() const { return FTarget; }
  // The open temporary file, for a library that writes a file only by its name: it may write
  // "/proc/self/fd/<this>" (nothing is then written through this object).
  int Descriptor() const { return FFd; }

  static constexpr size_t kFlushSize = 1 << 20;

 private:
  friend class TFileTransaction;
  TOutFile() = default;
  void WriteAll(std::string_view bytes);
  std::string FTarget;  // the file to replace (a symbolic link's file)
  std::string FTemp;
  int FFd = -1;
  bool FExisted = false;
  unsigned FMode = 0;
  std::string FBuffer;
  std::string FError;
};

class TFileTransaction {
 public:
  TFileTransaction() = default;
  TFileTransaction(const TFileTransaction&) = delete;
  TFileTransaction& operator=(const TFileTransaction&) = delete;
  // Removes the temporaries of a transaction that was not committed.
  ~TFileTransaction();

  // Starts writing `path`; null with the reason in `error` when it cannot be written (a
  // read-only file is refused even where the system would let it be replaced).
  TOutFile* Add(const std::string& path, std::string& error);
  // Puts every file in place. Returns "" or "path: reason" of the first failure; the old
  // files are then all as they were.
  std::string Commit();

 private:
  std::vector<std::unique_ptr<TOutFile>> FFiles;
  // Folders already rid of the temporaries of killed writers.
  std::set<std::string> FCleaned;
  bool FDone = false;
};

}  // namespace tavlon
