// Lines of a text data file (or of a combined file's data section), read in blocks into one
// reused buffer, so that a large file is never held whole and a line without an end cannot
// take the memory. Lines end at LF (a CR before it is dropped); a text without any LF is split
// at CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/RawSamples.h"

namespace tavlon {

class TLineSource {
 public:
  // The lines of bytes [begin, end) of an open file; the descriptor stays the caller's.
  TLineSource(int fd, uint64_t begin, uint64_t end);
  TLineSource(const TLineSource&) = delete;
  TLineSource& operator=(const TLineSource&) = delete;

  // Lines longer than this are not held: Next gives their beginning only (see Overlong).
  void SetMaxLine(size_t bytes) { maxLine_ = bytes; }
  size_t MaxLine() const { return maxLine_; }

  // The next line without its end; false at the end of the text or on a read error.
  bool Next(std::string_view& line);
  // The line Next gave last was longer than MaxLine: `line` then held its first bytes, or
  // nothing when the whole line was blank.
  bool Overlong() const { return overlong_; }
  // The line Next gave last ended with its line end (rather than with the text).
  bool Ended() const { return ended_; }
  // Starts again from the first line.
  void Rewind();
  bool ReadError() const { return readError_; }
  // True once a line ended with the line-end character (rather than with the text).
  bool FoundEol() const { return foundEol_; }
  char Eol() const { return eol_; }
  void SetEol(char eol) { eol_ = eol; }

 private:
  bool Fill();
  // Passes over the rest of a line that is too long, keeping its beginning.
  void SkipOverlong(std::string_view& line);

  int fd_;
  uint64_t first_, last_;  // the byte range
  uint64_t pos_ = 0;       // the file offset of the next byte to read
  TRawVector<char> buffer_;
  size_t head_ = 0, tail_ = 0;  // unread bytes in the buffer
  size_t maxLine_ = size_t{1} << 24;
  std::string kept_;
  bool overlong_ = false;
  bool ended_ = false;
  bool eof_ = false;
  bool readError_ = false;
  bool foundEol_ = false;
  char eol_ = '\n';
};

}  // namespace tavlon
