/*
 * Opens the record a file name stands for: the name's kind is judged first, an unknown kind
 * returns a message listing the readable kinds, and a known one goes to the loader.
 */
#include "session/RecordDocument.h"

#include "shell/RecordOpening.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

std::string LoadRecordDocument(const std::string& name, const TRecordWindowSettings& settings,
                               bool join, const TProgressFn& progress, TLoadedRecord& out) {
  const TRecordToOpen what = RecordToOpen(name);
  if (what.Kind == TRecordKind::None)
    return FormatMessageText(
        Tr("%s is not a record: Tavlon reads COMTRADE (.cfg, .cff; .dat and .inf open the .cfg "
           "beside them) and ZAV (.zav) files."),
        {name});
  // ZAV continuation files are joined only when asked and the record really is a ZAV.
  return RecordFileLoad(what.FileName, settings, join && what.Kind == TRecordKind::Zav, progress,
                        out);
}

}  // namespace tavlon
