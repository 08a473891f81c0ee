// The record window under the offscreen platform: the demo record opens in the main window,
// scrolls with the scroll bars and keys, and zooms through the commands.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sstream>
#include <string>
#include <vector>

#include <QSplitter>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "app/CliRender.h"
#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "ui/CurveArea.h"
#include "ui/MainForm.h"
#include "ui/NameColumn.h"
#include "ui/RecordWindow.h"

using namespace tavlon;
using namespace tavlon::ui;

class RecordWindowUiTest : public QObject {
  Q_OBJECT

 private:
  RecordWindow* OpenDemo(TMainForm& frame) {
    RecordWindow* w = frame.OpenRecordFile(QStringLiteral(TAVLON_DEMO));
    if (!w) return nullptr;
    QSignalSpy done(w, &RecordWindow::LoadFinished);
    if (!w->IsReady() && !done.wait(20000)) return nullptr;
    return w;
  }

 private slots:
  void OpensScrollsAndZooms() {
    TMainForm frame;
    frame.resize(1200, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    RecordWindow* w = OpenDemo(frame);
    QVERIFY(w != nullptr);
    QVERIFY(w->IsReady());
    TMDIChild* m = w->Model();
    QVERIFY(m != nullptr);
    QCOMPARE(m->ZirGraphs().size(), size_t{15});
    QCOMPARE(m->MinRelIdo(), -100);
    QCOMPARE(m->MaxRelIdo(), 400);
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Riverside 110kV Line Bay 5 Recorder")));
    QCOMPARE(frame.ActiveRecordWindow(), w);

    // Zoom in until the record is wider than the view, then scroll with the bar.
    frame.ActionListUpdate();
    QVERIFY(frame.Action(TCommandId::SzethuzAction)->isEnabled());
    while (m->XFelbIx() < 6) frame.Action(TCommandId::SzethuzAction)->trigger();
    QCOMPARE(m->XFelb(), 10.0);
    QTRY_VERIFY(w->Curves()->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(w->Curves()->horizontalScrollBar()->maximum(), static_cast<int>(m->HorzScrollMax()));
    w->Curves()->horizontalScrollBar()->setValue(1000);
    QCOMPARE(m->AblakPozicio(), int64_t{1000});
    QCOMPARE(m->PozToIdo(0), -100.0 + 1000 / 10.0);

    // Keys in the name column scroll by 8 px and do not change the selection.
    const int row = m->CurrentRow();
    w->Names()->setFocus();
    QTest::keyClick(w->Names(), Qt::Key_Right);
    QCOMPARE(m->AblakPozicio(), int64_t{1008});
    QTest::keyClick(w->Names(), Qt::Key_Down);
    QCOMPARE(m->CurrentRow(), row);

    // Zooming out keeps the time at the left edge where the range allows.
    const double left = m->PozToIdo(0);
    frame.Action(TCommandId::OsszenyomAction)->trigger();
    QVERIFY(std::abs(m->PozToIdo(0) - left) < 1.0);
    while (frame.Action(TCommandId::OsszenyomAction)->isEnabled())
      frame.Action(TCommandId::OsszenyomAction)->trigger();
    // Below the stored steps, down to the coarsest view for long records.
    QCOMPARE(m->XFelbIx(), kCoarsestZoomIx);
    QVERIFY(!frame.Action(TCommandId::OsszenyomAction)->isEnabled());

    // A click in the name column selects the row.
    const auto& g = m->ZirGraphs();
    QTest::mouseClick(w->Names(), Qt::LeftButton, {}, QPoint(20, g[2]->Top + 5 - m->VertPos()));
    QCOMPARE(m->AktSelected(), 2);
  }

  void FailedReadClosesTheWindow() {
    test::TempDir dir;
    const std::string path = dir.Write("bad.cfg", "not a record\n");
    TMainForm frame;
    frame.show();
    // The error box is modal: close it as it comes, keeping its text.
    QStringList texts;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&texts] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->close();
      }
    });
    closer.start(50);
    RecordWindow* w = frame.OpenRecordFile(QString::fromStdString(path));
    QVERIFY(w != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(frame.MdiArea()->subWindowList().size(), 0, 10000);
    QTest::qWait(300);
    // One box: the reader's message with the file and the place, then the code.
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.front().startsWith(QStringLiteral("Wrong file type.\n")));
    QVERIFY(texts.front().contains(QString::fromStdString(path)));
    QVERIFY(texts.front().endsWith(QStringLiteral("Read error (code: 1)")));
    QCOMPARE(frame.OpenRecordFile(QStringLiteral("/tmp/record.txt")), nullptr);
  }

  // What the reader worked around shows once in a bar above the curves, which can be closed.
  void ReaderWarningsShowInABar() {
    test::TempDir dir;
    const std::string cfg =
        dir.Write("clock.cfg",
                  "Station,Dev,1999\n1,1A,0D\n1,U,,,V,1,0,0,-32767,32767,1,1,P\n50\n1\n1000,3\n"
                  "15/03/2010,10:00:00.250000\n01/01/1970,00:00:00.000000\nASCII\n1\n");
    dir.Write("clock.dat", "1,0,10\n2,1000,11\n3,2000,12\n");
    TMainForm frame;
    frame.show();
    RecordWindow* w = test::OpenRecord(frame, cfg);
    QVERIFY(w);
    QWidget* bar = w->WarningBar();
    QVERIFY(bar->isVisible());
    auto* text = bar->findChild<QLabel*>(QStringLiteral("WarningText"));
    QVERIFY(text->text().contains(QStringLiteral("counted from the first sample")));
    bar->findChild<QToolButton*>(QStringLiteral("WarningClose"))->click();
    QVERIFY(!bar->isVisible());
    // A record without warnings shows no bar.
    RecordWindow* demo = test::OpenRecord(frame, QStringLiteral(TAVLON_DEMO));
    QVERIFY(demo);
    QVERIFY(!demo->WarningBar()->isVisible());
  }

  void TheScreenAndTheRenderCommandDrawTheSamePixels() {
    TMainForm frame;
    frame.resize(1000, 640);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    RecordWindow* w = OpenDemo(frame);
    QVERIFY(w != nullptr);
    TMDIChild* m = w->Model();
    w->findChild<QSplitter*>()->setSizes({kNamesDesignWidth, 2000});
    QTRY_COMPARE(w->Names()->width(), kNamesDesignWidth);
    QVERIFY(m->SetXFelbIx(5));
    m->SetAblakPozicio(m->IdoToPoz(50, 0));
    m->SetMertip(0, mtRMS);
    m->MarkerIdoBeallit(false, 230);
    m->MarkerIdoBeallit(true, 110);
    QApplication::processEvents();
    const QImage names = w->Names()->grab().toImage();
    const QImage curves = w->Curves()->viewport()->grab().toImage();
    QCOMPARE(curves.width(), m->CurveAreaWidth());

    // The render command at the same size, from the same record and settings.
    test::TempDir dir;
    const std::string png = dir.File("view.png");
    std::vector<std::string> args = {
        TAVLON_DEMO, png,
        "--width",   std::to_string(kNamesDesignWidth + 4 + curves.width()),
        "--height",  std::to_string(curves.height()),
        "--zoom",    "5",
        "--from",    "50",
        "--left",    "110",
        "--right",   "230",
        "--type",    "rms"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    QCOMPARE(cli::RunRender(static_cast<int>(argv.size()), argv.data(), out, err), 0);
    const QImage rendered(QString::fromStdString(png));
    QVERIFY(!rendered.isNull());
    int differing = 0;
    for (int y = 0; y < curves.height(); ++y) {
      for (int x = 0; x < kNamesDesignWidth; ++x)
        differing += (names.pixel(x, y) & 0xFFFFFF) != (rendered.pixel(x, y) & 0xFFFFFF);
      for (int x = 0; x < curves.width(); ++x)
        differing += (curves.pixel(x, y) & 0xFFFFFF) !=
                     (rendered.pixel(kNamesDesignWidth + 4 + x, y) & 0xFFFFFF);
    }
    QCOMPARE(differing, 0);
  }

  void ClosingOrCancellingALoadStopsTheReader() {
    // Large enough that the read runs while the test acts.
    test::TempDir dir;
    const std::string path = dir.File("big.cfg");
    QCOMPARE(gen::WriteRecord(gen::SimplePlan(gen::DataType::Ascii, 16, 16, 10000, 20), path),
             std::string());
    TMainForm frame;
    frame.show();
    // A window closed at once: no message, no window left, and nothing runs on after it.
    RecordWindow* closed = frame.OpenRecordFile(QString::fromStdString(path));
    QVERIFY(closed != nullptr);
    QVERIFY(!closed->IsReady());
    frame.MdiArea()->closeAllSubWindows();
    QTRY_COMPARE(frame.MdiArea()->subWindowList().size(), 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Cancel on the loading page: the load ends as cancelled and the window goes quietly.
    RecordWindow* w = frame.OpenRecordFile(QString::fromStdString(path));
    QVERIFY(w != nullptr);
    QSignalSpy done(w, &RecordWindow::LoadFinished);
    w->CancelLoading();
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().at(0).toBool(), false);
    QVERIFY(done.first().at(1).toString().isEmpty());
    QTRY_COMPARE(frame.MdiArea()->subWindowList().size(), 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // The same record opens when left alone.
    RecordWindow* ok = frame.OpenRecordFile(QString::fromStdString(path));
    QSignalSpy loaded(ok, &RecordWindow::LoadFinished);
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().at(0).toBool(), true);
    QCOMPARE(ok->Model()->ZirCurves().Count(), 32);
  }
};

TAVLON_UI_TEST_MAIN(RecordWindowUiTest)
#include "RecordWindowUiTest.moc"
