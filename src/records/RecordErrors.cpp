/*
 * Turns record-file error codes into user messages: each English text goes through Tr as its
 * catalogue key, and numbers are put into a text with FormatMessageText. Codes 5 and 6 are not in
 * the enum and get the unknown-code message.
 */
#include "records/RecordErrors.h"

#include <cstdio>

#include "support/ExceptionW.h"
#include "support/Translation.h"

namespace tavlon {

std::string HibaSzoveg(int code, const std::string& text, bool revision1999) {
  switch (code) {
    case kErrFileNameMissing:
      return Tr("File name is missing.");
    case kErrCfgMissing:
      return Tr("CFG file does not exist.");
    case kErrDatMissing:
      return Tr("DAT file does not exist.");
    case kErrFrequency:
      return Tr("Error in frequency data.");
    case kErrAnalogChannel:
      return Tr("Error in analog channel data (CFG).");
    case kErrDigitalChannel:
      return Tr("Error in digital channel data (CFG).");
    case kErrDatType:
      return Tr("DAT file type is neither ASCII nor BINARY.");
    case kErrWrongFileType:
      return Tr("Wrong file type.");
    case kErrRowCount:
      return Tr("Count of rows is incorrect in DAT file.");
    case kErrCfgRead:
      return Tr("CFG file read error.");
    case kErrDatRead:
      return Tr("DAT file read error.");
    case kErrTimeValue:
      // Code 14 without a text gives the general CFG message. With a text, revision1999 picks the
      // format named in the message (day first with a four-digit year, or month first with a
      // two-digit year), and the text is appended untranslated after the translated part.
      if (text.empty()) return Tr("Incorrect time value in CFG file.");
      return (revision1999 ? Tr("Date and time is not in dd/mm/yyyy,hh:mm:ss.ssssss format: ")
                           : Tr("Date and time is not in mm/dd/yy,hh:mm:ss.ssssss format: ")) +
             text;
    case kErrInfFile:
      return Tr("Incorrect INF file.");
    case kErrCancelled:
      return Tr("Reading was cancelled.");
    default:
      break;
  }
  // Any other code, such as 5, 6 or a negative value, gets the generic message with its number in
  // place of %d.
  return FormatMessageText(Tr("Unknown error (code: %d)"), {std::to_string(code)});
}

std::string NotEnoughMemoryText(int64_t samples, uint64_t bytes) {
  // Rounds up to whole mebibytes. For example, 1 byte and 1048576 bytes both give 1, 1048577 gives
  // 2, and 0 gives 0.
  const uint64_t mb = (bytes + (1u << 20) - 1) >> 20;
  return FormatMessageText(Tr("Not enough memory for this record (%d samples, about %d MB)."),
                           {std::to_string(samples), std::to_string(mb)});
}

}  // namespace tavlon
