#include "records/LineSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/RegularFile.h"
#include "support/TextHelpers.h"

namespace tavlon {

namespace {

constexpr size_t kBlock = 1 << 20;
// What is kept of a line too long to hold: enough to quote it.
constexpr size_t kKept = 80;

bool AllBlank(const char* b, const char* e) {
  for (; b < e; ++b)
    if (!IsTrimChar(*b)) return false;
  return true;
}

}  // namespace

TLineSource::TLineSource(int fd, uint64_t begin, uint64_t end)
    : fd_(fd), first_(begin), last_(std::max(begin, end)) {
  // A range past the end of the file ends with the file: what lies beyond is no hole.
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
    last_ =
        std::max(first_, std::min(last_, static_cast<uint64_t>(std::max<off_t>(st.st_size, 0))));
  Rewind();
}

void TLineSource::Rewind() {
  pos_ = first_;
  head_ = tail_ = 0;
  eof_ = false;
  readError_ = false;
  overlong_ = false;
}

// Moves the unread bytes to the front and reads one more block behind them.
bool TLineSource::Fill() {
  if (eof_) return false;
  if (head_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + head_, tail_ - head_);
    tail_ -= head_;
    head_ = 0;
  }
  if (pos_ >= last_ || fd_ < 0) {
    eof_ = true;
    return false;
  }
  // A hole of a sparse file reads as zero bytes, which hold no line end: one zero stands for
  // all of it, so that gigabytes of nothing cost one system call.
  const uint64_t data = NextDataOffset(fd_, pos_, last_);
  if (data > pos_) {
    if (buffer_.size() < tail_ + 1) buffer_.resize(tail_ + kBlock);
    buffer_[tail_++] = '\0';
    pos_ = data;
    return true;
  }
  const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlock, last_ - pos_));
  if (buffer_.size() < tail_ + want) buffer_.resize(tail_ + want);
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer_.data() + tail_, want, static_cast<off_t>(pos_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError_ = true;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    tail_ += static_cast<size_t>(n);
    pos_ += static_cast<uint64_t>(n);
    return true;
  }
}

void TLineSource::SkipOverlong(std::string_view& line) {
  const char* data = buffer_.data();
  kept_.assign(data + head_, std::min(kKept, tail_ - head_));
  bool blank = AllBlank(data + head_, data + tail_);
  head_ = tail_;
  while (Fill()) {
    data = buffer_.data();
    const void* hit = std::memchr(data + head_, eol_, tail_ - head_);
    const size_t stop = hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : tail_;
    if (blank) blank = AllBlank(data + head_, data + stop);
    if (hit) {
      head_ = stop + 1;
      foundEol_ = ended_ = true;
      break;
    }
    head_ = tail_;
  }
  overlong_ = true;
  line = blank ? std::string_view() : std::string_view(kept_);
}

bool TLineSource::Next(std::string_view& line) {
  overlong_ = ended_ = false;
  size_t searchFrom = head_;
  for (;;) {
    const char* data = buffer_.data();
    const void* hit =
        tail_ > searchFrom ? std::memchr(data + searchFrom, eol_, tail_ - searchFrom) : nullptr;
    if (hit) {
      const size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - data);
      size_t len = pos - head_;
      if (eol_ == '\n' && len > 0 && data[pos - 1] == '\r') --len;
      if (len > maxLine_) {
        // Whole in the buffer, but as long as a line that did not fit: told the same way.
        kept_.assign(data + head_, std::min(kKept, len));
        overlong_ = true;
        line = AllBlank(data + head_, data + head_ + len) ? std::string_view()
                                                          : std::string_view(kept_);
      } else {
        line = std::string_view(data + head_, len);
      }
      head_ = pos + 1;
      foundEol_ = ended_ = true;
      return true;
    }
    if (tail_ - head_ > maxLine_) {
      SkipOverlong(line);
      return true;
    }
    searchFrom = tail_;
    const size_t before = head_;
    if (!Fill()) {
      // The last line may lack its end.
      if (tail_ > head_) {
        line = std::string_view(buffer_.data() + head_, tail_ - head_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        head_ = tail_;
        return true;
      }
      return false;
    }
    searchFrom -= before - head_;
  }
}

}  // namespace tavlon
