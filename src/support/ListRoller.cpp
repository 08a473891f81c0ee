/*
 * Reads the caret codes that lead each credit line and keeps the scroller's state in step with its
 * host. Most setters return early on an unchanged value and otherwise call Reset, which zeroes
 * Position, lifts the pause, tells the host whether the timer runs and asks for a repaint. Tick
 * advances Position by Step and has the host scroll. Slots turns Position into the lines that
 * cover the view, wrapping around the list.
 */
#include "support/ListRoller.h"

#include <algorithm>

namespace tavlon {

TRollerLine ParseRollerLine(std::string_view line, const std::array<TRollerColor, 4>& colors) {
  TRollerLine r;
  size_t i = 0;
  // Codes are '^' plus one character, read only at the start. A lone trailing '^' stays in the
  // text. For "^C^BCredits" two codes are read, i ends at 4 and Text is "Credits".
  while (i + 1 < line.size() && line[i] == '^') {
    const char c = line[i + 1];
    // ^1..^4 pick colors[0..3]; ^0 and ^5..^9 return to the control's own colour.
    if (c >= '1' && c <= '4')
      r.Color = colors[static_cast<size_t>(c - '1')];
    else if (c >= '0' && c <= '9')
      r.Color.reset();
    else if (c == 'B')
      r.ToggleBold = !r.ToggleBold;
    else if (c == 'I')
      r.ToggleItalic = !r.ToggleItalic;
    else if (c == 'U')
      r.ToggleUnderline = !r.ToggleUnderline;
    else if (c == 'S')
      r.ToggleStrikeOut = !r.ToggleStrikeOut;
    else if (c == 'C')
      r.Align = TRollerAlign::Center;
    else if (c == 'R')
      r.Align = TRollerAlign::Right;
    // ^L and any other character: the code is only removed.
    i += 2;
  }
  r.Text = std::string(line.substr(i));
  return r;
}

void TListRollerW::SetTimer(bool running) {
  FTimerRunning = running;
  if (FHost) FHost->TimerChanged(running, FInterval);
}

void TListRollerW::Reset() {
  FPosition = 0;
  FPause = false;
  SetTimer(TimerWanted());
  if (FHost) FHost->Repaint();
}

void TListRollerW::SetLines(std::vector<std::string> lines) {
  if (lines == FLines) return;
  FLines = std::move(lines);
  Reset();
}

void TListRollerW::SetLine(size_t index, std::string line) {
  if (index < FLines.size()) FLines[index] = std::move(line);
}

void TListRollerW::SetInterval(unsigned ms) {
  // Clamped before the comparison, so setting 0 while the interval is already 1 causes no reset.
  ms = std::max(ms, 1u);
  if (ms == FInterval) return;
  FInterval = ms;
  Reset();
}

void TListRollerW::SetStep(int pixels) {
  pixels = std::max(pixels, 1);
  if (pixels == FStep) return;
  FStep = pixels;
  Reset();
}

void TListRollerW::SetPlay(bool value) {
  if (value == FPlay) return;
  FPlay = value;
  // Keeps the rule that PlayAlways implies Play.
  if (!value) FPlayAlways = false;
  Reset();
}

void TListRollerW::SetPlayAlways(bool value) {
  if (value == FPlayAlways) return;
  FPlayAlways = value;
  if (value) FPlay = true;
  Reset();
}

void TListRollerW::SetLineSpacing(int pixels) {
  pixels = std::max(pixels, 0);
  if (pixels == FLineSpacing) return;
  FLineSpacing = pixels;
  Reset();
}

void TListRollerW::SetFontColor(int index, TRollerColor color) {
  // The index is used unchecked and must be 0..3.
  TRollerColor& slot = FFontColor[static_cast<size_t>(index)];
  if (slot == color) return;
  slot = color;
  Reset();
}

void TListRollerW::SetPosition(int pixels) {
  if (pixels == FPosition) return;
  // Reset runs first because it zeroes FPosition; the given value is stored after it.
  Reset();
  FPosition = std::max(pixels, 0);
}

void TListRollerW::SetPause(bool value) {
  if (value == FPause) return;
  FPause = value;
  // Pausing stops the timer; resuming starts it only if TimerWanted. Position is kept either way.
  SetTimer(!value && TimerWanted());
}

void TListRollerW::SetDesigning(bool value) {
  if (value == FDesigning) return;
  FDesigning = value;
  Reset();
}

void TListRollerW::Tick() {
  FPosition += FStep;
  if (FHost) FHost->ScrollUp(FStep);
}

std::string TListRollerW::GetFmtLines(int index) const {
  if (index < 0 || index >= static_cast<int>(FLines.size())) return "";
  return ParseRollerLine(FLines[static_cast<size_t>(index)], FFontColor).Text;
}

TRollerLine TListRollerW::LineFormat(int index) const {
  if (index < 0 || index >= static_cast<int>(FLines.size())) return {};
  return ParseRollerLine(FLines[static_cast<size_t>(index)], FFontColor);
}

int TListRollerW::LineHeight(int textHeight) const {
  const int h = textHeight + FLineSpacing;
  // A sum of zero or less falls back to kDefaultLineHeight.
  return h > 0 ? h : kDefaultLineHeight;
}

std::vector<TRollerSlot> TListRollerW::Slots(int viewHeight, int lineHeight) {
  std::vector<TRollerSlot> slots;
  const int count = static_cast<int>(FLines.size());
  if (count == 0 || lineHeight <= 0) return slots;
  int line = FPosition / lineHeight;
  if (line >= count) {
    FPosition %= lineHeight;
    line = 0;
  }
  for (int top = -(FPosition % lineHeight); top < viewHeight; top += lineHeight) {
    slots.push_back({line, top});
    if (++line >= count) line = 0;
  }
  return slots;
}

}  // namespace tavlon
