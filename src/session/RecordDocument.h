// Opening a record for any program that needs its data without a window (the command-line
// program, batch summaries, the Python module): the kind of the file judged once, the reader,
// the side file and the continuation files, giving one finished record.
#pragma once

#include <string>

#include "records/CfgInfo.h"
#include "recordwindow/RecordLoad.h"
#include "recordwindow/RecordWindowSettings.h"

namespace tavlon {

// Reads the record a name stands for: a .CFG or .CFF (a .DAT or .INF name opens the .CFG
// beside it) or a .ZAV with, when `join`, its continuation files. An empty result on success,
// else the message (for a name of another kind: which kinds can be read).
std::string LoadRecordDocument(const std::string& name, const TRecordWindowSettings& settings,
                               bool join, const TProgressFn& progress, TLoadedRecord& out);

}  // namespace tavlon
