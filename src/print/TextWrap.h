// Word wrapping of text on a canvas, for the boxes of pages and figures.
#pragma once

#include <string>
#include <vector>

#include "recordwindow/Canvas.h"

namespace tavlon {

// The lines of `text` in the canvas' current font, each at most `width` wide: broken at
// blanks (the blank at a break is dropped), a word wider than a line cut where the line ends,
// between whole UTF-8 characters. Empty text gives one empty line.
std::vector<std::string> WrapText(TCanvas& canvas, const std::string& text, int width);

}  // namespace tavlon
