/*
 * Copies the record windows' settings out of the options dialog into a fresh
 * TRecordWindowSettings, field by field. Any field not assigned here keeps its default-initialised
 * value.
 */
#include "ui/SettingsBridge.h"

namespace tavlon::ui {

TRecordWindowSettings RecordWindowSettingsFrom(const TOptionsDlg& options) {
  TRecordWindowSettings s;
  s.DefXFelbIx = options.DefXFelbIx();
  s.DefAnalogHigh = options.DefAnalogHigh();
  s.DefBackColor = options.DefBackColor();
  s.FileNameInCaption = options.FileNameInCaption();
  s.HideNotChanged = options.HideNotChanged();
  s.VisibleGrid = options.VisibleGrid();
  s.MeasuredFrequency = options.MeasuredFrequency();
  s.DefCalcColor = options.DefCalcColor();
  s.ChannelDefaults = ChannelDefaultsFromSettings(options);
  return s;
}

}  // namespace tavlon::ui
