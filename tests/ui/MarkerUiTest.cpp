// The markers in the main window under the offscreen platform: dragging with the mouse (cursor,
// hint and read-out included), the commands and their shortcuts, the measuring-type selector,
// the position entry from the read-out field, and the boxes as the viewport paints them.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "curves/CurveText.h"
#include "recordwindow/RecordView.h"
#include "ui/CurveArea.h"
#include "ui/MainForm.h"
#include "ui/MarkerControls.h"
#include "ui/QtCanvas.h"
#include "ui/RecordWindow.h"

using namespace tavlon;
using namespace tavlon::ui;

class MarkerUiTest : public QObject {
  Q_OBJECT

 private:
  RecordWindow* OpenDemo(TMainForm& frame) {
    frame.resize(1200, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) return nullptr;
    RecordWindow* w = frame.OpenRecordFile(QStringLiteral(TAVLON_DEMO));
    if (!w) return nullptr;
    QSignalSpy done(w, &RecordWindow::LoadFinished);
    if (!w->IsReady() && !done.wait(20000)) return nullptr;
    return w;
  }

  // Answers the next input box with a text.
  static void AnswerInput(const QString& text) {
    QTimer::singleShot(50, [text] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      box->setTextValue(text);
      box->accept();
    });
  }

 private slots:
  void DragsAMarkerWithTheMouse() {
    TMainForm frame;
    RecordWindow* w = OpenDemo(frame);
    QVERIFY(w != nullptr);
    TMDIChild* m = w->Model();
    QVERIFY(frame.Action(TCommandId::BMarkerAction)->isEnabled());
    frame.Action(TCommandId::BMarkerAction)->trigger();
    QVERIFY(m->BalMarker() != nullptr);
    QCOMPARE(m->BalMarker()->Pozicio(), int64_t{100});
    QVERIFY(frame.Action(TCommandId::BMarkerAction)->isChecked());

    QWidget* viewport = w->Curves()->viewport();
    const int y = 50;
    QTest::mouseMove(viewport, QPoint(700, y));  // past the record's end: no curve there
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(viewport, QPoint(103, y));
    QCOMPARE(viewport->cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(viewport->toolTip(), frame.MPoz());

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(103, y));
    QTest::mouseMove(viewport, QPoint(203, y));
    QTest::mouseMove(viewport, QPoint(263, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(263, y));
    QCOMPARE(m->BalMarker()->Pozicio(), int64_t{260});
    QCOMPARE(m->BalMarker()->PozicioIdo(), m->PozToIdo(260));
    QVERIFY(!m->MarkerDragged());
    QCOMPARE(frame.MPoz(),
             QString::fromStdString(SzamCsoportos(m->BalMarker()->PozicioIdo()) + "ms"));
    // The box of the first strip follows its marker.
    const TValueLabel& box = *m->BalMarker()->Box(0, 0);
    QVERIFY(box.Visible);
    QCOMPARE(box.Left, 260 - box.Width - 2);
    // Dragged past the view's end, the marker stops 10 px inside it, or at the last sample
    // when the data end before.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(260, y));
    QTest::mouseMove(viewport, QPoint(viewport->width() + 50, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() + 50, y));
    QCOMPARE(m->BalMarker()->Pozicio(),
             std::min(int64_t{viewport->width() - 10}, m->DataEndPixel()));
  }

  void CommandsSelectorsAndPositionEntry() {
    TMainForm frame;
    RecordWindow* w = OpenDemo(frame);
    QVERIFY(w != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    TMDIChild* m = w->Model();
    MarkerControls* controls = frame.Markers();
    QVERIFY(!frame.Action(TCommandId::BMPozAction)->isEnabled());

    QTest::keyClick(&frame, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_J, Qt::ControlModifier);
    QVERIFY(m->BalMarker() && m->JobbMarker());
    QCOMPARE(m->JobbMarker()->Pozicio(), int64_t{200});
    QCOMPARE(frame.MKul(), QStringLiteral("0\u00B0"));  // 100 ms: five whole periods
    QTest::keyClick(&frame, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(m->IdoTartInMs());
    QCOMPARE(frame.MKul(), QStringLiteral("100ms"));
    // The demo record has a sample every 0.5 ms.
    const double t = m->BalMarker()->PozicioIdo();
    QTest::keyClick(&frame, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m->BalMarker()->PozicioIdo(), t + 0.5);

    QComboBox* cmb = controls->MeresCmb();
    QVERIFY(cmb->isEnabled());
    QCOMPARE(cmb->count(), 13);
    QCOMPARE(cmb->itemText(0), QStringLiteral("Curve Value"));
    cmb->setCurrentIndex(mtRMS);
    emit cmb->activated(mtRMS);
    QCOMPARE(m->GetMertip(0), mtRMS);
    QCOMPARE(m->BalMarker()->GetColor(0, 0), kMeasurementColor);
    QCOMPARE(m->JobbMarker()->GetText(0, 0), m->BalMarker()->GetText(0, 0));
    QVERIFY(!controls->MeresCmb2()->isEnabled());
    frame.Action(TCommandId::TwoValueAction)->trigger();
    QVERIFY(controls->MeresCmb2()->isEnabled());
    QVERIFY(m->KetMeres());

    // A right click on the position field asks for the left marker's time.
    AnswerInput(QStringLiteral("12.504"));
    QTest::mousePress(controls->MPozTxt(), Qt::RightButton);
    QCOMPARE(m->BalMarker()->PozicioIdo(), 12.5);
    QCOMPARE(frame.MPoz(), QStringLiteral("12.5ms"));
    // A refused text: the error box, centred on the main window, and nothing moves.
    test::MessageCatcher catcher;
    AnswerInput(QStringLiteral("abc"));
    frame.Action(TCommandId::BMPozAction)->trigger();
    QTRY_COMPARE(catcher.Boxes.size(), size_t{1});
    QCOMPARE(catcher.Boxes[0].Text, QStringLiteral("'abc' is not a valid floating point value"));
    QCOMPARE(catcher.Boxes[0].Parent, static_cast<QWidget*>(&frame));
    QCOMPARE(m->BalMarker()->PozicioIdo(), 12.5);

    frame.Action(TCommandId::BMarkerAction)->trigger();
    QVERIFY(m->BalMarker() == nullptr);
    QVERIFY(frame.MPoz().isEmpty());
    QVERIFY(!frame.Action(TCommandId::BMarkerAction)->isChecked());
  }

  void TheViewportPaintsBoxesAndLines() {
    TMainForm frame;
    RecordWindow* w = OpenDemo(frame);
    QVERIFY(w != nullptr);
    TMDIChild* m = w->Model();
    m->SetMertip(0, mtRMS);
    m->MarkerIdoBeallit(true, 20);
    QImage image(m->CurveAreaWidth(), m->CurveAreaHeight(), QImage::Format_RGB32);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    PaintRecordView(canvas, *m, TRecordViewOptions());
    painter.end();
    const int x = static_cast<int>(m->BalMarker()->Pozicio());
    QCOMPARE(image.pixelColor(x, 5), QColor(Qt::black));
    const TValueLabel& box = *m->BalMarker()->Box(0, 0);
    // Inside the box, right of its text: the measurement colour.
    const QPoint inside(static_cast<int>(box.Left + box.Width - 2), box.Top + box.Height / 2);
    QCOMPARE(image.pixelColor(inside), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(static_cast<int>(box.Left), box.Top), QColor(Qt::black));
  }
};

TAVLON_UI_TEST_MAIN(MarkerUiTest)
#include "MarkerUiTest.moc"
