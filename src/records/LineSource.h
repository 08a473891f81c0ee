// Lines of a text data file, read in blocks into one reused buffer (or taken from memory),
// so that a large file is never held whole. Lines end at LF (a CR before it is dropped); a
// file without any LF is split at CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/RawSamples.h"

namespace tavlon {

class TLineSource {
 public:
  // Lines of a text in memory (it must outlive the source).
  explicit TLineSource(std::string_view memory);
  ~TLineSource();
  TLineSource(const TLineSource&) = delete;
  TLineSource& operator=(const TLineSource&) = delete;

  // Opens a file; false when it cannot be opened.
  bool Open(const std::string& path);

  // The next line without its end; false at the end of the text or on a read error.
  bool Next(std::string_view& line);
  // Starts again from the first line.
  void Rewind();
  bool ReadError() const { return readError_; }
  // True once a line ended with the line-end character (rather than with the text).
  bool FoundEol() const { return foundEol_; }
  char Eol() const { return eol_; }
  void SetEol(char eol) { eol_ = eol; }

 private:
  bool Fill();

  std::string_view memory_;
  int fd_ = -1;
  TRawVector<char> buffer_;
  size_t begin_ = 0, end_ = 0;  // unread bytes in the buffer
  bool eof_ = false;
  bool readError_ = false;
  bool foundEol_ = false;
  char eol_ = '\n';
};

}  // namespace tavlon
