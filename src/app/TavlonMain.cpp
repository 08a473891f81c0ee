// tavlon: the desktop program. Start-up runs in a fixed order: the application title is set,
// the interface language chosen (--lang CODE picks and stores one), the About box shown as a
// splash, the main window created (with the settings file and the settings dialog), the record
// named on the command line opened, and then the event loop runs until the main window closes.
// --list-menus prints the menu captions and exits.
#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "support/FormatSettings.h"
#include "support/Version.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/TavlonApplication.h"

namespace {

// The value of "--name VALUE" or "--name=VALUE"; empty when the option is not given.
QString OptionValue(int argc, char** argv, const char* name, bool& given) {
  const QString option = QString::fromLatin1(name);
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == option) {
      given = true;
      return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
    }
    if (a.startsWith(option + QLatin1Char('='))) {
      given = true;
      return a.mid(option.size() + 1);
    }
  }
  return QString();
}

bool HasFlag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (HasFlag(argc, argv, "--version")) {
    std::printf("tavlon %s\n", tavlon::kTavlonVersion);
    return 0;
  }
  // --list-menus prints the menu captions and needs no screen.
  const bool listMenus = HasFlag(argc, argv, "--list-menus");
  if (listMenus && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
      const QByteArray runtime = "/tmp/runtime-" + QByteArray::number(::getuid());
      if (::mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST)
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "Tavlon needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set).\n"
                 "To run it without a screen, use a virtual one: xvfb-run -a %s [RECORD]\n",
                 argc > 0 ? argv[0] : "tavlon");
    return 1;
  }
  tavlon::ui::TavlonApplication app(argc, argv);

  // 1. The title; the data folder, the settings file and the per-user store are named after it.
  QApplication::setApplicationName(QStringLiteral("Tavlon"));
  QApplication::setOrganizationName(QStringLiteral("Velmora"));
  QApplication::setApplicationVersion(QStringLiteral(TAVLON_VERSION));

  // 2. The interface language: the stored one, or the command line's (then stored).
  tavlon::ui::TMainForm::RestoreLanguage();
  bool langGiven = false;
  const QString lang = OptionValue(argc, argv, "--lang", langGiven);
  if (langGiven && !tavlon::ui::TMainForm::StartLanguage(lang)) {
    std::fprintf(stderr, "tavlon: no catalogue for the language \"%s\" in %s\n",
                 lang.toLocal8Bit().constData(),
                 tavlon::ui::TMainForm::LocaleDir().toLocal8Bit().constData());
    return 2;
  }

  // The user's conventions for what is shown; record files always use "." whatever the locale.
  std::setlocale(LC_ALL, "");
  tavlon::LoadFormatSettingsFromSystem();
  std::setlocale(LC_NUMERIC, "C");

  if (listMenus) {
    tavlon::ui::TMainForm form(nullptr);
    form.BuildLanguageMenu();
    for (const QString& line : form.MenuCaptions()) std::printf("%s\n", line.toUtf8().constData());
    return 0;
  }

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
