// Saving a record window: which writer runs for which name, what the user is asked and told.
#include "recordwindow/CmtdGen.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZavFile.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

TSaveReport TMDIChild::Save(const TSaveOptions& options) {
  using K = TSaveReport::TKind;
  TSaveReport report;
  // Files of these names that are there already belong to another record: the user says
  // whether they go.
  auto mayReplace = [&](const std::string& path) {
    const std::string there = FindFileIgnoringCase(path);
    if (there.empty()) return true;
    const std::string question =
        FormatMessageText(Tr("%s already exists.\nDo you want to replace it?"), {there});
    if (options.Confirm && options.Confirm(question)) return true;
    report.Text = Tr("Nothing was saved.");
    return false;
  };
  // Curves the record's time base cannot hold are said before anything is written; without
  // anyone to ask the save goes on and the report names them.
  auto mayDropValues = [&] {
    const std::vector<std::string> far = CurvesWithoutValues(*this);
    if (far.empty() || !options.Confirm) return true;
    std::string names;
    for (const std::string& n : far) names += (names.empty() ? "" : ", ") + n;
    const std::string question = FormatMessageText(
        Tr("These curves are more than 10 s from the trigger and will be written without "
           "values: %s\nSave anyway?"),
        {names});
    if (options.Confirm(question)) return true;
    report.Text = Tr("Nothing was saved.");
    return false;
  };
  auto saveCmtd = [&](TCmtdGen& gen) {
    if (!mayDropValues()) return report;
    gen.SetProgress(options.Progress);
    report.Saved = gen.FileKonvertal();
    report.Text = gen.Eredmeny();
    report.Kind = report.Saved ? K::Information : K::Warning;
    if (report.Saved && FFileName != gen.CfgFileName()) {
      FFileName = gen.CfgFileName();
      RefreshCaption();
    }
    Changed();
    return report;
  };
  std::string name = FFileName;
  const std::string ext = ExtractFileExt(name);
  if (options.Combined && !SameTextAscii(ext, ".ZAV")) {
    // One combined file in place of the record's name; one beside a record of another name
    // is a file the user did not name.
    TCmtdGen gen(*this, name, false, options.DataType, true);
    if (!SameFile(gen.CfgFileName(), name) && !mayReplace(gen.CfgFileName())) return report;
    return saveCmtd(gen);
  }
  if (SameTextAscii(ext, ".CFF")) {
    // A combined record is saved as a header and a data file beside it.
    name = ChangeFileExt(name, ".CFG");
    for (const char* companion : {".CFG", ".DAT"})
      if (!mayReplace(ChangeFileExt(name, companion))) return report;
  }
  if (SameTextAscii(ExtractFileExt(name), ".CFG")) {
    TCmtdGen gen(*this, name, options.Revision1999, options.DataType);
    return saveCmtd(gen);
  }
  if (SameTextAscii(ExtractFileExt(name), ".ZAV")) {
    report = ZavMent(*this, name, FSettings.DefAnalogHigh, options.Progress);
    // The continuation files of a joined record are in the saved file now: they go once it
    // is complete, and only beside the record they were joined to.
    if (report.Saved && FOsszefuzott && SameFile(name, FFileNameOrig)) FolytFajlokTorol(name);
    Changed();
    return report;
  }
  report.Kind = K::Warning;
  {
    report.Text = FormatMessageText(
        Tr("Nothing was saved: \"%s\" is not the name of a COMTRADE (.cfg) or ZAV (.zav) file."),
        {name});
  }
  return report;
}

TSaveReport TMDIChild::SaveAs(const std::string& name, const TSaveOptions& options) {
  const std::string old = FFileName;
  FFileName = name;
  RefreshCaption();
  TSaveReport report = Save(options);
  if (!report.Saved) {
    // Nothing was written under the new name: the window stays with its file.
    FFileName = old;
    RefreshCaption();
  }
  return report;
}

}  // namespace tavlon
