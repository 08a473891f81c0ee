// tavlon-cli convert: opens a record as a record window does (with its INF side file) and
// saves it through the window's own save.
#include <ostream>
#include <string>

#include "app/CliCommands.h"
#include "app/CliRecord.h"
#include "recordwindow/MDIChild.h"
#include "shell/DataFolder.h"
#include "shell/OptionsDlg.h"
#include "support/FileNames.h"
#include "support/KxIniFile.h"
#include "support/TextHelpers.h"
#include "ui/SettingsBridge.h"

namespace tavlon::cli {

int RunConvert(int argc, char** argv, std::ostream& out, std::ostream& err) {
  constexpr const char* kOptions = "--rev 1999|2013, --type ASCII|BINARY|BINARY32|FLOAT32, --cff";
  if (argc < 2) {
    err << "usage: tavlon-cli convert IN OUT [" << kOptions << "]\n";
    return 2;
  }
  const std::string in = argv[0], target = argv[1];
  const std::string folder = DataFolder("Tavlon");
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg options(&ini, folder);
  TSaveOptions save;
  save.Revision1999 = options.Revision1999();
  // A combined file is of revision 2013: asking for it with 1999 is a mistake to point out.
  bool rev1999Asked = false;
  save.Combined = SameTextAscii(ExtractFileExt(target), ".CFF");
  TWindowOptions windowOptions;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rev" && i + 1 < argc &&
        (std::string(argv[i + 1]) == "1999" || std::string(argv[i + 1]) == "2013")) {
      save.Revision1999 = rev1999Asked = std::string(argv[++i]) == "1999";
    } else if (a == "--type" && i + 1 < argc && CmtdDataTypeFromName(argv[i + 1], save.DataType)) {
      ++i;
    } else if (a == "--cff") {
      save.Combined = true;
    } else if (i + 1 < argc && ParseWindowOption(a, argv[i + 1], windowOptions)) {
      ++i;
    } else {
      err << "unknown or incomplete option " << a << " (" << kOptions << ", " << kWindowOptionsUsage
          << ")\n";
      return 2;
    }
  }
  if (save.Combined) {
    if (rev1999Asked) {
      err << "a combined file (.cff) is of revision 2013, not 1999\n";
      return 2;
    }
    save.Revision1999 = false;
  }
  TMDIChild window(ui::RecordWindowSettingsFrom(options));
  // The size of a record window on a common screen: the view and markers are stored as times,
  // whatever part of the record the window shows.
  window.SetCurveAreaSize(1200, 700);
  // A legacy record with its continuation files joined as the settings say, else COMTRADE.
  TLoadedRecord record;
  const std::string message = RecordFileLoad(CmtdRecordPath(in), window.Settings(),
                                             options.FolytOsszefuz(), TProgressFn(), record);
  if (!message.empty()) {
    err << message << '\n';
    return 1;
  }
  for (const std::string& notice : record.Notices) err << notice << '\n';
  window.Adopt(std::move(record));
  for (const std::string& w : window.Warnings()) err << "warning: " << w << '\n';
  std::string refused;
  if (!ApplyWindowOptions(window, windowOptions, refused)) {
    err << refused << '\n';
    return 1;
  }
  for (const std::string& note : window.TemplateNotes()) err << "warning: " << note << '\n';
  const TSaveReport report = window.SaveAs(target, save);
  (report.Saved ? out : err) << report.Text << '\n';
  return report.Saved ? 0 : 1;
}

}  // namespace tavlon::cli
