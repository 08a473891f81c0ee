// The credits scroller's model (TListRollerW): a list of text lines that scrolls upward in an
// endless loop, each line with its own alignment, font style and colour chosen by codes at
// its start ("^C^BCredits" is centred and bold). The Qt view owns the timer and the painting
// and follows what this model asks through TListRollerHost.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlon {

// 0x00BBGGRR, as the settings' colours.
using TRollerColor = int32_t;

enum class TRollerAlign { Left, Center, Right };

// A line with its codes read and removed. The style flags switch the control's own style: a
// set flag turns that style on when the control's font lacks it and off when it has it.
struct TRollerLine {
  std::string Text;
  TRollerAlign Align = TRollerAlign::Left;
  bool ToggleBold = false;
  bool ToggleItalic = false;
  bool ToggleUnderline = false;
  bool ToggleStrikeOut = false;
  // One of FontColor1..4 (^1..^4); nothing for the control's own colour.
  std::optional<TRollerColor> Color;
};

// Where one line is drawn: its index in the list and the top of its slot.
struct TRollerSlot {
  int Line = 0;
  int Top = 0;
};

// What the model asks of its view.
class TListRollerHost {
 public:
  virtual ~TListRollerHost() = default;
  // The timer's period and whether it runs.
  virtual void TimerChanged(bool running, unsigned interval) = 0;
  virtual void Repaint() = 0;
  // The content moves up by step pixels; the uncovered strip at the bottom is repainted.
  virtual void ScrollUp(int step) = 0;
};

class TListRollerW {
 public:
  static constexpr int kDefaultLineHeight = 13;

  explicit TListRollerW(TListRollerHost* host = nullptr) : FHost(host) {}
  void SetHost(TListRollerHost* host) { FHost = host; }

  // Each setter below resets the scroller when the value changes: Position 0, no pause, the
  // timer set again and running exactly when PlayAlways, or Play outside design, asks it.
  const std::vector<std::string>& Lines() const { return FLines; }
  void SetLines(std::vector<std::string> lines);
  // Replaces one line where the scroll stands (a retranslated line); beyond the lines: nothing.
  void SetLine(size_t index, std::string line);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned ms);  // 0 is taken as 1
  int Step() const { return FStep; }
  void SetStep(int pixels);  // 0 or less is taken as 1
  bool Play() const { return FPlay; }
  void SetPlay(bool value);  // clearing it clears PlayAlways too
  bool PlayAlways() const { return FPlayAlways; }
  void SetPlayAlways(bool value);  // setting it sets Play too
  int LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int pixels);  // negative is taken as 0
  // FontColor1..FontColor4 are index 0..3.
  TRollerColor FontColor(int index) const { return FFontColor[static_cast<size_t>(index)]; }
  void SetFontColor(int index, TRollerColor color);
  int Position() const { return FPosition; }
  // Resets, then stores the position (0 when negative).
  void SetPosition(int pixels);

  // Halts or resumes the scrolling where it is, without a reset.
  bool Pause() const { return FPause; }
  void SetPause(bool value);

  // While designing, Play alone does not scroll.
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool value);

  bool TimerRunning() const { return FTimerRunning; }

  // One timer period: the text moves up by Step.
  void Tick();

  // The line without its leading codes; empty outside the list.
  std::string GetFmtLines(int index) const;
  // The line's text and format.
  TRollerLine LineFormat(int index) const;

  // The slot height for a font whose "W" is textHeight pixels high.
  int LineHeight(int textHeight) const;
  // The lines that fill a view of the given height, top to bottom. Folds Position back into
  // the first round of the list once it has scrolled past the end.
  std::vector<TRollerSlot> Slots(int viewHeight, int lineHeight);

 private:
  void Reset();
  bool TimerWanted() const { return FPlayAlways || (FPlay && !FDesigning); }
  void SetTimer(bool running);

  TListRollerHost* FHost;
  std::vector<std::string> FLines;
  unsigned FInterval = 55;
  int FStep = 1;
  bool FPlay = false;
  bool FPlayAlways = false;
  int FLineSpacing = 0;
  std::array<TRollerColor, 4> FFontColor = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000};
  bool FPause = false;
  int FPosition = 0;
  bool FDesigning = false;
  bool FTimerRunning = false;
};

// Reads the codes at the start of a line (see TRollerLine); colours ^1..^4 come from colors.
TRollerLine ParseRollerLine(std::string_view line, const std::array<TRollerColor, 4>& colors);

}  // namespace tavlon
