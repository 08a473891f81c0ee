#include "records/CffLayout.h"

#include <algorithm>

#include "support/TextHelpers.h"

namespace tavlon {

namespace {

// A marker line is short; a longer line is content, and only its beginning is looked at.
constexpr size_t kMaxMarkerLine = 256;
constexpr uint64_t kBlock = uint64_t{1} << 20;

bool IsMarkerSeparator(char c) {
  return IsTrimChar(c) || c == '-' || c == ':';
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool ParseCffMarker(std::string_view line, TCffMarker& marker) {
  if (line.size() > kMaxMarkerLine) return false;
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  constexpr size_t kMaxWords = 6;
  std::string_view words[kMaxWords];
  size_t n = 0;
  for (size_t i = 0; i < line.size();) {
    if (IsMarkerSeparator(line[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < line.size() && !IsMarkerSeparator(line[j])) ++j;
    if (n == kMaxWords) return false;
    words[n++] = line.substr(i, j - i);
    i = j;
  }
  if (n < 3 || !SameTextAscii(words[0], "file") || !SameTextAscii(words[1], "type")) return false;
  TCffMarker found;
  if (SameTextAscii(words[2], "CFG")) {
    found.Kind = TCffSectionKind::Cfg;
  } else if (SameTextAscii(words[2], "INF")) {
    found.Kind = TCffSectionKind::Inf;
  } else if (SameTextAscii(words[2], "HDR")) {
    found.Kind = TCffSectionKind::Hdr;
  } else if (SameTextAscii(words[2], "DAT")) {
    found.Kind = TCffSectionKind::Dat;
  } else {
    return false;
  }
  size_t k = 3;
  if (found.Kind == TCffSectionKind::Dat) {
    if (k < n) {
      for (const char* type : {"ASCII", "BINARY", "BINARY32", "FLOAT32"}) {
        if (SameTextAscii(words[k], type)) {
          found.DataType = type;
          ++k;
          break;
        }
      }
    }
    if (k < n) {
      int64_t bytes = 0;
      if (!AllDigits(words[k]) || !TryStrToInt64(words[k], bytes)) return false;
      found.Bytes = bytes;
      ++k;
    }
  }
  if (k != n) return false;
  marker = std::move(found);
  return true;
}

namespace {

// The scan's state: the line being read (its first bytes only) and the section it is in.
class TCffScanner {
 public:
  TCffScanner(const TRegularFile& file, uint64_t maxCfgBytes, TCffLayout& layout)
      : file_(file), size_(file.Size()), maxCfgBytes_(maxCfgBytes), layout_(layout) {}

  bool Run() {
    uint64_t pos = 0;
    std::string block;
    while (pos < size_) {
      if (CfgTooLarge(pos)) return true;
      // A hole of a sparse file is zero bytes without a line end: one step, not gigabytes.
      const uint64_t data = file_.NextData(pos);
      if (data > pos) {
        AddZeros(data - pos);
        pos = data;
        continue;
      }
      if (!file_.ReadAt(pos, std::min(kBlock, size_ - pos), block)) return false;
      if (block.empty()) break;  // the file was cut short meanwhile
      const uint64_t blockStart = pos;
      uint64_t resume = blockStart + block.size();
      for (size_t i = 0; i < block.size(); ++i) {
        const char c = block[i];
        if (c != '\n' && c != '\r') {
          AddByte(c);
          continue;
        }
        const uint64_t end = blockStart + i;
        uint64_t next = end + 1;
        if (c == '\r' && next < size_) {
          char after = '\0';
          if (i + 1 < block.size()) {
            after = block[i + 1];
          } else {
            std::string one;
            if (file_.ReadAt(next, 1, one) && !one.empty()) after = one[0];
          }
          if (after == '\n') next = end + 2;
        }
        if (EndLine(next)) return true;
        i = static_cast<size_t>(next - blockStart) - 1;
        resume = std::max(resume, next);
      }
      pos = resume;
    }
    if (CfgTooLarge(size_)) return true;
    // The last line may lack its end.
    if (lineStart_ < size_ && EndLine(size_)) return true;
    Close(size_);
    return true;
  }

 private:
  void AddByte(char c) {
    if (!IsTrimChar(c)) blank_ = false;
    if (long_) return;
    if (line_.size() < kMaxMarkerLine)
      line_ += c;
    else
      long_ = true;
  }

  void AddZeros(uint64_t count) {
    if (long_) return;
    if (line_.size() + count <= kMaxMarkerLine)
      line_.append(static_cast<size_t>(count), '\0');
    else
      long_ = true;
  }

  void Open(TCffSection& section, uint64_t begin) {
    section.Found = true;
    section.Begin = begin;
    section.FirstLine = lineNo_;
    open_ = &section;
  }

  void Close(uint64_t end) {
    if (open_) open_->End = end;
    open_ = nullptr;
  }

  bool CfgTooLarge(uint64_t pos) {
    if (open_ != &layout_.Cfg || pos - layout_.Cfg.Begin <= maxCfgBytes_) return false;
    layout_.CfgTooLarge = true;
    Close(pos);
    return true;
  }

  TCffSection& SectionOf(TCffSectionKind kind) {
    switch (kind) {
      case TCffSectionKind::Inf:
        return layout_.Inf;
      case TCffSectionKind::Hdr:
        return layout_.Hdr;
      case TCffSectionKind::Dat:
        return layout_.Dat;
      case TCffSectionKind::Cfg:
      case TCffSectionKind::None:
        break;
    }
    return layout_.Cfg;
  }

  // Ends the current line, whose successor starts at `next`; true when the scan is done.
  bool EndLine(uint64_t next) {
    TCffMarker marker;
    const bool isMarker = !long_ && !blank_ && ParseCffMarker(line_, marker);
    const bool blank = blank_;
    const uint64_t start = lineStart_;
    ++lineNo_;
    lineStart_ = next;
    line_.clear();
    long_ = false;
    blank_ = true;
    if (!seenContent_) {
      if (blank) return false;
      seenContent_ = true;
      // Recorders agree on the first section; its marker is taken whatever it reads.
      if (!isMarker || marker.Kind == TCffSectionKind::Cfg) {
        Open(layout_.Cfg, next);
        return false;
      }
    }
    if (!isMarker) return CfgTooLarge(next);
    Close(start);
    TCffSection& section = SectionOf(marker.Kind);
    // A second section of a kind adds nothing to the first.
    if (section.Found) return false;
    Open(section, next);
    if (marker.Kind != TCffSectionKind::Dat) return false;
    // The data section is the last; its byte count, when given, says where it ends.
    layout_.DatMarker = marker;
    section.End = marker.Bytes >= 0 ? next + static_cast<uint64_t>(marker.Bytes) : size_;
    open_ = nullptr;
    return true;
  }

  const TRegularFile& file_;
  const uint64_t size_;
  const uint64_t maxCfgBytes_;
  TCffLayout& layout_;
  TCffSection* open_ = nullptr;
  bool seenContent_ = false;
  std::string line_;
  bool long_ = false;
  bool blank_ = true;
  uint64_t lineStart_ = 0;
  int64_t lineNo_ = 0;
};

}  // namespace

bool ScanCffLayout(const TRegularFile& file, uint64_t maxCfgBytes, TCffLayout& layout) {
  layout = TCffLayout();
  if (!file.IsOpen()) return false;
  return TCffScanner(file, maxCfgBytes, layout).Run();
}

}  // namespace tavlon
