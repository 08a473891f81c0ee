// The About box and the settings dialog under the offscreen platform: the splash closing on a
// key press and by itself, the modal box with its scrolling credits, and the settings dialog's
// check of the records folder, its writing of the settings file and the report of a failure.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "shell/AboutCredits.h"
#include "support/KxIniFile.h"
#include "support/Version.h"
#include "ui/AboutBox.h"
#include "ui/ListRollerView.h"
#include "ui/MainForm.h"
#include "ui/OptionsDialog.h"
#include "ui/RecordWindow.h"

using namespace tavlon;
using namespace tavlon::ui;
using tavlon::test::MessageCatcher;

namespace {

// Runs fn once the dialog runs modally.
void WhenModal(QWidget* dialog, std::function<void()> fn) {
  // The call that shows the dialog modally does not return until the dialog closes, so the work is
  // put on a timer that polls every 20 ms from inside that modal loop; parenting the timer to the
  // dialog deletes it with the dialog if fn never runs.
  auto* timer = new QTimer(dialog);
  QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, fn] {
    // Ticks that come before the dialog is the active modal widget do nothing, so fn never runs
    // against a dialog that is not yet shown.
    if (QApplication::activeModalWidget() != dialog) return;
    // The timer stops before fn runs because fn may spin the event loop itself (the QTRY_ macros
    // do), and a running timer would then tick again and start fn a second time.
    timer->stop();
    // deleteLater rather than delete, since the timer is still emitting the timeout being handled.
    timer->deleteLater();
    fn();
  });
  timer->start(20);
}

}  // namespace

class DialogsUiTest : public QObject {
  Q_OBJECT

 private slots:
  void SplashClosesOnAKeyAndEnablesAbout() {
    AboutBox about(QStringLiteral(TAVLON_VERSION));
    about.ShowSplash();
    // The form is given the About box, so it can hold Help/About off while the splash is up.
    TMainForm form(&about);
    form.show();
    QVERIFY(about.isVisible());
    QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!about.OkButton()->isVisible());
    // The action states are recomputed by hand here, so they reflect the open splash before they
    // are checked.
    form.ActionListUpdate();
    QVERIFY(!form.Action(TCommandId::HelpAbout1)->isEnabled());

    // A plain mouse move leaves it; any key closes it, wherever it goes.
    QTest::mouseMove(&form, QPoint(50, 50));
    QVERIFY(about.isVisible());
    // A bare modifier key is used, so even a key that produces no text must end the splash.
    QTest::keyClick(&form, Qt::Key_Shift);
    QVERIFY(!about.isVisible());
    QVERIFY(about.SplashDone());
    // Once the splash is done, the stay-on-top flag is gone, so the same box can later be shown as
    // an ordinary dialog.
    QVERIFY(!(about.windowFlags() & Qt::WindowStaysOnTopHint));
    // QTRY_VERIFY polls, which allows the action to be re-enabled on a later event rather than
    // inside the key press.
    QTRY_VERIFY(form.Action(TCommandId::HelpAbout1)->isEnabled());
  }

  void SplashClosesByItself() {
    AboutBox about(QStringLiteral("1.2.3"));
    about.ShowSplash();
    QVERIFY(about.isVisible());
    // The box is still up after half a second, so the timeout is longer than 500 ms; the 3000 ms
    // wait below bounds it from above.
    QTest::qWait(500);
    QVERIFY(about.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!about.isVisible(), 3000);
    QVERIFY(about.SplashDone());
  }

  void AboutScrollsItsCreditsWhileShown() {
    AboutBox about(QStringLiteral("1.2.3"));
    // A reference is taken before the box is shown, so the same roller is checked after the box
    // closes.
    TListRollerW& roller = about.Credits()->Roller();
    QCOMPARE(roller.Lines()[kCreditsVersionLine], std::string("^CVersion: 1.2.3.0"));
    about.ShowSplash();
    // The splash is ended first, so the later Execute runs the box in its modal form, with OK
    // visible.
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(about.SplashDone());

    // Results are kept in flags and checked after Execute returns, because a failed check inside
    // the lambda only leaves the lambda, skipping the OK click that closes the box.
    bool playedLate = false, paused = false, positionKept = false;
    WhenModal(&about, [&] {
      QVERIFY(about.OkButton()->isVisible());
      // Playback must not have started the moment the box became modal.
      playedLate = !roller.Play();
      QTRY_VERIFY_WITH_TIMEOUT(roller.Play() && about.Credits()->TimerActive(), 3000);
      QTRY_VERIFY(roller.Position() > 0);
      // The first click pauses, and the pause is seen three ways at once: the roller's flag, the
      // stopped timer and the busy cursor.
      QTest::mouseClick(about.Credits(), Qt::LeftButton);
      paused = roller.Pause() && !about.Credits()->TimerActive() &&
               about.Credits()->cursor().shape() == Qt::BusyCursor;
      const int position = roller.Position();
      // 100 ms with no movement shows that the pause holds the position.
      QTest::qWait(100);
      positionKept = roller.Position() == position;
      // A second click toggles back, so the close is checked against a running roller.
      QTest::mouseClick(about.Credits(), Qt::LeftButton);
      about.OkButton()->click();
    });
    about.Execute(nullptr);
    QVERIFY(playedLate);
    QVERIFY(paused);
    QVERIFY(positionKept);
    // Closed: stopped and rewound.
    QVERIFY(!roller.Play());
    QCOMPARE(roller.Position(), 0);
    QVERIFY(!about.Credits()->TimerActive());
  }

  void SettingsCheckTheFolderThenWrite() {
    TMainForm form;
    form.show();
    // The dialog belongs to the form and is reused by all three Execute calls below, so the model
    // state set in one run carries into the next.
    OptionsDialog* dialog = form.Options();
    const std::string ini = form.IniFile().FileName();
    tavlon::test::TempDir records;

    // A record window takes the new background at OK.
    QSignalSpy loaded(&form, &TMainForm::RecordLoaded);
    QVERIFY(form.OpenRecordFile(QStringLiteral(TAVLON_DEMO)));
    QVERIFY(loaded.wait(20000));
    TMDIChild* window = form.ActiveRecordWindow()->Model();

    // Boxes gathers across all three runs: entry 0 is the folder error and entry 1 is the write
    // error.
    MessageCatcher catcher;
    bool stayedOpen = false, foldersShown = false, fieldRestored = false;
    WhenModal(dialog, [&] {
      // An empty folder field makes the folder check fail on the first OK.
      dialog->RecordsFolderEdit()->setText(QString());
      dialog->Model().SetDefBackColor(0x0080FF80);  // as the colour dialog would
      dialog->OkButton()->click();
      QTRY_COMPARE(catcher.Boxes.size(), size_t{1});
      stayedOpen = dialog->isVisible();
      // Page 1 holds the folder field, and the dialog switches to it so the bad field is in view.
      foldersShown = dialog->Pages()->currentIndex() == 1;
      fieldRestored =
          dialog->RecordsFolderEdit()->text() == QString::fromStdString(form.AppDataDir()) &&
          dialog->RecordsFolderEdit()->hasSelectedText();
      dialog->RecordsFolderEdit()->setText(QString::fromStdString(records.path()));
      // The first combo box is used; index 6 must give DefAnalogHigh 200, as checked after OK.
      dialog->findChildren<QComboBox*>()[0]->setCurrentIndex(6);  // 200 %
      dialog->OkButton()->click();
    });
    std::filesystem::remove(ini);  // OK writes a new one
    QVERIFY(dialog->Execute(&form));
    QVERIFY(stayedOpen);
    QVERIFY(foldersShown);
    QVERIFY(fieldRestored);
    QCOMPARE(catcher.Boxes[0].Text, QStringLiteral("Disturbance records:\n path does not exist."));
    QVERIFY(catcher.Boxes[0].Parent == nullptr);  // on the screen

    TKxIniFile file(ini);
    // An empty default makes a missing key fail the compare; the colour is written as "$" followed
    // by eight hex digits.
    QCOMPARE(file.ReadString("DefSettings", "BackColor", ""), std::string("$0080FF80"));
    QCOMPARE(file.ReadString("DefSettings", "DefAnalogHigh", ""), std::string("200"));
    QCOMPARE(file.ReadString("File", "FaultRecordPath", ""), records.path());
    QCOMPARE(dialog->Model().DefAnalogHigh(), 200);
    // The open record window took the new background when OK was pressed.
    QCOMPARE(window->Settings().DefBackColor, 0x0080FF80);

    // Cancel drops what was changed.
    WhenModal(dialog, [&] {
      dialog->Model().SetDefBackColor(0x000000);
      dialog->reject();
    });
    QVERIFY(!dialog->Execute(&form));
    // Cancel restored the colour from the last OK, not the black set in the lambda.
    QCOMPARE(dialog->Model().DefBackColor(), 0x0080FF80);

    // A settings file that cannot be written: the error is shown and the dialog closes.
    std::filesystem::remove(ini);
    // A directory in the file's place makes the write fail, and the system's "Is a directory"
    // message is appended to the report.
    std::filesystem::create_directory(ini);
    WhenModal(dialog, [&] { dialog->OkButton()->click(); });
    // The dialog still closes as accepted after a failed write.
    QVERIFY(dialog->Execute(&form));
    std::filesystem::remove(ini);
    // The cancel added no box, so the write error is the second one.
    QCOMPARE(catcher.Boxes.size(), size_t{2});
    QCOMPARE(catcher.Boxes[1].Text, QStringLiteral("Unable to write to ") +
                                        QString::fromStdString(ini) +
                                        QStringLiteral("\nIs a directory"));
  }
};

// QTest::qExec runs every private slot in order and returns the number of failures, 0 when all
// pass.
int RunDialogsUiTest(int argc, char** argv) {
  DialogsUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DialogsUiTest.moc"
