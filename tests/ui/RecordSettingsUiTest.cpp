// The record-settings commands in the main window: Shift Curve, Station Name, the window
// parameters (also from the time axis), Change Units and the format templates.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "ui/CurveArea.h"
#include "ui/DimDialogs.h"
#include "ui/KxGrid.h"
#include "ui/MainForm.h"
#include "ui/PageSetupDialog.h"
#include "ui/RecordSettingsDialogs.h"
#include "ui/RecordWindow.h"

using namespace tavlon;
using namespace tavlon::ui;

namespace {

// The demo record copied to a folder of its own under a name.
QString CopyDemo(const tavlon::test::TempDir& dir, const std::string& name) {
  // Copies the demo record and its demo.dat into the folder under one stem, so the record finds
  // its data file under the matching name; copy_file with default options fails when the target
  // exists, so each stem can be used once per folder.
  const std::filesystem::path demo(TAVLON_DEMO);
  std::filesystem::copy_file(demo, dir.File(name + ".cfg"));
  std::filesystem::copy_file(demo.parent_path() / "demo.dat", dir.File(name + ".dat"));
  return QString::fromStdString(dir.File(name + ".cfg"));
}

}  // namespace

// Each slot builds its own TMainForm and opens a record. Triggering a command blocks in the
// dialog's modal loop, so the dialog is driven by a QTimer::singleShot queued just before the
// trigger, and the checks after the trigger run only once that callback has accepted or rejected
// the dialog.
class RecordSettingsUiTest : public QObject {
  Q_OBJECT

 private slots:
  // Refused values keep the dialog open and show one message box each, which the MessageCatcher
  // collects. The third value, -50, is accepted and moves the curve.
  void ShiftCurveRefusesBadInputAndMovesTheSelection() {
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    m->SetSelection(0, 0, 0);
    // The value at 50 ms on curve 0 before the shift is compared with the value at 100 ms
    // afterwards.
    const double before = m->ZirCurves().Items(0).ValueAtTime(50).Value;
    tavlon::test::MessageCatcher boxes;
    QTimer::singleShot(0, [&form] {
      EltDialog* d = form.ShiftDialog();
      QLineEdit* e = d->EltolEdit();
      e->clear();
      // A second sign cannot be typed; letters neither.
      QTest::keyClicks(e, QStringLiteral("-1-0x0"));
      QCOMPARE(e->text(), QStringLiteral("-100"));
      // A sign typed over a selection that holds the old sign replaces it.
      e->selectAll();
      QTest::keyClicks(e, QStringLiteral("-30"));
      QCOMPARE(e->text(), QStringLiteral("-30"));
      e->setText(QStringLiteral("-30"));
      e->setSelection(0, 1);
      QTest::keyClicks(e, QStringLiteral("+"));
      QCOMPARE(e->text(), QStringLiteral("+30"));
      // 10001 is refused with "Invalid numeric input" and "12-" with the integer message, in that
      // order, and neither closes the dialog.
      e->setText(QStringLiteral("10001"));
      d->accept();
      QVERIFY(d->isVisible());
      e->setText(QStringLiteral("12-"));
      d->accept();
      QVERIFY(d->isVisible());
      e->setText(QStringLiteral("-50"));
      d->accept();
    });
    form.Action(TCommandId::EditEltolas)->trigger();
    // One box for each refused accept, none for the accepted one.
    QCOMPARE(boxes.Boxes.size(), size_t{2});
    QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Invalid numeric input"));
    QCOMPARE(boxes.Boxes[1].Text, QStringLiteral("'12-' is not a valid integer value"));
    // -50: what was at 50 ms is at 100 ms now.
    QCOMPARE(m->ZirCurves().Items(0).ValueAtTime(100).Value, before);
    // The field keeps its text for the next use.
    QCOMPARE(form.ShiftDialog()->EltolEdit()->text(), QStringLiteral("-50"));
  }

  // Commas are removed and spaces kept: "North, 400" becomes "North 400" and "Bay,7" becomes
  // "Bay7".
  void StationNameDropsCommas() {
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(w);
    QTimer::singleShot(0, [&form] {
      AllomasNevDialog* d = form.StationDialog();
      d->AllEdit()->clear();
      QTest::keyClicks(d->AllEdit(), QStringLiteral("North, 400"));
      d->DevEdit()->clear();
      QTest::keyClicks(d->DevEdit(), QStringLiteral("Bay,7"));
      d->accept();
    });
    form.Action(TCommandId::EditAllNev)->trigger();
    QCOMPARE(QString::fromStdString(w->Model()->AllomasNev()), QStringLiteral("North 400"));
    QCOMPARE(QString::fromStdString(w->Model()->DevID()), QStringLiteral("Bay7"));
  }

  void WindowParametersFromTheMenuTheAxisAndThePageSetup() {
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    tavlon::test::MessageCatcher boxes;
    // -100 to -1 is refused as too small an end, "x" is refused with a second box whose text is
    // not checked, and -100 to 0 is accepted.
    QTimer::singleShot(0, [&form] {
      KezdVegIdoDialog* d = form.WindowParamsDialog();
      d->LeftPozEdit()->setText(QStringLiteral("-100"));
      d->RightPozEdit()->setText(QStringLiteral("-1"));
      d->accept();
      QVERIFY(d->isVisible());
      d->RightPozEdit()->setText(QStringLiteral("x"));
      d->accept();
      QVERIFY(d->isVisible());
      d->RightPozEdit()->setText(QStringLiteral("0"));
      d->accept();
    });
    form.Action(TCommandId::KezdVegIdoAction)->trigger();
    QCOMPARE(boxes.Boxes.size(), size_t{2});
    QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("End time is too small."));
    QCOMPARE(m->MinRelIdo(), -100);
    QCOMPARE(m->MaxRelIdo(), 0);

    // A right click on the time axis opens the same dialog, with the current range.
    bool shown = false;
    // This callback runs 50 ms after being queued rather than at once, because the dialog here is
    // opened by the mouse click below, which comes after the timer is set.
    QTimer::singleShot(50, [&] {
      KezdVegIdoDialog* d = form.WindowParamsDialog();
      shown = d->isVisible() && d->LeftPozEdit()->text() == QStringLiteral("-100");
      d->RightPozEdit()->setText(QStringLiteral("300"));
      d->accept();
    });
    CurveArea* area = w->Curves();
    // The y coordinate XTengelyTop()+5 lands inside the time axis band, 20 px from the left edge.
    QTest::mouseClick(area->viewport(), Qt::RightButton, {}, QPoint(20, m->XTengelyTop() + 5));
    QTRY_VERIFY(shown);
    QTRY_COMPARE(m->MaxRelIdo(), 300);

    // The page setup's "Time window" button too.
    bool fromPageSetup = false;
    // The outer callback runs inside the page setup dialog. Its button opens the window parameters
    // dialog modally, so the inner timer has to be queued first to close that dialog; only after
    // it returns is the page setup rejected.
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] {
        KezdVegIdoDialog* d = form.WindowParamsDialog();
        fromPageSetup = d->isVisible();
        d->reject();
      });
      form.PageSetupDlg()->TimeWindowButton()->click();
      form.PageSetupDlg()->reject();
    });
    form.Action(TCommandId::FilePageSetting1)->trigger();
    QVERIFY(fromPageSetup);
  }

  void ChangeUnitsAppliesTheRules() {
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    // Held by reference and read again after the dialog, so the checks see the same curve after
    // the units change.
    const TZirCurve& ua = m->ZirCurves().Items(0);
    QCOMPARE(QString::fromStdString(ua.Units()), QStringLiteral("kV"));
    const double v = ua.Y(100);
    tavlon::test::MessageCatcher boxes;
    QTimer::singleShot(0, [&form] {
      DimDialog* d = form.UnitsDialog();
      // Apply stays disabled until the list has a rule.
      QVERIFY(!d->ApplyButton()->isEnabled());
      // Clicking "Add" opens the rule dialog modally, so this nested timer fills it in: kV becomes
      // V with multiplier 1000 and offset 0. A value of 1.5 kV would then read 1500 V.
      QTimer::singleShot(0, [d] {
        DimRecDialog* r = d->RecDialog();
        r->RegiEdit()->setText(QStringLiteral("kV"));
        r->UjEdit()->setText(QStringLiteral("V"));
        r->MulEdit()->setText(QStringLiteral("1000"));
        r->AddEdit()->setText(QStringLiteral("0"));
        r->accept();
      });
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Add")) b->click();
      QCOMPARE(d->Grid()->rowCount(), 1);
      QVERIFY(d->ApplyButton()->isEnabled());
      d->ApplyButton()->click();
      d->accept();
    });
    form.Action(TCommandId::DimAction)->trigger();
    QCOMPARE(QString::fromStdString(ua.Units()), QStringLiteral("V"));
    QCOMPARE(ua.Y(100), v * 1000);
    QVERIFY(!boxes.Boxes.empty());
    // The count covers every curve the rule matched, not only the one that is checked.
    QCOMPARE(boxes.Boxes.back().Text, QStringLiteral("3 curve(s) have been modified."));
    // The rules stay for the next use.
    QCOMPARE(form.UnitsDialog()->Rules().size(), size_t{1});
  }

  void TemplatesBetweenTwoRecords() {
    tavlon::test::TempDir dir;
    TMainForm form;
    form.show();
    RecordWindow* a = tavlon::test::OpenRecord(form, CopyDemo(dir, "a"));
    QVERIFY(a);
    TMDIChild* ma = a->Model();
    ma->ZirCurves().Move(7, 0);  // the first digital channel to the top
    ma->SetCurves(true);
    // Zoom index 6 is what the template is expected to carry over to the second record.
    QVERIFY(ma->SetXFelbIx(6));
    tavlon::test::MessageCatcher boxes;
    // Saving the template over the record's own .cfg is refused with a message.
    QVERIFY(!form.SaveTemplate(a, QString::fromStdString(dir.File("a.cfg"))));
    QCOMPARE(boxes.Boxes.back().Text,
             QStringLiteral("The record file cannot be overwritten with the template!"));
    const QString tpl = QString::fromStdString(dir.File("a_Template.inf"));
    QVERIFY(form.SaveTemplate(a, tpl));

    RecordWindow* b = tavlon::test::OpenRecord(form, CopyDemo(dir, "b"));
    QVERIFY(b);
    // Loading the template into b brings over a's zoom index and the name of the first curve in
    // a's first graph.
    QVERIFY(form.OpenTemplate(b, tpl));
    TMDIChild* mb = b->Model();
    QCOMPARE(mb->XFelbIx(), 6);
    QCOMPARE(mb->ZirGraphs()[0]->ZirCurve(0)->Name(), ma->ZirGraphs()[0]->ZirCurve(0)->Name());

    // A record's own side file is no template.
    QVERIFY(!form.OpenTemplate(b, QString::fromStdString(dir.File("missing.inf"))));
  }
};

// Runs every private slot of the test object and returns QTest's result, which is 0 only when all
// of them pass.
int RunRecordSettingsUiTest(int argc, char** argv) {
  RecordSettingsUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "RecordSettingsUiTest.moc"
