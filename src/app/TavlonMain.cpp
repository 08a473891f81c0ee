// tavlon: the desktop program. Start-up runs in a fixed order: the interface language is
// chosen, the application title set, the About box shown as a splash, the main window created
// (with the settings file and the settings dialog), the record named on the command line
// opened, and then the event loop runs until the main window closes.
#include <QApplication>

#include <clocale>
#include <cstdio>

#include "support/FormatSettings.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/TavlonApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "Tavlon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set).\n"
                 "To run it without a screen, use a virtual one: xvfb-run -a %s [RECORD]\n",
                 argc > 0 ? argv[0] : "tavlon");
    return 1;
  }
  tavlon::ui::TavlonApplication app(argc, argv);

  // 1-2. The translation layer and the interface language (English until catalogues exist).
  tavlon::ui::TMainForm::RestoreLanguage();

  // 3. The title; the data folder, the settings file and the per-user store are named after it.
  QApplication::setApplicationName(QStringLiteral("Tavlon"));
  QApplication::setOrganizationName(QStringLiteral("Velmora"));
  QApplication::setApplicationVersion(QStringLiteral(TAVLON_VERSION));
  // The user's conventions for what is shown; record files always use "." whatever the locale.
  std::setlocale(LC_ALL, "");
  tavlon::LoadFormatSettingsFromSystem();
  std::setlocale(LC_NUMERIC, "C");

  // 4. The About box as a splash, without waiting.
  tavlon::ui::AboutBox about(QApplication::applicationVersion());
  about.ShowSplash();

  // 5-6. The main window, then its dialogs.
  tavlon::ui::TMainForm form(&about);
  form.show();
  if (about.isVisible()) about.raise();

  // 7. The record named on the command line.
  form.ParamStart(QApplication::arguments());

  // 8.
  return app.exec();
}
