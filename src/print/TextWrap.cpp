#include "print/TextWrap.h"

namespace tavlon {

namespace {

bool Continues(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::vector<std::string> WrapText(TCanvas& canvas, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    // The next word with the blanks before it.
    size_t end = text.find(' ', i + 1);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    if (canvas.TextWidth(line + word) <= width) {
      line += word;
      i = end;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(line);
      line.clear();
      i += text[i] == ' ' ? 1 : 0;
      continue;
    }
    // A word wider than the line: as many whole characters as fit, at least one.
    size_t cut = i + 1;
    while (cut < end) {
      size_t next = cut + 1;
      while (next < end && Continues(text[next])) ++next;
      if (canvas.TextWidth(text.substr(i, next - i)) > width) break;
      cut = next;
    }
    while (cut < end && Continues(text[cut])) ++cut;
    lines.push_back(text.substr(i, cut - i));
    i = cut;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace tavlon
