// Curve editing in the main window under the offscreen platform: the drop menu within a window
// and between windows, cut and paste between records of other rates, the "edited" question
// once per original record, undo and redo, Sort/Hide and Select Second Curve, and two-curve
// values once a second curve is chosen.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoGroup>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/ZirGraph.h"
#include "ui/MainForm.h"
#include "ui/RecordWindow.h"
#include "ui/SorrendDialogs.h"

using namespace tavlon;
using namespace tavlon::ui;

namespace {

// Answers what comes up modally: the question boxes with OK (counted), a popup menu with
// the entry of the given text.
class Answerer : public QObject {
 public:
  Answerer() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions())
          if (a->text() == MenuChoice) {
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
          }
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      Texts.push_back(box->text());
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (ok)
        ok->click();
      else
        box->accept();
    });
    timer_.start(20);
  }
  QString MenuChoice;
  QStringList Texts;

 private:
  QTimer timer_;
};

std::vector<std::string> Strips(const TMDIChild& w) {
  std::vector<std::string> out;
  for (const auto& g : w.ZirGraphs()) {
    std::string s;
    for (int i = 0; i < g->CurveCount(); ++i) s += (i ? "+" : "") + g->ZirCurve(i)->Name();
    out.push_back(s);
  }
  return out;
}

using V = std::vector<std::string>;

}  // namespace

class EditingUiTest : public QObject {
  Q_OBJECT

 private:
  tavlon::test::TempDir dir_;

  // A record of three analog channels U1, U2, I1 and a digital one at `rate` Hz.
  std::string Record(const std::string& name, double rate) {
    gen::RecordPlan plan;
    plan.segments = {{rate, static_cast<int64_t>(rate / 5)}};  // 200 ms
    plan.firstSampleMs = -20;
    plan.analog.push_back({"U1", "A", "kV", [](double t) { return 60 * std::sin(t * 0.314); }});
    plan.analog.push_back({"U2", "B", "kV", [](double t) { return 60 * std::sin(t * 0.314 - 2); }});
    plan.analog.push_back({"I1", "A", "A", [](double t) { return 5 * std::sin(t * 0.314 - 0.5); }});
    plan.digital.push_back({"Trip", [](double t) { return t > 50; }, 0});
    const std::string path = dir_.File(name);
    gen::WriteRecord(plan, path);
    return path;
  }

  static RecordWindow* Open(TMainForm& form, const std::string& path) {
    return tavlon::test::OpenRecord(form, path);
  }

 private slots:
  void DropMenuWithinAndBetweenWindowsWithUndo() {
    TMainForm form;
    form.show();
    RecordWindow* a = Open(form, Record("a.cfg", 1000));
    RecordWindow* b = Open(form, Record("b.cfg", 4000));
    QVERIFY(a && b);
    TMDIChild* ma = a->Model();
    TMDIChild* mb = b->Model();
    const V start = Strips(*ma);
    Answerer answer;

    // Within a window: U2 combined into U1's strip, no question.
    answer.MenuChoice = QStringLiteral("Combine Curves");
    form.CurveDropped(a, ma->ZirGraphs()[0].get(), QPoint(100, 100), a, ma->ZirGraphs()[1].get(),
                      0);
    QCOMPARE(Strips(*ma), (V{"U1+U2", "I1", "Trip"}));
    QVERIFY(answer.Texts.isEmpty());
    QCOMPARE(ma->FileTipSzerk(), uint8_t{0});
    // Onto its own strip: said so.
    form.CurveDropped(a, ma->ZirGraphs()[0].get(), QPoint(100, 100), a, ma->ZirGraphs()[0].get(),
                      1);
    QTRY_COMPARE(answer.Texts.size(), 1);
    QCOMPARE(answer.Texts.back(), QStringLiteral("Source is identical with destination."));

    // Into the other window (another rate): asked once, both edited, its own times kept.
    answer.MenuChoice = QStringLiteral("Move Here");
    form.CurveDropped(b, mb->ZirGraphs()[1].get(), QPoint(100, 100), a, ma->ZirGraphs()[1].get(),
                      0);
    QCOMPARE(answer.Texts.size(), 2);
    QCOMPARE(answer.Texts.back(),
             QStringLiteral("The record will be marked as \"edited\". Continue?"));
    QCOMPARE(Strips(*ma), (V{"U1+U2", "Trip"}));
    QCOMPARE(Strips(*mb), (V{"U1", "I1", "U2", "I1", "Trip"}));
    const TZirCurve& moved = *mb->ZirGraphs()[1]->ZirCurve(0);
    QCOMPARE(moved.X(1) - moved.X(0), 1.0);  // 1 kHz in the 4 kHz record
    QCOMPARE(mb->ZirGraphs()[2]->ZirCurve(0)->X(1) - mb->ZirGraphs()[2]->ZirCurve(0)->X(0), 0.25);
    QCOMPARE(ma->FileTipSzerk(), uint8_t{1});
    QCOMPARE(mb->FileTipSzerk(), uint8_t{1});

    // Undo in the target puts both windows back, redo does it again.
    form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    form.ActionListUpdate();
    QVERIFY(form.UndoGroup()->canUndo());
    form.UndoGroup()->undo();
    QCOMPARE(Strips(*ma), (V{"U1+U2", "I1", "Trip"}));
    QCOMPARE(Strips(*mb), (V{"U1", "U2", "I1", "Trip"}));
    QCOMPARE(mb->FileTipSzerk(), uint8_t{0});
    form.UndoGroup()->redo();
    QCOMPARE(Strips(*mb), (V{"U1", "I1", "U2", "I1", "Trip"}));
    form.UndoGroup()->undo();
    // And the combine in the first window, undone there.
    form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    form.ActionListUpdate();
    QVERIFY(!form.UndoGroup()->canUndo());  // its history ended when a curve left it
    QCOMPARE(Strips(*ma), (V{"U1+U2", "I1", "Trip"}));
    QVERIFY(start != Strips(*ma));
  }

  void CutPasteBetweenRatesAndUndo() {
    TMainForm form;
    form.show();
    RecordWindow* a = Open(form, Record("c.cfg", 1000));
    RecordWindow* b = Open(form, Record("d.cfg", 2500));
    QVERIFY(a && b);
    TMDIChild* ma = a->Model();
    TMDIChild* mb = b->Model();
    Answerer answer;
    auto activate = [&form](RecordWindow* w) {
      form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
      form.ActionListUpdate();
    };
    activate(a);
    ma->SetSelection(0, 1, 0);
    const V before = Strips(*ma);
    const int selTop = ma->FirstSel();
    form.Action(TCommandId::EditCut1)->trigger();
    QCOMPARE(answer.Texts.size(), 1);
    QCOMPARE(Strips(*ma), (V{"I1", "Trip"}));
    QVERIFY(form.Action(TCommandId::EditPaste1)->isEnabled());
    QVERIFY(!form.Action(TCommandId::FakePasteSpecialAction)->isEnabled());  // after a cut

    activate(b);
    mb->SetSelection(2, 2, 2);
    form.Action(TCommandId::EditPaste1)->trigger();
    QCOMPARE(answer.Texts.size(), 2);  // the other record is asked too, once
    QCOMPARE(Strips(*mb), (V{"U1", "U2", "U1", "U2", "I1", "Trip"}));
    const TZirCurve& pasted = *mb->ZirGraphs()[2]->ZirCurve(0);
    const TZirCurve& own = *mb->ZirGraphs()[0]->ZirCurve(0);
    QCOMPARE(pasted.X(1) - pasted.X(0), 1.0);
    QCOMPARE(own.X(1) - own.X(0), 0.4);
    QCOMPARE(static_cast<int>(pasted.JelID()), 5);
    mb->SetSelection(0, 0, 0);
    form.Action(TCommandId::EditDelete1)->trigger();
    QCOMPARE(answer.Texts.size(), 2);  // edited already: not asked again

    // Undo the cut in the first window: curves, strips and selection as they were.
    activate(a);
    form.UndoGroup()->undo();
    QCOMPARE(Strips(*ma), before);
    QCOMPARE(ma->FirstSel(), selTop);
    QCOMPARE(ma->LastSel(), 1);
    QCOMPARE(ma->FileTipSzerk(), uint8_t{0});
    QCOMPARE(ma->ZirCurves().Items(0).PointCount(), 200);
  }

  void SortHideAndTheSecondCurve() {
    TMainForm form;
    form.show();
    RecordWindow* a = Open(form, Record("e.cfg", 1000));
    QVERIFY(a);
    TMDIChild* m = a->Model();
    m->SetSelection(1, 1, 1);
    // Sort/Hide: U2 to the top and hidden.
    QTimer::singleShot(0, [&form] {
      SorrendDialog* d = form.SortDialog();
      d->UpButton()->click();
      d->HideButton()->click();
      d->accept();
    });
    form.Action(TCommandId::SorrAction)->trigger();
    QCOMPARE(Strips(*m), (V{"U2", "U1", "I1", "Trip"}));
    QVERIFY(!m->ZirGraphs()[0]->Lathato());
    QCOMPARE(m->AktSelected(), 1);  // the hidden strip's selection went to the first visible
    form.UndoGroup()->undo();
    QCOMPARE(Strips(*m), (V{"U1", "U2", "I1", "Trip"}));
    QVERIFY(m->ZirGraphs()[1]->Lathato());

    // The two-curve values show a number once a second curve is chosen.
    m->SetSelection(0, 0, 0);
    m->SetMertip(0, mtP);
    m->BalMarkerCreate(true, 150);
    m->JobbMarkerCreate(true, 250);
    m->MarkersUpdate();
    QCOMPARE(QString::fromStdString(m->BalMarker()->Box(0, 0)->Text).trimmed(),
             QStringLiteral("-"));
    QTimer::singleShot(0, [&form] {
      SelSecondDialog* d = form.SecondCurveDialog();
      d->Graphs()->setCurrentIndex(2);  // I1
      QVERIFY(d->OkButton()->isEnabled());
      d->accept();
    });
    form.Action(TCommandId::SelSecondCurveAction)->trigger();
    QCOMPARE(m->Kiv2Ix(), 2);
    const QString p = QString::fromStdString(m->BalMarker()->Box(0, 0)->Text);
    QVERIFY2(p.trimmed() != QStringLiteral("-") && p.trimmed() != QString(), qPrintable(p));
  }
};

int RunEditingUiTest(int argc, char** argv) {
  EditingUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "EditingUiTest.moc"
