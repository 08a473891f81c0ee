// The main-window tests run in one program under the offscreen platform, with the program's
// own application object, and with HOME, the configuration folder and the per-user store in a
// temporary folder so that no real home is touched.
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>

#include "common/TempDir.h"
#include "ui/TavlonApplication.h"

int RunMainFormUiTest(int argc, char** argv);
int RunDialogsUiTest(int argc, char** argv);

int main(int argc, char** argv) {
  tavlon::test::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
  QStandardPaths::setTestModeEnabled(true);
  tavlon::ui::TavlonApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
  QCoreApplication::setApplicationName(QStringLiteral("Tavlon"));
  // The tests close main windows; the program must outlive them.
  QApplication::setQuitOnLastWindowClosed(false);
  int failures = RunMainFormUiTest(argc, argv);
  failures += RunDialogsUiTest(argc, argv);
  return failures;
}
