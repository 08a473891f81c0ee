// The main window under the offscreen platform: the enabling rule as the window state changes,
// opening records by their extension, the recent-files list and its store, the read error and
// extension messages, Exit, and the application's handler of uncaught exceptions.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUndoGroup>
#include <QUrl>

#include <filesystem>
#include <set>

#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "ui/AnalysisPanel.h"
#include "ui/CommandActions.h"
#include "ui/FormatumDialog.h"
#include "ui/KepzesDialog.h"
#include "ui/MainForm.h"
#include "ui/MarkerControls.h"
#include "ui/NameColumn.h"
#include "ui/OptionsDialog.h"
#include "ui/RecordWindow.h"
#include "ui/RolesDialog.h"

using namespace tavlon;
using namespace tavlon::ui;
using tavlon::test::MessageCatcher;

namespace {

// Root of the sample records; paths below it are appended by plain string concatenation, so the
// value has to end in a slash.
const std::string kSamples = TAVLON_TEST_DATA "/samples/";

// Opens a file and waits until its window has read it; the name of the record read.
bool OpenAndWait(TMainForm& form, const QString& name, QString* loaded = nullptr) {
  // The spy exists before the open call, so a RecordLoaded sent while OpenRecordFile is still
  // running is caught as well; that is why the wait below runs only when the spy is still empty.
  QSignalSpy spy(&form, &TMainForm::RecordLoaded);
  // OpenRecordFile hands back a pointer (see the nullptr check in OpensByExtension); a null
  // result, as for an extension it refuses, fails at once without waiting.
  if (!form.OpenRecordFile(name)) return false;
  // Twenty seconds is the longest any test here waits for one record to be read.
  if (spy.isEmpty() && !spy.wait(20000)) return false;
  // The first argument is the path actually read, which can differ from the one opened: rec.dat
  // and rec.inf both report rec.cfg.
  if (loaded) *loaded = spy.front().at(0).toString();
  // The second argument says whether the read succeeded; UnreadableRecordIsReportedAndClosed
  // expects false here even though a window was opened.
  return spy.front().at(1).toBool();
}

// Runs the enabling rule first, so the result does not depend on the idle-time update having run
// yet.
std::set<TCommandId> Enabled(TMainForm& form) {
  form.ActionListUpdate();
  // Collects every command of CommandTable whose action is enabled; comparing whole sets makes
  // both an extra and a missing command fail the test.
  std::set<TCommandId> ids;
  for (const TCommandDef& def : CommandTable())
    if (form.Action(def.Id)->isEnabled()) ids.insert(def.Id);
  return ids;
}

// The records of a test: rec.cfg/rec.dat (the demo record), an empty rec.inf, a combined file
// and a file of another kind.
struct Records {
  // The member dir is built before this body runs, so the temporary folder exists when the files
  // are copied in.
  Records() {
    const std::filesystem::path demo(TAVLON_DEMO);
    // The demo header and its data file get the common base name rec, so the .dat and .inf names
    // resolve to rec.cfg beside them.
    std::filesystem::copy_file(demo, dir.File("rec.cfg"));
    std::filesystem::copy_file(demo.parent_path() / "demo.dat", dir.File("rec.dat"));
    // Only the name of rec.inf matters; opening it must still lead to rec.cfg.
    dir.Write("rec.inf", "");
    // A combined record from the sample set, read as a single file.
    std::filesystem::copy_file(
        kSamples + "dparrini__python-comtrade/tests/sample_files/sample_ascii.cff",
        dir.File("combined.cff"));
    // A file whose extension is of no record type, used by the refusal cases.
    dir.Write("notes.txt", "text");
  }
  // Builds the full path of a name in the folder; the name need not exist, as with gone.cfg or
  // missing.cfg.
  QString operator()(const char* name) const { return QString::fromStdString(dir.File(name)); }
  tavlon::test::TempDir dir;
};

// Sends its own events through the application's event delivery: one type throws, the next is
// counted, so a test can see that delivery carries on after the throw.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    // This ExceptionW escapes the event handler and reaches the application's handler of uncaught
    // exceptions.
    if (e->type() == QEvent::User) throw ExceptionW("Something went wrong");
    // Counted only if the program went on after the exception thrown by the previous event.
    if (e->type() == QEvent::User + 1) ++Later;
    return QObject::event(e);
  }
  // Number of User + 1 events delivered.
  int Later = 0;
};

}  // namespace

// Each private slot is one test run by QTest; init runs before every one of them.
class MainFormUiTest : public QObject {
  Q_OBJECT

 private slots:
  // Empties the settings store before each test, so a recent-files list saved by one test cannot
  // show up in the next; RecentFilesOrderMenuAndStore counts its entries exactly.
  void init() { QSettings().clear(); }

  void EnablingFollowsTheActiveWindow() {
    TMainForm form;
    form.show();
    // The commands that stay enabled with no record window at all; the later sets are built on top
    // of this one.
    const std::set<TCommandId> always = {
        TCommandId::FakeFileAction,    TCommandId::FakeViewAction,
        TCommandId::FakeEditAction,    TCommandId::FakeValueAction,
        TCommandId::FakeFormatAction,  TCommandId::FakeWindowAction,
        TCommandId::FakeHelpAction,    TCommandId::FileOpen1,
        TCommandId::FileExit1,         TCommandId::OptionsAction,
        TCommandId::HelpAbout1,        TCommandId::FakeLanguageAction,
        TCommandId::LanguageBtnAction, TCommandId::BatchSummaryAction};
    QCOMPARE(Enabled(form), always);
    MarkerControls* controls = form.Markers();
    // Without a window, the measuring selector and the marker value fields are disabled.
    QVERIFY(!controls->MeresCmb()->isEnabled());
    QVERIFY(!controls->MPozTxt()->isEnabled());

    // A window without markers.
    Records files;
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    // Opening a record enables the window, file, marker and curve commands, but not those that
    // need both markers.
    std::set<TCommandId> withWindow = always;
    withWindow.insert({TCommandId::FakeOpenRecentAction,
                       TCommandId::FileClose1,
                       TCommandId::FileSave1,
                       TCommandId::FileSaveAs1,
                       TCommandId::FilePageSetting1,
                       TCommandId::FilePrint1,
                       TCommandId::FilePrintPreview1,
                       TCommandId::FPrintReg1,
                       TCommandId::FaultReportAction,
                       TCommandId::WindowCascade1,
                       TCommandId::WindowTileHorizontal1,
                       TCommandId::WindowTileVertical1,
                       TCommandId::ViewNamesAction,
                       TCommandId::TwoValueAction,
                       TCommandId::BMarkerAction,
                       TCommandId::JMarkerAction,
                       TCommandId::SzethuzAction,
                       TCommandId::OsszenyomAction,
                       TCommandId::Kepzes,
                       TCommandId::GorbeAction,
                       TCommandId::FormatCopyAction,
                       TCommandId::SameMinMaxAction,
                       TCommandId::EditCut1,
                       TCommandId::EditCopy1,
                       TCommandId::EditDelete1,
                       TCommandId::TopCurveAction,
                       TCommandId::SelSecondCurveAction,
                       TCommandId::SorrAction,
                       TCommandId::ViewRogzIdo,
                       TCommandId::EditAllNev,
                       TCommandId::EditEltolas,
                       TCommandId::DimAction,
                       TCommandId::OpenZasAction,
                       TCommandId::SaveZasAction,
                       TCommandId::KezdVegIdoAction,
                       TCommandId::GoStartAction,
                       TCommandId::GoTriggerAction,
                       TCommandId::GoEndAction,
                       TCommandId::FaultAnalysisAction,
                       TCommandId::RxDiagramAction,
                       TCommandId::GoToFaultAction,
                       TCommandId::ChannelRolesAction,
                       TCommandId::LineParametersAction,
                       TCommandId::ZoomFitAction,
                       TCommandId::FitScaleAction});
    QCOMPARE(Enabled(form), withWindow);
    QVERIFY(controls->MeresCmb()->isEnabled());
    // Index 0 is the first measuring type the active window offers.
    QCOMPARE(controls->MeresCmb()->currentIndex(), 0);  // the window's first measuring type
    QVERIFY(controls->MPozTxt()->isEnabled() && controls->MKulTxt()->isEnabled());
    // The second selector stays disabled until Two Values On Markers is turned on.
    QVERIFY(!controls->MeresCmb2()->isEnabled());

    // Both markers: at pixels 100 and 200, far enough apart for every step.
    form.Action(TCommandId::BMarkerAction)->trigger();
    form.Action(TCommandId::JMarkerAction)->trigger();
    std::set<TCommandId> withMarkers = withWindow;
    // These are the commands that need both markers at once.
    withMarkers.insert({TCommandId::BMPozAction, TCommandId::JMPozAction, TCommandId::IdoTartAction,
                        TCommandId::VektorAction, TCommandId::MarkerLToLeftAction,
                        TCommandId::MarkerLToRightAction, TCommandId::MarkerRToLeftAction,
                        TCommandId::MarkerRToRightAction, TCommandId::ZoomMarkersAction});
    QCOMPARE(Enabled(form), withMarkers);
    QVERIFY(form.Action(TCommandId::BMarkerAction)->isChecked());
    QVERIFY(form.Action(TCommandId::JMarkerAction)->isChecked());
    // With both markers placed, the main form shows a value in both of its marker fields.
    QVERIFY(!form.MPoz().isEmpty() && !form.MKul().isEmpty());

    // The left marker 10 px or less left of the right one: the two inner steps go.
    RecordWindow* w = form.ActiveRecordWindow();
    QVERIFY(w && w->Model());
    // Moves the right marker to pixel 110, only 10 px right of the left one at 100, so neither can
    // step inward any more.
    w->Model()->JobbMarkerCreate(true, 110);
    // QTRY keeps the event loop running, and with it the idle-time rule, until the condition holds
    // or the timeout passes.
    QTRY_VERIFY(!form.Action(TCommandId::MarkerLToRightAction)->isEnabled());
    QVERIFY(!form.Action(TCommandId::MarkerRToLeftAction)->isEnabled());
    QVERIFY(form.Action(TCommandId::MarkerLToLeftAction)->isEnabled());
    QVERIFY(form.Action(TCommandId::MarkerRToRightAction)->isEnabled());

    // At the widest zoom Zoom In goes; the rule runs by itself once the program is idle.
    while (w->Model()->SzethuzLehet()) w->ZoomIn();
    QTRY_VERIFY(!form.Action(TCommandId::SzethuzAction)->isEnabled());
    QVERIFY(form.Action(TCommandId::OsszenyomAction)->isEnabled());

    // "Two Values On Markers" keeps the second selector usable without a window.
    form.Action(TCommandId::TwoValueAction)->trigger();
    form.Action(TCommandId::FileClose1)->trigger();
    // The close can finish later, from the event loop, so the count is retried.
    QTRY_COMPARE(form.MdiArea()->subWindowList().size(), 0);
    std::set<TCommandId> afterClose = always;
    // The record just closed is now in the recent list, so Open Recent stays enabled.
    afterClose.insert(TCommandId::FakeOpenRecentAction);
    QCOMPARE(Enabled(form), afterClose);
    // An emptied combo box reports -1 as its current index.
    QCOMPARE(controls->MeresCmb()->currentIndex(), -1);
    QVERIFY(form.MPoz().isEmpty() && form.MKul().isEmpty());
    QVERIFY(!controls->MPozTxt()->isEnabled());
    QVERIFY(controls->MeresCmb2()->isEnabled());
    // Closing the last window also unchecks every marker toggle.
    for (TCommandId toggle :
         {TCommandId::BMarkerAction, TCommandId::JMarkerAction, TCommandId::IdoTartAction})
      QVERIFY(!form.Action(toggle)->isChecked());
  }

  void OpensByExtension() {
    Records files;
    TMainForm form;
    form.show();
    struct Case {
      const char* Name;
      const char* Read;
    };
    // Each case is the name opened and the name expected to be read; the .dat and .inf names lead
    // to the header beside them.
    const Case cases[] = {{"rec.cfg", "rec.cfg"},
                          {"rec.dat", "rec.cfg"},
                          {"rec.inf", "rec.cfg"},
                          {"combined.cff", "combined.cff"}};
    for (const Case& c : cases) {
      QString loaded;
      QVERIFY2(OpenAndWait(form, files(c.Name), &loaded), c.Name);
      QCOMPARE(loaded, files(c.Read));
      // The recent list records the file read, not the name that was opened.
      QCOMPARE(QString::fromStdString(form.RecentFiles().Items().front()), files(c.Read));
      QVERIFY(form.ActiveRecordWindow()->Model());
    }
    // Each of the four opens makes a window of its own, even though three of them read the same
    // record.
    QCOMPARE(form.MdiArea()->subWindowList().size(), 4);
    // Three opens of rec.cfg give one entry in the recent list and combined.cff the other, so
    // there are two entries.
    QCOMPARE(form.RecentFiles().Items().size(), size_t{2});

    // Another extension opens nothing and says nothing, from the command line as well; a
    // record that is not there is said so.
    MessageCatcher catcher;
    QCOMPARE(form.OpenRecordFile(files("notes.txt")), nullptr);
    // The list is given as an argv would be, with the program name first.
    form.ParamStart({QStringLiteral("tavlon"), files("notes.txt")});
    // The command-line opens can run from the event loop, so the test lets it run for a while
    // before checking that nothing was shown.
    QTest::qWait(100);
    QVERIFY(catcher.Boxes.empty());
    form.ParamStart({QStringLiteral("tavlon"), files("missing.cfg")});
    QTest::qWait(100);
    // Neither command-line call opened a window; only the missing record was reported, in one box.
    QCOMPARE(form.MdiArea()->subWindowList().size(), 4);
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    QCOMPARE(catcher.Boxes[0].Text,
             QStringLiteral("The file %1 does not exist.").arg(files("missing.cfg")));
    catcher.Boxes.clear();

    // The Open command's check says why.
    form.OpenChosenFile(files("notes.txt"));
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    QCOMPARE(catcher.Boxes[0].Text, QStringLiteral("The file extension is incorrect!"));
    QCOMPARE(catcher.Boxes[0].Title, QStringLiteral("Error"));
    QCOMPARE(catcher.Boxes[0].Parent, static_cast<QWidget*>(&form));

    // The command line opens its record by the full path.
    QSignalSpy spy(&form, &TMainForm::RecordLoaded);
    const std::filesystem::path saved = std::filesystem::current_path();
    // The working folder is changed only for the duration of ParamStart and restored before the
    // wait, so the relative name has to be turned into a full path during the call itself.
    std::filesystem::current_path(files.dir.path());
    form.ParamStart({QStringLiteral("tavlon"), QStringLiteral("rec.dat")});
    std::filesystem::current_path(saved);
    QVERIFY(spy.wait(20000));
    // Opening rec.dat by its relative name leads to the full path of rec.cfg.
    QCOMPARE(spy.front().at(0).toString(), files("rec.cfg"));

    // Several records on the command line all open.
    const qsizetype before = form.MdiArea()->subWindowList().size();
    spy.clear();
    form.ParamStart({QStringLiteral("tavlon"), files("rec.cfg"), files("combined.cff")});
    // Both records are read before the count reaches 2; the window count then grows by the same
    // two.
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 20000);
    QCOMPARE(form.MdiArea()->subWindowList().size(), before + 2);
  }

  void WarningsOfTheReadingShowBelowTheWindows() {
    // A recorder whose clock was never set: the trigger in 1970, the samples forty years on.
    tavlon::test::TempDir dir;
    // A small binary record; its trigger time and its first sample are set far apart below.
    gen::RecordPlan plan = gen::SimplePlan(gen::DataType::Binary, 2, 1, 1000, 0.2);
    plan.year = 1970;
    plan.month = plan.day = 1;
    plan.hour = plan.minute = plan.second = plan.microsecond = 0;
    // 1262304000000 ms is 14610 days, forty years after the trigger time of 1970-01-01.
    plan.firstSampleMs = 1262304000000.0;  // 2010
    const std::string path = dir.File("clock.cfg");
    // WriteRecord returns an empty string when it succeeds and an error message otherwise.
    QCOMPARE(gen::WriteRecord(plan, path), std::string());
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, QString::fromStdString(path)));
    // The status bar text is set by the enabling rule for the active window, so the rule is run
    // here directly.
    form.ActionListUpdate();
    QVERIFY(form.statusBar()->currentMessage().startsWith(
        QStringLiteral("Trigger time 01/01/1970 00:00:00 lies too far from the first sample")));
    // The samples count from the first one.
    QCOMPARE(form.ActiveRecordWindow()->Model()->MinRelIdo(), 0);
    // Once the demo record is the active window, its clean read clears the message.
    QVERIFY(OpenAndWait(form, QStringLiteral(TAVLON_DEMO)));
    form.ActionListUpdate();
    QVERIFY(form.statusBar()->currentMessage().isEmpty());
  }

  void UnreadableRecordIsReportedAndClosed() {
    tavlon::test::TempDir dir;
    // Write returns the full path of the file it made.
    const QString bad = QString::fromStdString(dir.Write("bad.cfg", "not a record\n"));
    TMainForm form;
    form.show();
    MessageCatcher catcher;
    // The window is opened and RecordLoaded is sent, but with false, so OpenAndWait returns false.
    QVERIFY(!OpenAndWait(form, bad));
    // The window of the failed read closes by itself, later, from the event loop.
    QTRY_COMPARE(form.MdiArea()->subWindowList().size(), 0);
    // Waits a little longer so that a second box would be caught too, which makes the count of one
    // meaningful.
    QTest::qWait(200);
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    // One box centred on the screen: the reader's message, where it failed, and the code.
    QVERIFY(catcher.Boxes[0].Text.startsWith(QStringLiteral("Wrong file type.\n") + bad));
    QVERIFY(catcher.Boxes[0].Text.endsWith(QStringLiteral("\n\nRead error (code: 1)")));
    // With no parent, the box is centred on the screen rather than on the form.
    QVERIFY(catcher.Boxes[0].Parent == nullptr);
    // A record that could not be read does not go into the recent list.
    QVERIFY(form.RecentFiles().Empty());
  }

  void RecentFilesOrderMenuAndStore() {
    Records files;
    {
      TMainForm form;
      form.show();
      // The store is read only once the form is first shown, so the test waits for that.
      QTRY_VERIFY(form.RecentFiles().Loaded());  // read after the first show
      // Entered as rec.cfg, the file actually read.
      QVERIFY(OpenAndWait(form, files("rec.dat")));
      QVERIFY(OpenAndWait(form, files("combined.cff")));
      // An entry whose file is gone still moves to the top.
      MessageCatcher catcher;
      const QString gone = files("gone.cfg");
      // A recent entry whose file is gone gets the not-found box but still becomes the last open
      // name and the top entry.
      form.OpenRecentFile(gone);
      QTRY_COMPARE(catcher.Boxes.size(), size_t{1});
      QCOMPARE(form.LastOpenName(), gone);
      // The newest entry comes first; rec.cfg is last because it was opened first.
      const std::vector<std::string> expected = {
          gone.toStdString(), files("combined.cff").toStdString(), files("rec.cfg").toStdString()};
      QCOMPARE(form.RecentFiles().Items(), expected);

      QMenu* menu = form.Commands()->Menu(TCommandId::FakeOpenRecentAction);
      // The menu has one action per entry, in the list's order.
      QCOMPARE(menu->actions().size(), 3);
      QCOMPARE(menu->actions()[1]->text(), files("combined.cff"));
      // Choosing the last entry opens it and brings it to the top.
      QSignalSpy spy(&form, &TMainForm::RecordLoaded);
      // Choosing the last entry, rec.cfg, reads it again and moves it back to the top.
      menu->actions()[2]->trigger();
      QVERIFY(spy.wait(20000));
      QCOMPARE(QString::fromStdString(form.RecentFiles().Items().front()), files("rec.cfg"));
    }
    // Read only after the form's scope has ended, so this shows what was stored while that form
    // existed.
    QSettings store;
    // The count is kept as text, with each entry under Recent/Item<n> from the newest down.
    QCOMPARE(store.value(QStringLiteral("Recent/Count")).toString(), QStringLiteral("3"));
    QCOMPARE(store.value(QStringLiteral("Recent/Item0")).toString(), files("rec.cfg"));

    TMainForm again;
    // A new form has not read the store until it is shown.
    QVERIFY(again.RecentFiles().Empty());
    again.show();
    QTRY_COMPARE(again.RecentFiles().Items().size(), size_t{3});
    // After rec.cfg moved back to the top, gone.cfg is second.
    QCOMPARE(QString::fromStdString(again.RecentFiles().Items()[1]), files("gone.cfg"));
    again.ActionListUpdate();
    QVERIFY(again.Action(TCommandId::FakeOpenRecentAction)->isEnabled());
  }

  void ViewChannelNamesActsOnEveryWindow() {
    Records files;
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    QVERIFY(OpenAndWait(form, files("combined.cff")));
    QAction* names = form.Action(TCommandId::ViewNamesAction);
    // Channel names are shown by default.
    QVERIFY(names->isChecked());
    // A single trigger hides the names in every open window, not only in the active one.
    names->trigger();
    for (QMdiSubWindow* sub : form.MdiArea()->subWindowList()) {
      auto* w = qobject_cast<RecordWindow*>(sub->widget());
      QVERIFY(!w->Names()->isVisible());
      QVERIFY(!w->Model()->NevLathato());
    }
    // A window opened now starts without its names as well.
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    QVERIFY(!form.ActiveRecordWindow()->Model()->NevLathato());
    names->trigger();
    for (QMdiSubWindow* sub : form.MdiArea()->subWindowList())
      QVERIFY(qobject_cast<RecordWindow*>(sub->widget())->Names()->isVisible());
  }

  void ExitClosesEveryRecordWindow() {
    Records files;
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    QVERIFY(OpenAndWait(form, files("combined.cff")));
    MessageCatcher catcher;
    form.Action(TCommandId::FileExit1)->trigger();
    // Checked without QTRY: Exit closes the windows before trigger returns.
    QCOMPARE(form.MdiArea()->subWindowList().size(), 0);
    QVERIFY(!form.isVisible());
    // Records that were not edited close without any question.
    QVERIFY(catcher.Boxes.empty());
  }

  void SavingTellsTheResultAndKeepsTheWindow() {
    Records files;
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    RecordWindow* w = form.ActiveRecordWindow();
    QVERIFY(w && w->Model());
    const int curves = w->Model()->ZirCurves().Count();
    MessageCatcher catcher;
    // Saves under an explicit name, with no dialog.
    const TSaveReport saved = form.SaveRecord(w, files("copy.cfg"));
    QVERIFY(saved.Saved);
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    QCOMPARE(catcher.Boxes[0].Title, QStringLiteral("Information"));
    QCOMPARE(catcher.Boxes[0].Text,
             files("copy.cfg") + QStringLiteral(" file saved successfully."));
    // A header name writes three files: the header, its data file and its .inf.
    for (const char* f : {"copy.cfg", "copy.dat", "copy.inf"})
      QVERIFY(std::filesystem::exists(files.dir.File(f)));
    // The window takes on the new name, and its curves are left as they were.
    QCOMPARE(QString::fromStdString(w->Model()->FajlNev()), files("copy.cfg"));
    QCOMPARE(w->Model()->ZirCurves().Count(), curves);

    // A name of no record type: nothing is written, the window keeps its name.
    catcher.Boxes.clear();
    // The .txt name is refused before anything is written, with a Warning box.
    QVERIFY(!form.SaveRecord(w, files("copy.txt")).Saved);
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    QCOMPARE(catcher.Boxes[0].Title, QStringLiteral("Warning"));
    QVERIFY(catcher.Boxes[0].Text.contains(QStringLiteral("Nothing was saved")));
    QVERIFY(!std::filesystem::exists(files.dir.File("copy.txt")));
    QCOMPARE(QString::fromStdString(w->Model()->FajlNev()), files("copy.cfg"));

    // The combined record is saved as a header and a data file beside it.
    QVERIFY(OpenAndWait(form, files("combined.cff")));
    RecordWindow* c = form.ActiveRecordWindow();
    catcher.Boxes.clear();
    // Save on a combined record writes an upper-case .CFG and .DAT pair beside it, and the window
    // takes the .CFG name.
    form.Action(TCommandId::FileSave1)->trigger();
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    QVERIFY(std::filesystem::exists(files.dir.File("combined.CFG")));
    QVERIFY(std::filesystem::exists(files.dir.File("combined.DAT")));
    QCOMPARE(QString::fromStdString(c->Model()->FajlNev()), files("combined.CFG"));
  }

  void LegacyRecordsOpenWithTheirContinuations() {
    Records files;
    // REC.ZAV written from the demo record, rec.z01 its continuation, REC.Z02 no ZAV at all.
    {
      TMDIChild demo;
      // A model with no window reads the header; an empty string means the read succeeded.
      QCOMPARE(QString::fromStdString(demo.CfgMegnyit(files.dir.File("rec.cfg"))), QString());
      // The model is destroyed at the end of this scope, after the .ZAV is written.
      QVERIFY(demo.SaveAs(files.dir.File("REC.ZAV"), TSaveOptions()).Saved);
    }
    // rec.z01 is an exact copy, so the joined curve below holds two equal halves.
    std::filesystem::copy_file(files.dir.File("REC.ZAV"), files.dir.File("rec.z01"));
    TMainForm form;
    form.show();
    MessageCatcher catcher;
    QVERIFY(OpenAndWait(form, files("REC.ZAV")));
    QCOMPARE(form.MdiArea()->subWindowList().size(), 1);
    TMDIChild* joined = form.ActiveRecordWindow()->Model();
    // With joining on, which is how the options start, the record and its continuation open in one
    // window.
    QVERIFY(joined && joined->Osszefuzott());
    // Two equal halves of 1000 points each.
    QCOMPARE(joined->ZirCurves().Items(0).PointCount(), 2 * 1000);
    QVERIFY(catcher.Boxes.empty());

    // Without joining, each continuation opens in a window of its own; one that cannot be read
    // is reported with code 0 and ends the row.
    files.dir.Write("REC.Z02", "not a record");
    files.dir.Write("REC.Z03", "");
    // Turns joining off in the options model, so each continuation opens in a window of its own.
    form.Options()->Model().SetFolytOsszefuz(false);
    QVERIFY(OpenAndWait(form, files("REC.ZAV")));
    // REC.Z02 fails with code 0 and ends the row, so REC.Z03 is never tried and only one box
    // appears.
    QTRY_COMPARE(catcher.Boxes.size(), size_t{1});
    QVERIFY(catcher.Boxes[0].Text.endsWith(QStringLiteral("Read error (code: 0)")));
    // One window from the first open, then REC.ZAV and rec.z01 from the second.
    QCOMPARE(form.MdiArea()->subWindowList().size(), 3);
  }

  void NewCurveFormatCurveAndFormatCopy() {
    Records files;
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    RecordWindow* w = form.ActiveRecordWindow();
    TMDIChild* m = w->Model();
    const int curves = m->ZirCurves().Count();
    const int rows = m->RowCount();
    // Selects the first strip; the new curve is built from it and placed below it.
    m->SetSelection(0, 0, 0);

    // New Curve: one curve, UA + 2, in a strip right below the selected one.
    QTimer::singleShot(0, [&form] {
      KepzesDialog* d = form.NewCurveDialog();
      d->AEdit()->selectAll();
      // The letter is refused, so only the digit lands in the field.
      QTest::keyClicks(d->AEdit(), QStringLiteral("2x"));  // the letter is refused
      QCOMPARE(d->AEdit()->text(), QStringLiteral("2"));
      // The name follows what is typed into the field, and the sample text shows the formula.
      QCOMPARE(d->NameEdit()->text(), QStringLiteral("UA+2"));
      QCOMPARE(d->Sample()->text(), QStringLiteral("UA + A"));
      d->TryOk();
    });
    // Returns only after TryOk has closed the dialog.
    form.Action(TCommandId::Kepzes)->trigger();
    QCOMPARE(m->ZirCurves().Count(), curves + 1);
    QCOMPARE(m->RowCount(), rows + 1);
    // Strip 1 is the one right below the selected strip 0.
    const TZirCurve& calc = *m->ZirGraphs()[1]->ZirCurve(0);
    QCOMPARE(QString::fromStdString(calc.Name()), QStringLiteral("UA+2"));
    // At sample 10, the new value is the first curve's value plus 2.
    QCOMPARE(calc.Y(10), m->ZirCurves().Items(0).Y(10) + 2);

    // Format Curve on the new strip: its units.
    QTimer::singleShot(0, [&form] {
      FormatumDialog* d = form.FormatDialog();
      QLineEdit* units = d->Edit(TFormatumDlg::mDim);
      units->setFocus();
      units->selectAll();
      // The comma is refused, so the units become MV.
      QTest::keyClicks(units, QStringLiteral("M,V"));  // the comma is refused
      d->TryOk();
    });
    form.Action(TCommandId::GorbeAction)->trigger();
    QCOMPARE(QString::fromStdString(calc.Units()), QStringLiteral("MV"));

    // Copy Curve Format: from the first strip onto the new one, once.
    m->SetSelection(0, 0, 0);
    const int32_t color = m->ZirCurves().Items(0).Pen().Color;
    form.Action(TCommandId::FormatCopyAction)->trigger();
    // The first trigger enters copy mode fcNormal; the action stays checked and the cursor over
    // the names changes until a target is chosen.
    QCOMPARE(form.fcTipus(), fcNormal);
    QVERIFY(form.Action(TCommandId::FormatCopyAction)->isChecked());
    QCOMPARE(w->Names()->cursor().shape(), Qt::BitmapCursor);
    // Middle of strip 1, measured from the top: the full height of strip 0 plus half of strip 1;
    // with two 100 px strips, y is 150.
    const int y = m->ZirGraphs()[1]->Magassag() / 2 + m->ZirGraphs()[0]->Magassag();
    // The copy happens on mouse release over the names.
    QTest::mouseRelease(w->Names(), Qt::LeftButton, {}, QPoint(10, y));
    QCOMPARE(calc.Pen().Color, color);
    // A single copy ends the mode: back to fcNincs, unchecked, with the arrow cursor.
    QCOMPARE(form.fcTipus(), fcNincs);
    QVERIFY(!form.Action(TCommandId::FormatCopyAction)->isChecked());
    QCOMPARE(w->Names()->cursor().shape(), Qt::ArrowCursor);
  }

  // New Curve's "Over time" page: the phase currents picked as one set by their roles, the
  // negative sequence named as the engine names it, in a strip after the selected one that
  // becomes the selection; Undo takes it away. The loop kinds wait for line data.
  void NewCurveOverTime() {
    tavlon::test::TempDir dir;
    gen::FaultCase c;
    c.type = gen::FaultType::BC;
    c.durationMs = 300;
    const std::string cfg = dir.File("bc.cfg");
    // WriteFaultRecord returns an empty string when it succeeds.
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S)), QString());
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, QString::fromStdString(cfg)));
    RecordWindow* w = form.ActiveRecordWindow();
    TMDIChild* m = w->Model();
    const int curves = m->ZirCurves().Count();
    const int rows = m->RowCount();
    m->SetSelection(2, 2, 2);  // VC

    // A failing QVERIFY inside the lambda only leaves the lambda, so this flag proves that every
    // check in it ran.
    bool checked = false;
    QTimer::singleShot(0, [&form, &checked] {
      KepzesDialog* d = form.NewCurveDialog();
      // Page 1 is the "Over time" page.
      d->Pages()->setCurrentIndex(1);
      QVERIFY(d->isVisible());
      // No line data: no loop impedances.
      for (int i = 0; i < d->KindBox()->count(); ++i)
        QVERIFY(d->KindBox()->itemText(i) !=
                KepzesDialog::KindCaption(analysis::DerivedKind::Impedance));
      // One curve's quantity starts from the selected strip's curve.
      QCOMPARE(d->NewNames()->text(), QStringLiteral("RMS(VC)"));
      const int negative =
          d->KindBox()->findText(KepzesDialog::KindCaption(analysis::DerivedKind::Negative));
      QVERIFY(negative >= 0);
      d->KindBox()->setCurrentIndex(negative);
      // The set the selected strip's curve belongs to comes first.
      QCOMPARE(d->SourcesBox()->currentText(), QStringLiteral("Phase voltages (VA, VB, VC)"));
      const int currents = d->SourcesBox()->findText(QStringLiteral("Phase currents (IA, IB, IC)"));
      QVERIFY(currents >= 0);
      d->SourcesBox()->setCurrentIndex(currents);
      // For a set of sources the curves are taken by their roles, so the single-curve picker is
      // hidden.
      QVERIFY(!d->PickerBox(0)->isVisible());
      QCOMPARE(d->NewNames()->text(), QStringLiteral("I2(IA,IB,IC)"));
      QVERIFY(d->OkButton()->isEnabled());
      checked = true;
      d->TryOk();
    });
    form.Action(TCommandId::Kepzes)->trigger();
    QVERIFY(checked);
    QCOMPARE(m->ZirCurves().Count(), curves + 1);
    QCOMPARE(m->RowCount(), rows + 1);
    // Strip 3 is the one right after the selected strip 2.
    const TZirCurve& made = *m->ZirGraphs()[3]->ZirCurve(0);
    QCOMPARE(QString::fromStdString(made.Name()), QStringLiteral("I2(IA,IB,IC)"));
    QCOMPARE(QString::fromStdString(made.Units()), QStringLiteral("A"));
    QCOMPARE(QString::fromStdString(made.Derived()), QStringLiteral("seq2:4,5,6"));
    // The new strip becomes the selection.
    QCOMPARE(m->FirstSel(), 3);
    // A phase-to-phase fault: the negative sequence current is there during it, not before.
    double before = -1, during = -1;
    // Points are visited in order, so each variable keeps the last valid value before its time
    // limit.
    for (int i = 0; i < made.PointCount(); ++i) {
      double v;
      if (made.X(i) < -30 && made.ValidY(i, v)) before = v;
      if (made.X(i) < 40 && made.ValidY(i, v)) during = v;
    }
    // Before the fault the negative sequence current stays under 1; during it, the value is above
    // 100.
    QVERIFY(before >= 0 && before < 1);
    QVERIFY(during > 100);

    // A single undo of the group removes the curve and its strip.
    form.UndoGroup()->undo();
    QCOMPARE(m->ZirCurves().Count(), curves);
    QCOMPARE(m->RowCount(), rows);
  }

  void SaveAsNamesFollowTheFileType() {
    const QStringList filters = TMainForm::SaveAsFilters();
    // Indices of the header, .zav and all-files filters in the list; index 4 is the .cff one.
    const int cfg = 0, zav = 5, all = 6;
    QVERIFY(filters[4].contains(QStringLiteral("*.cff")));
    QVERIFY(filters[cfg].contains(QStringLiteral("*.cfg")));
    QVERIFY(filters[zav].contains(QStringLiteral("*.zav")));
    const struct {
      const char* chosen;
      int filter;
      const char* name;
    } cases[] = {{"/d/a.txt", cfg, "/d/a.cfg"}, {"/d/a.CFG", cfg, "/d/a.CFG"},
                 {"/d/a", cfg, "/d/a.cfg"},     {"/d/a", zav, "/d/a.zav"},
                 {"/d/a.Zav", zav, "/d/a.Zav"}, {"/d/a.cfg", zav, "/d/a.zav"},
                 {"/d/a.txt", all, "/d/a.txt"}, {"/d/a.zav", all, "/d/a.zav"},
                 {"/d.x/a", cfg, "/d.x/a.cfg"}};
    // SaveAsName is static and needs no form or window.
    for (const auto& c : cases)
      QCOMPARE(TMainForm::SaveAsName(QString::fromLatin1(c.chosen), filters[c.filter]),
               QString::fromLatin1(c.name));
  }

  // Through the dialog itself: the file type picked in its list decides the format written.
  void SaveAsWritesTheFormatOfTheChosenFileType() {
    Records files;
    TMainForm form;
    form.show();
    MessageCatcher catcher;
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    const QStringList filters = TMainForm::SaveAsFilters();
    const struct {
      int filter;
      const char* typed;
      const char* written;
      const char* absent;
    } cases[] = {{0, "as-cfg.cfg", "as-cfg.cfg", "as-cfg.zav"},
                 {5, "as-zav", "as-zav.zav", "as-zav.cfg"},
                 {5, "typed.cfg", "typed.zav", "typed.cfg"},
                 {6, "any.zav", "any.zav", "any.cfg"},
                 {4, "one", "one.cff", "one.cfg"}};
    for (const auto& c : cases) {
      const QString typed = files(c.typed);
      // typed is copied into the lambda; c can be captured by reference because trigger below does
      // not return until the dialog has closed.
      QTimer::singleShot(0, [&filters, &c, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The filter is chosen before the name, then the dialog is accepted as if OK were pressed.
        dialog->selectNameFilter(filters[c.filter]);
        dialog->selectFile(typed);
        QMetaObject::invokeMethod(dialog, "accept");
      });
      form.Action(TCommandId::FileSaveAs1)->trigger();
      // The filter decides the format: typed.cfg under the .zav filter writes typed.zav and no
      // header.
      QVERIFY2(QFile::exists(files(c.written)), c.written);
      QVERIFY2(!QFile::exists(files(c.absent)), c.absent);
    }
    // The data type chosen in the list is the data file's.
    const char* types[] = {"BINARY", "ASCII", "BINARY32", "FLOAT32"};
    for (int f = 0; f < 4; ++f) {
      const QString typed = files((std::string("typed-") + types[f] + ".cfg").c_str());
      QTimer::singleShot(0, [&filters, f, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->selectNameFilter(filters[f]);
        dialog->selectFile(typed);
        QMetaObject::invokeMethod(dialog, "accept");
      });
      form.Action(TCommandId::FileSaveAs1)->trigger();
      QFile header(typed);
      QVERIFY(header.open(QIODevice::ReadOnly));
      // The header holds the data type on a line of its own, ending in CRLF.
      QVERIFY2(header.readAll().contains(QByteArray("\n") + types[f] + "\r\n"), types[f]);
    }
  }

  // The fault analysis panel: the events of the active record; a click puts the markers on
  // one, and the roles given in the dialog are the record's.
  void FaultAnalysisPanelAndGoToFault() {
    tavlon::test::TempDir dir;
    gen::FaultCase c;
    c.type = gen::FaultType::BC;
    // The fault starts at 30 ms; the marker positions below are checked against it.
    c.inceptionMs = 30;
    const std::string cfg = dir.File("bc.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S)), QString());
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, QString::fromStdString(cfg)));
    TMDIChild* m = form.ActiveRecordWindow()->Model();

    form.Action(TCommandId::FaultAnalysisAction)->trigger();
    // The panel is found among the form's children by its object name.
    auto* panel = form.findChild<AnalysisPanel*>(QStringLiteral("AnalysisPanel"));
    QVERIFY(panel && panel->isVisible());
    QTableWidget* table = panel->Table();
    // A single BC event, on the first row.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("BC"));
    QVERIFY(panel->Summary()->text().contains(QStringLiteral("50")));

    // A click on the event: the left marker at the inception, the right one a cycle later.
    emit table->cellClicked(0, 1);
    QVERIFY(m->BalMarker() && m->JobbMarker());
    // Left marker within 1 ms of the inception, right marker 20 ms after it within 0.5 ms.
    QVERIFY(std::abs(m->BalMarker()->PozicioIdo() - 30) <= 1.0);
    QVERIFY(std::abs(m->JobbMarker()->PozicioIdo() - m->BalMarker()->PozicioIdo() - 20) <= 0.5);

    // Go to Fault does the same from anywhere.
    form.Action(TCommandId::BMarkerAction)->trigger();
    form.Action(TCommandId::JMarkerAction)->trigger();
    QVERIFY(!m->BalMarker() && !m->JobbMarker());
    // Go to Fault places the markers on the event again, without the panel being clicked.
    form.Action(TCommandId::GoToFaultAction)->trigger();
    QVERIFY(m->BalMarker() && std::abs(m->BalMarker()->PozicioIdo() - 30) <= 1.0);

    // Roles given in the dialog: the currents taken away leave no event, with a note.
    QTimer::singleShot(0, [] {
      auto* d = qobject_cast<RolesDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      for (analysis::Role r : {analysis::Role::IA, analysis::Role::IB, analysis::Role::IC})
        d->Choice(r)->setCurrentIndex(0);
      d->FindAgain()->setChecked(false);
      d->accept();
    });
    // Trigger blocks while the roles dialog is modal; the timer code above answers it.
    form.Action(TCommandId::ChannelRolesAction)->trigger();
    // The roles are kept on the record as a non-empty text, now without the currents.
    QVERIFY(!m->Roles().empty());
    QVERIFY(m->Roles().find("IA=") == std::string::npos);
    // With no currents, the panel finds no event.
    QCOMPARE(table->rowCount(), 0);
  }

  // Records dropped onto the main window open, several at once.
  void DroppedRecordsOpen() {
    Records files;
    TMainForm form;
    form.show();
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(files("rec.cfg")), QUrl::fromLocalFile(files("combined.cff"))});
    // A drag carrying file URLs is accepted.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The spy is made before the drop, so records read during sendEvent are counted as well.
    QSignalSpy loaded(&form, &TMainForm::RecordLoaded);
    QApplication::sendEvent(&form, &drop);
    // Each dropped record gets a window of its own.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 20000);
    QCOMPARE(form.MdiArea()->subWindowList().size(), 2);
    // Text that is no file is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so the check below shows the form's own refusal rather than the event's
    // initial state.
    other.setAccepted(false);
    QApplication::sendEvent(&form, &other);
    QVERIFY(!other.isAccepted());
  }

  // Closing a window or the program with unsaved edits asks Save / Discard / Cancel.
  void ClosingAnEditedRecordAsksToSave() {
    Records files;
    TMainForm form;
    form.show();
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    RecordWindow* w = form.ActiveRecordWindow();
    QVERIFY(!w->HasUnsavedChanges());
    const int strips = w->Model()->RowCount();
    w->Model()->SetSelection(0, 0, 0);
    // Every message box of this test is answered with `answer`; the questions are kept.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QStringList asked;
    QTimer answering;
    // Polls every 20 ms for a visible modal box, notes its text and clicks the button of answer,
    // or accepts the box when it has no such button.
    QObject::connect(&answering, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      asked << box->text();
      if (QAbstractButton* b = box->button(answer))
        b->click();
      else
        box->accept();
    });
    answering.start(20);
    // Ok answers the confirmation of the delete, so the strip goes and the window becomes edited.
    answer = QMessageBox::Ok;  // "edited" goes ahead
    form.ActionListUpdate();
    form.Action(TCommandId::EditDelete1)->trigger();
    QCOMPARE(w->Model()->RowCount(), strips - 1);
    QVERIFY(w->HasUnsavedChanges());

    asked.clear();
    answer = QMessageBox::Cancel;
    // Exit asks once about the edited record; Cancel keeps both the window and the program.
    form.Action(TCommandId::FileExit1)->trigger();
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].contains(QStringLiteral("rec.cfg")));
    QCOMPARE(form.MdiArea()->subWindowList().size(), 1);
    QVERIFY(form.isVisible());

    // Save writes the record, then the window goes.
    answer = QMessageBox::Save;
    // With Save the record is written, then the window closes from the event loop.
    QVERIFY(form.MdiArea()->subWindowList().front()->close());
    QTRY_COMPARE(form.MdiArea()->subWindowList().size(), 0);
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    // Reading the record again shows the saved deletion.
    QCOMPARE(form.ActiveRecordWindow()->Model()->RowCount(), strips - 1);

    // Discard leaves the files as they are.
    w = form.ActiveRecordWindow();
    w->Model()->SetSelection(0, 0, 0);
    answer = QMessageBox::Ok;
    form.ActionListUpdate();
    form.Action(TCommandId::EditDelete1)->trigger();
    answer = QMessageBox::Discard;
    asked.clear();
    // Discard closes the window after a single question and writes nothing.
    QVERIFY(form.MdiArea()->subWindowList().front()->close());
    QCOMPARE(asked.size(), 1);
    QTRY_COMPARE(form.MdiArea()->subWindowList().size(), 0);
    QVERIFY(OpenAndWait(form, files("rec.cfg")));
    // Still one strip fewer, from the earlier Save, not two.
    QCOMPARE(form.ActiveRecordWindow()->Model()->RowCount(), strips - 1);
  }

  void UncaughtExceptionIsShownAndTheProgramGoesOn() {
    TMainForm form;
    form.show();
    MessageCatcher catcher;
    ThrowingObject target;
    // Posted in this order, so the counted event is delivered after the throwing one.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::Type(QEvent::User + 1)));
    // Later reaching 1 shows that the event loop carried on after the exception.
    QTRY_COMPARE(target.Later, 1);
    // The handler showed one Error box with the exception's own text.
    QCOMPARE(catcher.Boxes.size(), size_t{1});
    QCOMPARE(catcher.Boxes[0].Text, QStringLiteral("Something went wrong"));
    QCOMPARE(catcher.Boxes[0].Title, QStringLiteral("Error"));
  }
};

// Entry point used by the test runner; QTest::qExec runs every private slot, with init before
// each, and returns non-zero when a test fails.
int RunMainFormUiTest(int argc, char** argv) {
  MainFormUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainFormUiTest.moc"
