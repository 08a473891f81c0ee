// The settings a record window reads, and the fixed sizes of its parts.
#pragma once

#include <cstdint>

#include "records/ChannelDefaults.h"
#include "recordwindow/Canvas.h"

namespace tavlon {

inline constexpr int kVertScrollStep = 15;
inline constexpr int kHorzScrollStep = 8;
inline constexpr int kNamesMinWidth = 40;
inline constexpr int kNamesMaxWidth = 250;
inline constexpr int kNamesDesignWidth = 124;

struct TRecordWindowSettings {
  int DefXFelbIx = 3;
  int32_t DefAnalogHigh = 100;
  TCanvasColor DefBackColor = 0xFFFFFF;
  bool FileNameInCaption = false;
  bool HideNotChanged = false;
  bool VisibleGrid = true;
  // Cycle-based measurements at the measured frequency when the stated one is off by > 2 %.
  bool MeasuredFrequency = true;
  TCanvasColor DefCalcColor = 0x008000;  // green: calculated curves
  // The channels' default colours; their default height is always DefAnalogHigh.
  TChannelDefaults ChannelDefaults;
};

}  // namespace tavlon
