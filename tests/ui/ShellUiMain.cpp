// The main-window and dialog tests run in one program.
#include "UiTestMain.h"

// The runners, as RunReportUiTest and RunRxUiTest show, run one test class through QTest::qExec
// and return its count of failed tests.
int RunMainFormUiTest(int argc, char** argv);
int RunDialogsUiTest(int argc, char** argv);
int RunEditingUiTest(int argc, char** argv);
int RunDiagramUiTest(int argc, char** argv);
int RunPrintUiTest(int argc, char** argv);
int RunRecordSettingsUiTest(int argc, char** argv);
int RunLanguageUiTest(int argc, char** argv);
int RunNavigationUiTest(int argc, char** argv);
int RunReportUiTest(int argc, char** argv);
int RunRxUiTest(int argc, char** argv);

int main(int argc, char** argv) {
  // Made before the application, so that HOME, XDG_CONFIG_HOME and the test mode of QStandardPaths
  // already point into a temporary folder when anything reads them.
  tavlon::test::UiTestHome home;
  tavlon::ui::TavlonApplication app(argc, argv);
  tavlon::test::NameTheApplication();
  // The classes share one application and one per-user store, so later ones see the settings
  // earlier ones left; the summed failures are the exit code, zero only when none failed.
  int failures = RunMainFormUiTest(argc, argv);
  failures += RunDialogsUiTest(argc, argv);
  failures += RunEditingUiTest(argc, argv);
  failures += RunDiagramUiTest(argc, argv);
  failures += RunPrintUiTest(argc, argv);
  failures += RunRecordSettingsUiTest(argc, argv);
  failures += RunLanguageUiTest(argc, argv);
  failures += RunNavigationUiTest(argc, argv);
  failures += RunReportUiTest(argc, argv);
  failures += RunRxUiTest(argc, argv);
  return failures;
}
