// The start of every main-window test program: the program's own application object, and
// HOME, the configuration folder and the per-user store in a temporary folder, so that no
// real home is touched.
#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>

#include "common/TempDir.h"
#include "ui/TavlonApplication.h"

namespace tavlon::test {

// Lives before the application object.
class UiTestHome {
 public:
  UiTestHome() {
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_.path() + "/.config").c_str(), 1);
    QStandardPaths::setTestModeEnabled(true);
  }

 private:
  TempDir home_;
};

// After the application object: the names the program gives itself.
inline void NameTheApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
  QCoreApplication::setApplicationName(QStringLiteral("Tavlon"));
  // The tests close main windows; the program must outlive them.
  QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace tavlon::test

#define TAVLON_UI_TEST_MAIN(TestClass)             \
  int main(int argc, char** argv) {                \
    tavlon::test::UiTestHome home;                 \
    tavlon::ui::TavlonApplication app(argc, argv); \
    tavlon::test::NameTheApplication();            \
    TestClass test;                                \
    return QTest::qExec(&test, argc, argv);        \
  }
