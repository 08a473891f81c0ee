// The sections of a combined record file (.CFF): found by their marker lines, which recorders
// write in many forms ("--- file type: CFG ---", "-- FILE TYPE  inf --"), and located by their
// byte ranges, so that each section is read on its own and the file is never held whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/RegularFile.h"

namespace tavlon {

enum class TCffSectionKind { None, Cfg, Inf, Hdr, Dat };

struct TCffMarker {
  TCffSectionKind Kind = TCffSectionKind::None;
  // Of a data marker: the data type in capitals ("ASCII", "BINARY", "BINARY32", "FLOAT32"),
  // empty when the marker names none, and the byte count, -1 when it gives none.
  std::string DataType;
  int64_t Bytes = -1;
};

// True when the line is a section marker: with dashes, colons and blanks taken as separators
// it reads "file type" and a known section (a data section with its data type and byte count
// where given), in any case.
bool ParseCffMarker(std::string_view line, TCffMarker& marker);

struct TCffSection {
  bool Found = false;
  // The section's bytes, after its marker line up to the next marker line or the end of the
  // file. A data section with a byte count ends after that many bytes, which may lie beyond
  // the end of the file when the file is cut short.
  uint64_t Begin = 0, End = 0;
  // The file line (0-based) of the section's first line: the place of what fails in it.
  int64_t FirstLine = 0;
};

struct TCffLayout {
  TCffSection Cfg, Inf, Hdr, Dat;
  TCffMarker DatMarker;
  // The configuration section runs beyond the bound given to the scan (which then stopped).
  bool CfgTooLarge = false;
};

// Scans an open combined file for its sections. The first line that is not blank opens the
// configuration section (whatever it reads, unless it is the marker of another section); the
// data section ends the scan. Lines end in LF, CR LF or CR alone. The scan stops once the
// configuration section passes maxCfgBytes. False on a read error.
bool ScanCffLayout(const TRegularFile& file, uint64_t maxCfgBytes, TCffLayout& layout);

}  // namespace tavlon
