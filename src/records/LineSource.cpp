#include "records/LineSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavlon {

namespace {
constexpr size_t kBlock = 1 << 20;
}

TLineSource::TLineSource(std::string_view memory) : memory_(memory) {
  Rewind();
}

TLineSource::~TLineSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool TLineSource::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Rewind();
  return fd_ >= 0;
}

void TLineSource::Rewind() {
  begin_ = end_ = 0;
  eof_ = false;
  readError_ = false;
  if (fd_ >= 0) {
    ::lseek(fd_, 0, SEEK_SET);
  } else {
    // In memory the whole text is one block.
    eof_ = true;
  }
}

// Moves the unread bytes to the front and reads one more block behind them.
bool TLineSource::Fill() {
  if (eof_ || fd_ < 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < end_ + kBlock) buffer_.resize(end_ + kBlock);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError_ = true;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<size_t>(n);
    return true;
  }
}

bool TLineSource::Next(std::string_view& line) {
  const char* data = fd_ >= 0 ? buffer_.data() : memory_.data();
  size_t size = fd_ >= 0 ? end_ : memory_.size();
  size_t searchFrom = begin_;
  for (;;) {
    const void* hit =
        size > searchFrom ? std::memchr(data + searchFrom, eol_, size - searchFrom) : nullptr;
    if (hit) {
      const size_t pos = static_cast<size_t>(static_cast<const char*>(hit) - data);
      size_t len = pos - begin_;
      if (eol_ == '\n' && len > 0 && data[pos - 1] == '\r') --len;
      line = std::string_view(data + begin_, len);
      begin_ = pos + 1;
      foundEol_ = true;
      return true;
    }
    searchFrom = size;
    const size_t before = begin_;
    const bool more = Fill();
    if (fd_ >= 0) {
      data = buffer_.data();
      size = end_;
    }
    if (!more) {
      // The last line may lack its end.
      if (size > begin_) {
        line = std::string_view(data + begin_, size - begin_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        begin_ = size;
        return true;
      }
      return false;
    }
    searchFrom -= before - begin_;
  }
}

}  // namespace tavlon
