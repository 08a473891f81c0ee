// Reading a written PDF back in tests through poppler's tools (pdftotext, pdfinfo): its text
// layer, page by page, and its page sizes. Tests skip when the tools are missing (Have).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tavlon::test {

// Whether a program of that name is on the PATH.
inline bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A command's standard output; empty when it fails.
inline std::string ToolOutput(const std::string& command) {
  std::string text;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    if (::pclose(p) != 0) text.clear();
  }
  return text;
}

// The text layer of the whole PDF, laid out as on the page.
inline std::string PdfText(const std::string& pdf) {
  return ToolOutput("pdftotext -layout '" + pdf + "' -");
}

// The text of each page (pdftotext ends every page with a form feed).
inline std::vector<std::string> PdfPageTexts(const std::string& pdf) {
  const std::string text = PdfText(pdf);
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

// The width and height in points of the first `pages` pages, from pdfinfo's
// "Page    1 size: 595 x 842 pts" lines (or "Page size:" for the first alone).
inline std::vector<std::pair<double, double>> PdfPageSizes(const std::string& pdf, size_t pages) {
  const std::string info =
      ToolOutput("pdfinfo -f 1 -l " + std::to_string(pages) + " '" + pdf + "'");
  std::vector<std::pair<double, double>> sizes;
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Page", 0) != 0) continue;
    const size_t at = line.find(" size:");
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + 6));
    double w = 0, h = 0;
    std::string by, unit;
    if (fields >> w >> by >> h >> unit && by == "x" && unit == "pts") sizes.emplace_back(w, h);
  }
  return sizes;
}

}  // namespace tavlon::test
