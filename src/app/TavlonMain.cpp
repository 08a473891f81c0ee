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

#include <string>
#include <vector>

#include "app/HugePages.h"
#include "shell/RecordOpening.h"
#include "support/FormatSettings.h"
#include "support/Version.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/TavlonApplication.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// Checks the command line; prints the usage and gives 2 for a line that is wrong, else -1.
int CheckCommandLine(const tavlon::TCommandLine& line, const char* program) {
  if (line.Error.empty() && !line.Help) return -1;
  if (!line.Error.empty()) std::fprintf(stderr, "tavlon: %s\n", line.Error.c_str());
  std::fprintf(line.Help ? stdout : stderr, "%s",
               tavlon::CommandLineUsage(program ? program : "tavlon").c_str());
  return line.Help ? 0 : 2;
}

// Options of the toolkit itself (one dash), which it takes out of the command line once the
// application exists; before that they are let through, each with its value.
bool ToolkitOption(const std::string& a, bool& takesValue) {
  static const char* const withValue[] = {
      "-platform",     "-platformpluginpath", "-platformtheme",  "-plugin",
      "-style",        "-stylesheet",         "-session",        "-display",
      "-geometry",     "-qwindowgeometry",    "-name",           "-title",
      "-qwindowtitle", "-qwindowicon",        "-qwindowgeometry"};
  static const char* const alone[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};
  for (const char* o : withValue)
    if (a == o) return takesValue = true;
  takesValue = false;
  for (const char* o : alone)
    if (a == o) return true;
  return a.rfind("-qmljsdebugger=", 0) == 0;
}

// The command line without the toolkit's options (before the application takes them out).
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") options = false;
    bool takesValue = false;
    if (options && i > 0 && ToolkitOption(args[i], takesValue)) {
      if (takesValue) ++i;
      continue;
    }
    out.push_back(args[i]);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // The line is checked before anything else, so that a wrong option never opens a window.
  const tavlon::TCommandLine early =
      tavlon::ParseCommandLine(WithoutToolkitOptions(Arguments(argc, argv)));
  if (const int status = CheckCommandLine(early, argc > 0 ? argv[0] : nullptr); status >= 0)
    return status;
  if (early.Version) {
    std::printf("tavlon %s\n", tavlon::kTavlonVersion);
    return 0;
  }
  // Records are read with the allocator on huge pages.
  tavlon::app::StartWithHugePages(argc, argv);
  // --list-menus prints the menu captions and needs no screen.
  const bool listMenus = early.ListMenus;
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
  // What the toolkit left of the line: anything that still looks like an option is unknown.
  const tavlon::TCommandLine line = tavlon::ParseCommandLine(Arguments(argc, argv));
  if (const int status = CheckCommandLine(line, argc > 0 ? argv[0] : nullptr); status >= 0)
    return status;
  tavlon::ui::TMainForm::RestoreLanguage();
  const QString lang = QString::fromStdString(line.Language);
  if (line.LanguageGiven && !tavlon::ui::TMainForm::StartLanguage(lang)) {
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
  form.ParamStart(line);

  // 8.
  return app.exec();
}
