#include "app/CliRecord.h"

#include "shell/DataFolder.h"
#include "shell/OptionsDlg.h"
#include "support/FileNames.h"
#include "support/KxIniFile.h"

namespace tavlon::cli {

std::unique_ptr<TCfgAdat2> ReadRecord(const std::string& name, std::string& message) {
  const std::string folder = DataFolder("Tavlon");
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg settings(&ini, folder);
  auto rec = std::make_unique<TCfgAdat2>(CmtdRecordPath(name), std::string(),
                                         ChannelDefaultsFromSettings(settings));
  message = rec->CmtdFilesRead();
  if (!message.empty()) {
    rec.reset();
    return rec;
  }
  // The display format of the side file, as the window applies it when it belongs here.
  rec->LoadZavInf();
  return rec;
}

}  // namespace tavlon::cli
