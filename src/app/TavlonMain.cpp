// tavlon: the desktop program.
#include <QApplication>

#include <clocale>
#include <cstdio>

#include "shell/DataFolder.h"
#include "support/FormatSettings.h"
#include "support/KxIniFile.h"
#include "ui/MainFrame.h"
#include "ui/SettingsBridge.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "Tavlon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set).\n"
                 "To run it without a screen, use a virtual one: xvfb-run -a %s [RECORD]\n",
                 argc > 0 ? argv[0] : "tavlon");
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavlon"));
  // The user's conventions for what is shown; record files always use "." whatever the locale.
  std::setlocale(LC_ALL, "");
  tavlon::LoadFormatSettingsFromSystem();
  std::setlocale(LC_NUMERIC, "C");

  const std::string folder = tavlon::DataFolder("Tavlon");
  tavlon::TKxIniFile ini(folder + "Tavlon.ini");
  tavlon::TOptionsDlg options(&ini, folder);
  tavlon::ui::MainFrame frame(tavlon::ui::RecordWindowSettingsFrom(options));
  frame.show();
  if (argc > 1) frame.OpenRecordFile(QString::fromLocal8Bit(argv[1]));
  return app.exec();
}
