// Error codes of the record files and their messages (the English texts are the catalogue keys).
#pragma once

#include <cstdint>
#include <string>

#include "support/Translation.h"

namespace tavlon {

enum TRecordError : int {
  kErrFileNameMissing = 1,
  kErrCfgMissing = 2,
  kErrDatMissing = 3,
  kErrFrequency = 4,
  kErrAnalogChannel = 7,
  kErrDigitalChannel = 8,
  kErrDatType = 9,
  kErrWrongFileType = 10,
  kErrRowCount = 11,
  kErrCfgRead = 12,
  kErrDatRead = 13,
  kErrTimeValue = 14,
  kErrInfFile = 15,
  // Not a file error: the user stopped the read.
  kErrCancelled = 16,
};

// The message of an error code. For code 14 a non-empty text names the time line, in the
// format message of the header's revision.
std::string HibaSzoveg(int code, const std::string& text = std::string(), bool revision1999 = true);

// The message when a record's samples do not fit in memory: its sample count and the bytes
// they need.
std::string NotEnoughMemoryText(int64_t samples, uint64_t bytes);

// The message of a failed number conversion in a data file.
inline constexpr const char* kConvertError = N_("Convert Error");

}  // namespace tavlon
