// The channel defaults a record takes from the settings: the caller fills them from the
// loaded settings, so that the record files need not know the settings file.
#pragma once

#include <cstdint>

namespace tavlon {

struct TChannelDefaults {
  int32_t AnalogHeight = 100;       // vertical zoom of analog curves, percent
  int32_t AnalogColor = 0xFF0000;   // blue (colour values keep red in the low byte)
  int32_t DigitalColor = 0x0000FF;  // red
  int32_t ZoomIndex = 3;            // 1 pixel per ms
};

}  // namespace tavlon
