#include "records/RecordErrors.h"

#include <cstdio>

namespace tavlon {

std::string HibaSzoveg(int code, const std::string& text, bool revision1999) {
  switch (code) {
    case kErrFileNameMissing:
      return "File name is missing.";
    case kErrCfgMissing:
      return "CFG file does not exist.";
    case kErrDatMissing:
      return "DAT file does not exist.";
    case kErrFrequency:
      return "Error in frequency data.";
    case kErrAnalogChannel:
      return "Error in analog channel data (CFG).";
    case kErrDigitalChannel:
      return "Error in digital channel data (CFG).";
    case kErrDatType:
      return "DAT file type is neither ASCII nor BINARY.";
    case kErrWrongFileType:
      return "Wrong file type.";
    case kErrRowCount:
      return "Count of rows is incorrect in DAT file.";
    case kErrCfgRead:
      return "CFG file read error.";
    case kErrDatRead:
      return "DAT file read error.";
    case kErrTimeValue:
      if (text.empty()) return "Incorrect time value in CFG file.";
      return (revision1999 ? "Date and time is not in dd/mm/yyyy,hh:mm:ss.ssssss format: "
                           : "Date and time is not in mm/dd/yy,hh:mm:ss.ssssss format: ") +
             text;
    case kErrInfFile:
      return "Incorrect INF file.";
    case kErrCancelled:
      return "Reading was cancelled.";
    default:
      break;
  }
  return "Unknown error (code: " + std::to_string(code) + ")";
}

std::string NotEnoughMemoryText(int64_t samples, uint64_t bytes) {
  const uint64_t mb = (bytes + (1u << 20) - 1) >> 20;
  return "Not enough memory for this record (" + std::to_string(samples) + " samples, about " +
         std::to_string(mb) + " MB).";
}

}  // namespace tavlon
