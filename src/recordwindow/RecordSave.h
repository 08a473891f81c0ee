// What saving a record window needs from its caller and tells it back: the settings that
// choose the format, progress, the question before files the user did not name are replaced,
// and the box to show afterwards.
#pragma once

#include <functional>
#include <string>

#include "records/CfgInfo.h"

namespace tavlon {

struct TSaveOptions {
  // COMTRADE revision 1999 (else 2013).
  bool Revision1999 = true;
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
