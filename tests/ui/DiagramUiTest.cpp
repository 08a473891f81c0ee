// The phasor diagram and the record information in the main window under the offscreen
// platform: showing and hiding with the markers and the command, closing by hand, the data
// window with its sequence components, and the record information's rows and lines.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "UiTestMain.h"
#include "ui/KxGrid.h"
#include "ui/MainForm.h"
#include "ui/RecordWindow.h"
#include "ui/RogzIdoDialog.h"
#include "ui/VektorWindow.h"

using namespace tavlon;
using namespace tavlon::ui;

class DiagramUiTest : public QObject {
  Q_OBJECT

 private slots:
  void TheDiagramFollowsTheMarkers() {
    TMainForm form;
    form.show();
    QSignalSpy spy(&form, &TMainForm::RecordLoaded);
    RecordWindow* w = form.OpenRecordFile(QStringLiteral(TAVLON_DEMO));
    QVERIFY(w && (w->Model() || spy.wait(20000)));
    TMDIChild* m = w->Model();
    QVERIFY(m);
    form.ActionListUpdate();
    QVERIFY(!form.Action(TCommandId::VektorAction)->isEnabled());  // markers missing
    form.Action(TCommandId::BMarkerAction)->trigger();
    form.Action(TCommandId::JMarkerAction)->trigger();
    form.ActionListUpdate();
    QVERIFY(form.Action(TCommandId::VektorAction)->isEnabled());
    form.Action(TCommandId::VektorAction)->trigger();
    QVERIFY(w->DiagramShown());
    VektorWindow* d = w->Diagram();
    // A tool window of the program, never above its dialogs.
    QVERIFY(d->windowFlags().testFlag(Qt::Tool));
    QVERIFY(!d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(d->List()->count(), 7);  // the analog curves of the demo
    QCOMPARE(d->List()->item(0)->text(), QStringLiteral("1. UA"));

    // The right marker goes: the diagram hides; it comes back with the marker.
    form.Action(TCommandId::JMarkerAction)->trigger();
    QVERIFY(!w->DiagramShown());
    form.Action(TCommandId::JMarkerAction)->trigger();
    QVERIFY(w->DiagramShown());
    // Closed by hand: the command is unchecked and the diagram stays away.
    d->close();
    QVERIFY(!form.Action(TCommandId::VektorAction)->isChecked());
    form.Action(TCommandId::JMarkerAction)->trigger();
    form.Action(TCommandId::JMarkerAction)->trigger();
    QVERIFY(!w->DiagramShown());

    // The data window: a row per phasor and the three sequence rows.
    form.Action(TCommandId::VektorAction)->trigger();
    QVERIFY(w->DiagramShown());
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
      auto* data = qobject_cast<VektorDataDialog*>(QApplication::activeModalWidget());
      QVERIFY(data);
      QCOMPARE(data->Grid()->rowCount(), 7);
      QCOMPARE(data->Grid()->CellText(0, 1), QStringLiteral("UA"));
      QCOMPARE(data->Sequence()->rowCount(), 3);
      QCOMPARE(data->Sequence()->CellText(1, 0), QStringLiteral("Positive"));
      checked = true;
      data->reject();
    });
    d->DataButton()->click();
    QVERIFY(checked);
  }

  void RecordInformation() {
    TMainForm form;
    form.show();
    QSignalSpy spy(&form, &TMainForm::RecordLoaded);
    RecordWindow* w = form.OpenRecordFile(QStringLiteral(TAVLON_DEMO));
    QVERIFY(w && (w->Model() || spy.wait(20000)));
    bool checked = false;
    QTimer::singleShot(0, [&form, &checked] {
      RogzIdoDialog* d = form.RecordInfoDialog();
      QCOMPARE(d->Grid()->rowCount(), 15);
      QCOMPARE(d->Grid()->CellText(0, 0), QStringLiteral("UA"));
      QVERIFY(d->Info()->toPlainText().contains(QStringLiteral("Station: Riverside 110kV")));
      QVERIFY(d->Info()->toPlainText().contains(QStringLiteral("Comtrade file")));
      checked = true;
      d->reject();
    });
    form.Action(TCommandId::ViewRogzIdo)->trigger();
    QVERIFY(checked);
    QCOMPARE(form.RecordInfoDialog()->Grid()->rowCount(), 0);  // emptied on closing
  }
};

int RunDiagramUiTest(int argc, char** argv) {
  DiagramUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DiagramUiTest.moc"
