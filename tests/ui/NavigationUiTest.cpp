// Moving through a record in the main window: Zoom to Fit on a long record, zooming around the
// mouse and panning with the wheel, a rubber band on the time axis, the jumps, the read-out
// under the mouse in the status line, the strip menu on a strip, and scales fitted to data.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "curves/CurveText.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/ZirGraph.h"
#include "ui/CommandActions.h"
#include "ui/CurveArea.h"
#include "ui/MainForm.h"
#include "ui/NameColumn.h"
#include "ui/RecordWindow.h"

using namespace tavlon;
using namespace tavlon::ui;

class NavigationUiTest : public QObject {
  Q_OBJECT

 private slots:
  void ZoomToFitShowsAWholeMinute() {
    TMainForm form;
    RecordWindow* w = Show(form, Record("long.cfg", 60000, 0.3));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    QVERIFY(m->StripWidth() > m->CurveAreaWidth());
    form.Action(TCommandId::ZoomFitAction)->trigger();
    // Every sample, -20 … 59 979 ms, in the view: the first at its left edge and the last at
    // its right edge, each within a pixel.
    const double pixel = 1.0 / m->XFelb();
    QVERIFY(std::abs(m->PozToIdo(0) + 20) <= pixel);
    QVERIFY(std::abs(m->PozToIdo(m->CurveAreaWidth()) - 59979) <= pixel);
    QVERIFY(m->XFelbIx() < 0);  // coarser than the stored steps
    // Exactly the span: nothing of the view is left empty.
    QVERIFY(std::abs(59999 * m->XFelb() - m->CurveAreaWidth()) <= 1.0);

    // Ctrl+End and Ctrl+Home, and time 0 in the middle.
    QVERIFY(m->SetXFelbIx(5));
    form.Action(TCommandId::GoEndAction)->trigger();
    QCOMPARE(m->AblakPozicio(), m->HorzScrollMax());
    form.Action(TCommandId::GoStartAction)->trigger();
    QCOMPARE(m->AblakPozicio(), int64_t{0});
    form.Action(TCommandId::GoTriggerAction)->trigger();
    QVERIFY(std::abs(m->PozToIdo(m->CurveAreaWidth() / 2)) <= 0.5);
  }

  void ZoomToFitWidensAShortRecord() {
    TMainForm form;
    RecordWindow* w = Show(form, Record("short.cfg", 33, 0.3));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    form.Action(TCommandId::ZoomFitAction)->trigger();
    // The samples, -20 … 12 ms, fill the whole view, from the first sample on; the stored
    // step is the nearest one.
    const TZirCurve& c = m->ZirCurves().Items(0);
    const double last = c.X(c.PointCount() - 1), span = last - c.X(0);
    QCOMPARE(span, 32.0);
    QVERIFY(std::abs(span * m->XFelb() - m->CurveAreaWidth()) <= 1.0);
    QVERIFY(std::abs(m->PozToIdo(0) + 20) <= 1.0 / m->XFelb());
    const double stored = TTimeScale::ZoomAt(m->XFelbIx());
    for (int ix : {m->XFelbIx() - 1, m->XFelbIx() + 1})
      if (TTimeScale::ValidViewZoomIx(ix))
        QVERIFY(std::abs(std::log(TTimeScale::ZoomAt(ix) / m->XFelb())) >=
                std::abs(std::log(stored / m->XFelb())) - 1e-12);
    // A marker put at the view's right end lands on the data.
    QVERIFY(m->PozToIdo(m->CurveAreaWidth() - 1) <= last + 1e-9);
  }

  void WheelZoomsAroundTheMouseAndPans() {
    TMainForm form;
    RecordWindow* w = Show(form, Record("w.cfg", 2000, 0.2));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    QWidget* view = w->Curves()->viewport();
    const QPoint at(300, 40);
    const double t = m->PozToIdo(at.x());
    const int ix = m->XFelbIx();
    Wheel(view, at, QPoint(0, 120), Qt::ControlModifier);
    QCOMPARE(m->XFelbIx(), ix + 1);
    QVERIFY(std::abs(m->PozToIdo(at.x()) - t) <= 1.0 / m->XFelb());
    Wheel(view, at, QPoint(0, -120), Qt::ControlModifier);
    QCOMPARE(m->XFelbIx(), ix);
    QVERIFY(std::abs(m->PozToIdo(at.x()) - t) <= 1.0 / m->XFelb());

    // Shift+wheel and the sideways wheel pan; the plain wheel does not.
    QVERIFY(m->SetXFelbIx(6));
    const int64_t pos = m->AblakPozicio();
    Wheel(view, at, QPoint(0, -120), Qt::ShiftModifier);
    QVERIFY(m->AblakPozicio() > pos);
    const int64_t after = m->AblakPozicio();
    Wheel(view, at, QPoint(120, 0), Qt::NoModifier);
    QVERIFY(m->AblakPozicio() < after);

    // A rubber band along the time axis: its span fills the view.
    const int y = m->XTengelyTop() + 5;
    const double t1 = m->PozToIdo(100), t2 = m->PozToIdo(300);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(300, y), view->mapToGlobal(QPointF(300, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, y));
    QVERIFY(m->XFelb() * (t2 - t1) <= m->CurveAreaWidth());
    QVERIFY(m->XFelb() * (t2 - t1) * 2.5 > 0.9 * m->CurveAreaWidth() * 0.9);
    QVERIFY(m->PozToIdo(0) <= t1 && m->PozToIdo(m->CurveAreaWidth()) >= t2);

    // Zoom to Markers: the span between them in view.
    m->MarkerIdoBeallit(true, 20);
    m->MarkerIdoBeallit(false, 40);
    form.Action(TCommandId::ZoomMarkersAction)->trigger();
    QVERIFY(m->PozToIdo(0) <= 20 && m->PozToIdo(m->CurveAreaWidth()) >= 40);
    QVERIFY(m->XFelb() * 20 > m->CurveAreaWidth() * 0.3);
  }

  void TheStatusLineReadsUnderTheMouse() {
    TMainForm form;
    RecordWindow* w = Show(form, Record("s.cfg", 2000, 0.2));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    QWidget* view = w->Curves()->viewport();
    const TZirGraph& strip = *m->ZirGraphs()[0];
    const QPoint at(333, strip.Top - m->VertPos() + strip.Height / 2);
    QTest::mouseMove(view, at);
    const double t = m->PozToIdo(at.x());
    const TZirCurve& c = *strip.ZirCurve(0);
    const TCurveValueAt v = c.ValueAtTime(t);
    QCOMPARE(v.Kind, TCurveValueAt::Valid);
    QCOMPARE(form.StatusValue()->text(),
             QString::fromStdString(c.Name() + " = " + ErtekSzoveg(v.Value) + " " + c.Units()));
    QVERIFY(form.StatusMouse()->text().contains(QString::fromStdString(SzamCsoportos(t))));
    // The markers with their labels.
    m->MarkerIdoBeallit(true, 12.5);
    m->MarkerIdoBeallit(false, 60);
    QTRY_VERIFY(form.StatusRight()->text().contains(QStringLiteral("60")));
    QVERIFY(form.StatusLeft()->text().contains(QString::fromStdString(SzamCsoportos(12.5))));
    QVERIFY(form.StatusSpan()->text().contains(QString::fromStdString(SzamCsoportos(47.5))));
  }

  void RightClickOnAStripOpensItsMenuAndScalesFitTheData() {
    TMainForm form;
    RecordWindow* w = Show(form, Record("r.cfg", 2000, 0.2));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    QWidget* view = w->Curves()->viewport();
    const TZirGraph& strip = *m->ZirGraphs()[1];
    int row = -2;
    bool shown = false;
    QTimer::singleShot(100, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      shown = menu && menu == form.Commands()->SelectPopup();
      row = m->NamePopupRow();
      if (menu) menu->close();
    });
    QTest::mouseClick(view, Qt::RightButton, {},
                      QPoint(200, strip.Top - m->VertPos() + strip.Height / 2));
    QVERIFY(shown);
    QCOMPARE(row, 1);
    QCOMPARE(m->NamePopupRow(), -1);

    // Fit Scale to Data: the strip's scale is its data range, not whole units.
    m->SetSelection(2, 2, 2);
    form.Action(TCommandId::FitScaleAction)->trigger();
    const TZirCurve& i1 = *m->ZirGraphs()[2]->ZirCurve(0);
    double lo, hi;
    QVERIFY(i1.ValidValueRange(0, i1.PointCount(), lo, hi));
    QCOMPARE(i1.MinValue(), lo);
    QCOMPARE(i1.MaxValue(), hi);
    QVERIFY(hi < 0.21 && hi > 0.19);  // the current's amplitude, 0.2 A

    // Ctrl+wheel over the name column: the selected strip taller, then lower again.
    const int height = m->ZirGraphs()[2]->Height;
    const int other = m->ZirGraphs()[1]->Height;
    Wheel(w->Names(), QPoint(20, 20), QPoint(0, 120), Qt::ControlModifier);
    QVERIFY(m->ZirGraphs()[2]->Height > height);
    QCOMPARE(m->ZirGraphs()[1]->Height, other);  // not selected
    Wheel(w->Names(), QPoint(20, 20), QPoint(0, -120), Qt::ControlModifier);
    QCOMPARE(m->ZirGraphs()[2]->Height, height);
  }

 private:
  tavlon::test::TempDir dir_;

  // A record of two voltages and a small current (amplitude `current`) and a trip signal.
  std::string Record(const std::string& name, double ms, double current) {
    gen::RecordPlan plan;
    const double rate = 1000;
    plan.segments = {{rate, static_cast<int64_t>(ms * rate / 1000)}};
    plan.firstSampleMs = -20;
    plan.analog.push_back({"U1", "A", "kV", [](double t) { return 60 * std::sin(t * 0.314); }});
    plan.analog.push_back({"U2", "B", "kV", [](double t) { return 60 * std::sin(t * 0.314 - 2); }});
    plan.analog.push_back(
        {"I1", "A", "A", [current](double t) { return current * std::sin(t * 0.314 - 0.5); }});
    plan.digital.push_back({"Trip", [](double t) { return t > 50; }, 0});
    const std::string path = dir_.File(name);
    gen::WriteRecord(plan, path);
    return path;
  }

  // A main window of 1200 x 800 px with the record in a maximized window.
  RecordWindow* Show(TMainForm& form, const std::string& path) {
    form.resize(1200, 800);
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, path);
    if (!w) return nullptr;
    if (QWidget* sub = w->parentWidget()) sub->showMaximized();
    QTest::qWait(50);
    return w;
  }

  static void Wheel(QWidget* view, QPoint at, QPoint delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), delta, Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
  }
};

int RunNavigationUiTest(int argc, char** argv) {
  NavigationUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "NavigationUiTest.moc"
