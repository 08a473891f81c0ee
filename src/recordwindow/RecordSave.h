// What saving a record window needs from its caller and tells it back: the settings that
// choose the format, progress, the question before files the user did not name are replaced,
// and the box to show afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "records/CfgInfo.h"
#include "support/TextHelpers.h"

namespace tavlon {

// How a COMTRADE data file codes its samples.
enum class TCmtdDataType : uint8_t { Ascii, Binary, Binary32, Float32 };

// The name a header gives the type: "ASCII", "BINARY", "BINARY32" or "FLOAT32".
inline const char* CmtdDataTypeName(TCmtdDataType type) {
  switch (type) {
    case TCmtdDataType::Ascii:
      return "ASCII";
    case TCmtdDataType::Binary:
      return "BINARY";
    case TCmtdDataType::Binary32:
      return "BINARY32";
    case TCmtdDataType::Float32:
      return "FLOAT32";
  }
  return "ASCII";
}

// The type of a name, without regard to case; false for a name that is none.
inline bool CmtdDataTypeFromName(std::string_view name, TCmtdDataType& type) {
  for (TCmtdDataType t : {TCmtdDataType::Ascii, TCmtdDataType::Binary, TCmtdDataType::Binary32,
                          TCmtdDataType::Float32}) {
    if (SameTextAscii(name, CmtdDataTypeName(t))) {
      type = t;
      return true;
    }
  }
  return false;
}

struct TSaveOptions {
  // COMTRADE revision 1999 (else 2013).
  bool Revision1999 = true;
  // The data file's type. BINARY is the compact one every reader knows; ASCII and FLOAT32
  // also keep values that are not whole codes of a 16-bit scaling.
  TCmtdDataType DataType = TCmtdDataType::Binary;
  // One combined .CFF file (always revision 2013) instead of the .CFG, .DAT and .INF files.
  bool Combined = false;
  TProgressFn Progress;
  // Asked (with the question's text) before files are replaced that the user did not name,
  // as the header and data files beside a combined record; false keeps them and saves
  // nothing. Without it such files are not replaced.
  std::function<bool(const std::string&)> Confirm;
};

struct TSaveReport {
  enum class TKind { None, Information, Warning, Error };
  TKind Kind = TKind::None;
  std::string Text;
  bool Saved = false;
};

}  // namespace tavlon
