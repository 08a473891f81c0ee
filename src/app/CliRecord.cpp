/*
 * Loads records for the command-line tool through the same paths a record window uses, reading the
 * user's settings afresh from Tavlon.ini in the data folder on each call. ReadRecord accepts only
 * COMTRADE records and returns the extended record. ReadDocument and ReadWindow load any kind
 * through LoadRecordDocument. ReadWindow also measures the frequency when the settings ask, and
 * recomputes derived curves before the window adopts the record. ParseWindowOption fills
 * TWindowOptions while options are read, and ApplyWindowOptions uses it once a window holds its
 * record.
 */
#include "app/CliRecord.h"

#include <cmath>
#include <filesystem>

#include "analysis/Analysis.h"
#include "recordwindow/DimFrm.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "shell/DataFolder.h"
#include "shell/OptionsDlg.h"
#include "shell/RecordOpening.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/KxIniFile.h"
#include "support/Translation.h"
#include "ui/SettingsBridge.h"

namespace tavlon::cli {

std::unique_ptr<TCfgAdat2> ReadRecord(const std::string& name, std::string& message) {
  // These commands show the COMTRADE header as it is: another kind is said so by name.
  const TRecordToOpen what = RecordToOpen(name);
  // Any other kind is refused with a message that names what it is, and the caller gets null.
  if (what.Kind != TRecordKind::Comtrade) {
    message = what.Kind == TRecordKind::Zav
                  ? FormatMessageText(Tr("%s is a ZAV record: this command reads COMTRADE "
                                         "records (.cfg, .cff); tavlon-cli convert turns it "
                                         "into one."),
                                      {name})
                  : FormatMessageText(Tr("%s is not a record: this command reads COMTRADE "
                                         "records (.cfg, .cff; .dat and .inf open the .cfg "
                                         "beside them)."),
                                      {name});
    return nullptr;
  }
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg settings(&ini, folder);
  auto rec = std::make_unique<TCfgAdat2>(CmtdRecordPath(name), std::string(),
                                         ChannelDefaultsFromSettings(settings));
  // An empty message means the files were read. Otherwise the record is dropped and null is
  // returned with the reader's text.
  message = rec->CmtdFilesRead();
  if (!message.empty()) {
    rec.reset();
    return rec;
  }
  // The display format of the side file, as the window applies it when it belongs here.
  rec->LoadZavInf();
  return rec;
}

bool ReadDocument(const std::string& name, TLoadedRecord& record, std::string& message) {
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg settings(&ini, folder);
  message = LoadRecordDocument(name, ui::RecordWindowSettingsFrom(settings),
                               settings.FolytOsszefuz(), TProgressFn(), record);
  return message.empty();
}

std::unique_ptr<TMDIChild> ReadWindow(const std::string& name, std::string& message) {
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg settings(&ini, folder);
  auto window = std::make_unique<TMDIChild>(ui::RecordWindowSettingsFrom(settings));
  // The window gets a fixed 1200 x 700 curve area. OpenForDrawing sizes its window from the
  // picture instead.
  window->SetCurveAreaSize(1200, 700);
  TLoadedRecord record;
  message =
      LoadRecordDocument(name, window->Settings(), settings.FolytOsszefuz(), TProgressFn(), record);
  if (!message.empty()) return nullptr;
  // The window measures at the signals' frequency, as the program's window does.
  if (window->Settings().MeasuredFrequency) MeasureFrequency(record);
  RecomputeDerivedCurves(record, window->Settings(), TProgressFn());
  window->Adopt(std::move(record));
  return window;
}

double MeasuringPeriod(const TZirCurves& curves, const TCfgAdat2& record) {
  const double stated = record.LineFrek().LineFrek();
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg settings(&ini, folder);
  const bool measured = ui::RecordWindowSettingsFrom(settings).MeasuredFrequency;
  // UsedFrequency chooses between the stated and the measured frequency only when the settings ask
  // for the measured one.
  const double hz = measured ? analysis::UsedFrequency(stated,
                                                       analysis::MeasureFrequency(AnalysisInputFrom(
                                                           curves, stated, record.RogzIdo())),
                                                       false)
                             : stated;
  // A frequency that is not positive, or is infinite or NaN, falls back to the record's own
  // period. For example, 50 Hz gives 1000 / 50 = 20 ms.
  return hz > 0 && std::isfinite(hz) ? 1000.0 / hz : record.LineFrek().EgyPeriodus();
}

bool AddCalcCurves(TMDIChild& window, const std::vector<std::string>& calcs,
                   std::vector<const TZirCurve*>& made, std::string& message) {
  for (size_t i = 0; i < calcs.size(); ++i) {
    // The text is parsed against the window's highest signal identifier. A KepzesTipus of 0 marks
    // an operation or source that could not be resolved.
    const TKepzesLeiro d = TCfgAdat2::KepzLeiroKepz(calcs[i], window.JelIDMax());
    if (d.KepzesTipus == 0) {
      message = "--calc \"" + calcs[i] + "\": unknown operation or source";
      return false;
    }
    int ix;
    // Only the first source is looked up, to give the new curve its units. Without that source the
    // units are empty.
    const TZirCurve* source = window.GetZirCurveByID(d.ForrasID1, ix);
    // Names count from 1 in the order given, so the second --calc becomes calc2. A failure stops
    // the loop, and curves made before it stay in made.
    const TZirCurve* c = window.KepzettGorbe(d, "calc" + std::to_string(i + 1),
                                             source ? source->Units() : std::string(), true);
    if (!c) {
      message = "--calc \"" + calcs[i] + "\": a source is missing or a result is no number";
      return false;
    }
    made.push_back(c);
  }
  return true;
}

// Returns false for any other option, so a caller can try it last, after its own options.
bool ParseWindowOption(const std::string& option, const std::string& value, TWindowOptions& o) {
  if (option == "--template")
    o.Template = value;
  else if (option == "--units")
    o.Units = value;
  else
    return false;
  return true;
}

bool ApplyWindowOptions(TMDIChild& window, const TWindowOptions& o, std::string& message,
                        int* unitsChanged) {
  // Both files are checked before either is applied, so a missing units file stops the run before
  // the template changes the window.
  for (const std::string* file : {&o.Template, &o.Units}) {
    if (file->empty()) continue;
    // The forms that report through an error code: a link loop or an unreadable folder is a
    // file that cannot be read, not a reason to stop the program.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(*file, ec);
    // A missing file is not treated as a status error here; exists() below reports it with its own
    // message.
    if (ec && ec != std::errc::no_such_file_or_directory) {
      message = FormatMessageText(Tr("The file %s cannot be read: %s"), {*file, ec.message()});
      return false;
    }
    if (!std::filesystem::exists(st)) {
      message = FormatMessageText(Tr("The file %s does not exist."), {*file});
      return false;
    }
    if (!std::filesystem::is_regular_file(st)) {
      message = FormatMessageText(Tr("%s is not a regular file."), {*file});
      return false;
    }
  }
  // A non-empty InfFileCheck message refuses the template. A false ZasBeolvFromIni means the
  // template does not fit this record.
  if (!o.Template.empty()) {
    message = window.InfFileCheck(o.Template);
    if (!message.empty()) return false;
    if (!window.ZasBeolvFromIni(o.Template)) {
      message = Tr("This template file is not compatible!");
      return false;
    }
  }
  if (!o.Units.empty()) {
    std::vector<TDimRule> rules;
    message = LoadDimFile(o.Units, rules);
    if (!message.empty()) return false;
    const int n = ApplyDimRules(window, rules);
    // unitsChanged is optional, and the count is written only when a pointer is given.
    if (unitsChanged) *unitsChanged = n;
  }
  return true;
}

}  // namespace tavlon::cli
