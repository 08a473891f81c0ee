#include "print/TextWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recordwindow/RecordingCanvas.h"

using namespace tavlon;

// Widths count characters: CharWidth pixels each, whatever their UTF-8 length.
TEST(TextWrap, BreaksAtBlanksAndCutsWordsWiderThanTheLine) {
  test::TRecordingCanvas canvas;
  const int w = canvas.CharWidth;
  struct Case {
    std::string text;
    int chars;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"the fault lies here", 10, {"the fault", "lies here"}},
      {"the fault lies here", 9, {"the fault", "lies here"}},
      {"a verylongword b", 5, {"a", "veryl", "ongwo", "rd b"}},
      // Ω and ° are two bytes: a cut never splits them.
      {"\xCE\xA9\xCE\xA9\xCE\xA9\xC2\xB0\xC2\xB0",
       4,
       {"\xCE\xA9\xCE\xA9\xCE\xA9\xC2\xB0", "\xC2\xB0"}},
      // A line narrower than one character still takes one, so the text always ends.
      {"ab", 0, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.chars));
    EXPECT_EQ(WrapText(canvas, c.text, c.chars * w), c.lines);
  }
}
