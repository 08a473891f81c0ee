// The record windows' view of the settings.
#pragma once

#include "recordwindow/MDIChild.h"
#include "shell/OptionsDlg.h"

namespace tavlon::ui {

TRecordWindowSettings RecordWindowSettingsFrom(const TOptionsDlg& options);

}  // namespace tavlon::ui
