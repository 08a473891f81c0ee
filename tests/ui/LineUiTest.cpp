// Fault location in the main window under the offscreen platform: the Line Parameters dialog
// (its values, its checks, undo, the side file, the per-user store of a station's recorder),
// the analysis panel's distances on generated records against the network solution and against
// what tavlon-cli locate prints, the reversed current direction, and the other line end: chosen,
// aligned by inception when the clocks disagree, located, and its curves placed on this
// record's time base.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUndoGroup>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "app/CliCommands.h"
#include "common/PdfTools.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/MDIChild.h"
#include "session/LineSetup.h"
#include "shell/Commands.h"
#include "support/FileNames.h"
#include "ui/AnalysisPanel.h"
#include "ui/LineDialog.h"
#include "ui/MainForm.h"
#include "ui/RecordWindow.h"
#include "ui/RxWindow.h"

using namespace tavlon;
using namespace tavlon::ui;
using tavlon::test::Have;
using tavlon::test::MessageCatcher;
using tavlon::test::OpenRecord;
using tavlon::test::PdfText;
using tavlon::test::TempDir;
using tavlon::test::WhenModal;

namespace {

// Answers every question box with OK ("the record will be marked as edited") while it lives.
class Agreeing : public QObject {
 public:
  Agreeing() {
    QObject::connect(&timer_, &QTimer::timeout, this, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
      else
        box->accept();
    });
    timer_.start(20);
  }

 private:
  QTimer timer_;
};

AnalysisPanel* Panel(TMainForm& form) {
  return form.findChild<AnalysisPanel*>(QStringLiteral("AnalysisPanel"));
}

// The panel shown for the active window.
AnalysisPanel* ShowPanel(TMainForm& form) {
  QAction* a = form.Action(TCommandId::FaultAnalysisAction);
  if (a->isChecked()) a->trigger();
  a->trigger();
  return Panel(form);
}

std::string LineText(const gen::FaultCase& c) {
  std::ostringstream s;
  s.precision(17);
  s << c.line.z1PerKm.real() << ',' << c.line.z1PerKm.imag() << ',' << c.line.z0PerKm.real() << ','
    << c.line.z0PerKm.imag() << ',' << c.line.lengthKm;
  return s.str();
}

// The generator's line as the window keeps it.
std::string LineJson(const gen::FaultCase& c) {
  LineSetup setup;
  if (!analysis::ParseLine(LineText(c), setup.line).empty()) return {};
  return LineSetupText(setup);
}

// What tavlon-cli locate prints for the record (and the other end's), as JSON.
nlohmann::json Locate(const std::vector<std::string>& args) {
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  std::ostringstream out, err;
  if (cli::RunLocate(static_cast<int>(argv.size()), argv.data(), out, err) != 0) return {};
  return nlohmann::json::parse(out.str(), nullptr, false);
}

// The panel's distance and what the command line printed (rounded to metres) agree.
bool SameKm(double panel, const nlohmann::json& printed) {
  if (printed.is_null()) return !std::isfinite(panel);
  return std::abs(panel - printed.get<double>()) <= 0.0006;
}

const TZirCurve* CurveNamed(const TMDIChild& m, const std::string& name) {
  for (int i = 0; i < m.ZirCurves().Count(); ++i)
    if (m.ZirCurves().Items(i).Name() == name) return &m.ZirCurves().Items(i);
  return nullptr;
}

}  // namespace

class LineUiTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QSettings().clear(); }

  // The dialog's values become the record's line: refused while one is wrong, undone and
  // redone, saved in the side file and read back, and found again by the next record of the
  // same station and recorder (not by another recorder's).
  void LineParametersRoundTrip() {
    TempDir dir;
    gen::FaultCase c;
    for (const char* name : {"a.cfg", "b.cfg"})
      QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, dir.File(name), gen::LineEnd::S)),
               QString());
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, dir.File("r.cfg"), gen::LineEnd::R)),
             QString());
    LineSetup want;
    want.line.name = "Alpha 1";
    want.line.r1 = 0.05;
    want.line.x1 = 0.5;
    want.line.r0 = 0.15;
    want.line.x0 = 1.6;
    want.line.length = 62.1;
    want.line.unit = analysis::LengthUnit::Mile;
    want.line.secondary = true;
    want.localSource = analysis::SourceImpedance{{0.4, 6}, {0.3, 4}};
    want.remoteSource = analysis::SourceImpedance{{1.5, 12}, {2, 14}};

    TMainForm form;
    form.show();
    MessageCatcher catcher;
    RecordWindow* w = OpenRecord(form, dir.File("a.cfg"));
    QVERIFY(w);
    TMDIChild* m = w->Model();
    QVERIFY(m->LineJson().empty());
    QVERIFY(form.Action(TCommandId::LineParametersAction)->isEnabled());
    QString transformers;
    bool stayed = false;
    WhenModal<LineDialog>([&](LineDialog* d) {
      if (auto* t = d->findChild<QLabel*>(QStringLiteral("Transformers"))) transformers = t->text();
      d->Field("Name")->setText(QStringLiteral("Alpha 1"));
      d->Field("Length")->setText(QStringLiteral("62.1"));
      d->LengthUnit()->setCurrentIndex(1);
      d->Side()->setCurrentIndex(1);
      const char* values[] = {"0.05", "-0.5", "0.15", "1.6"};
      const char* names[] = {"R1", "X1", "R0", "X0"};
      for (int k = 0; k < 4; ++k) d->Field(names[k])->setText(QString::fromLatin1(values[k]));
      d->Sources()->setChecked(true);
      const char* local[] = {"0.4", "6", "0.3", "4"};
      const char* remote[] = {"1.5", "12", "2", "14"};
      for (int k = 0; k < 4; ++k) {
        d->Field((std::string("Local") + names[k]).c_str())->setText(QString::fromLatin1(local[k]));
        d->Field((std::string("Remote") + names[k]).c_str())
            ->setText(QString::fromLatin1(remote[k]));
      }
      d->Reverse()->setChecked(true);
      // A negative reactance is refused with the value named; the dialog stays.
      d->accept();
      stayed = d->isVisible() && d->focusWidget() == d->Field("X1");
      d->Field("X1")->setText(QStringLiteral("0.5"));
      d->Field("RemoteX0")->setText(QStringLiteral("x"));
      d->accept();
      stayed = stayed && d->isVisible() && d->focusWidget() == d->Field("RemoteX0");
      d->Field("RemoteX0")->setText(QStringLiteral("14"));
      d->accept();
    });
    form.Action(TCommandId::LineParametersAction)->trigger();
    QVERIFY(stayed);
    QCOMPARE(catcher.Boxes.size(), size_t{2});
    QVERIFY2(catcher.Boxes[0].Text.contains(QStringLiteral("X1 must be positive")),
             qPrintable(catcher.Boxes[0].Text));
    QVERIFY2(catcher.Boxes[1].Text.contains(QStringLiteral("X0 is not a number")),
             qPrintable(catcher.Boxes[1].Text));
    // The generator's transformers: 110 kV / 100 V and 1000 A / 1 A.
    QVERIFY2(transformers.contains(QStringLiteral("0.909")), qPrintable(transformers));
    LineSetup got;
    QCOMPARE(QString::fromStdString(ReadLineSetup(m->LineJson(), got)), QString());
    QVERIFY(got == want);
    QVERIFY(m->ReverseCurrent());
    const std::string kept = m->LineJson();

    // Undo and redo, as any edit of the record; the window has unsaved changes.
    QVERIFY(w->HasUnsavedChanges());
    form.UndoGroup()->undo();
    QVERIFY(m->LineJson().empty());
    QVERIFY(!m->ReverseCurrent());
    form.UndoGroup()->redo();
    QCOMPARE(m->LineJson(), kept);
    QVERIFY(m->ReverseCurrent());

    // The dialog opens with the record's values.
    bool shown = false;
    WhenModal<LineDialog>([&](LineDialog* d) {
      shown = d->Field("Name")->text() == QStringLiteral("Alpha 1") &&
              d->Field("X0")->text() == NumberText(1.6) && d->LengthUnit()->currentIndex() == 1 &&
              d->Side()->currentIndex() == 1 && d->Sources()->isChecked() &&
              d->Field("RemoteR1")->text() == NumberText(1.5) && d->Reverse()->isChecked();
      d->reject();
    });
    form.Action(TCommandId::LineParametersAction)->trigger();
    QVERIFY(shown);

    // Saved with the record, read back when it opens again.
    form.Action(TCommandId::FileSave1)->trigger();
    std::ifstream inf(ChangeFileExt(dir.File("a.cfg"), ".inf"));
    const std::string side((std::istreambuf_iterator<char>(inf)), std::istreambuf_iterator<char>());
    QVERIFY2(side.find("[KX Line]") != std::string::npos, side.c_str());
    QVERIFY(form.MdiArea()->subWindowList().front()->close());
    QTRY_COMPARE(form.MdiArea()->subWindowList().size(), 0);
    {
      RecordWindow* again = OpenRecord(form, dir.File("a.cfg"));
      QVERIFY(again);
      QCOMPARE(again->Model()->LineJson(), kept);
      QVERIFY(again->Model()->ReverseCurrent());
    }
    // The next record of the station's recorder takes the line; the far end's recorder does
    // not.
    RecordWindow* b = OpenRecord(form, dir.File("b.cfg"));
    QVERIFY(b);
    QCOMPARE(b->Model()->LineJson(), kept);
    QVERIFY(b->Model()->ReverseCurrent());
    RecordWindow* r = OpenRecord(form, dir.File("r.cfg"));
    QVERIFY(r);
    QVERIFY(r->Model()->LineJson().empty());
    QVERIFY(!r->Model()->ReverseCurrent());

    // "No Line Data" takes the line away, from the record and from the station's store.
    form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    WhenModal<LineDialog>([](LineDialog* d) {
      d->Reverse()->setChecked(false);
      d->findChild<QPushButton*>(QStringLiteral("NoLineData"))->click();
    });
    form.Action(TCommandId::LineParametersAction)->trigger();
    QVERIFY(b->Model()->LineJson().empty());
    QVERIFY(!b->Model()->ReverseCurrent());
    const std::filesystem::path copy = dir.File("c.cfg");
    std::filesystem::copy_file(dir.File("b.cfg"), copy);
    std::filesystem::copy_file(ChangeFileExt(dir.File("b.cfg"), ".dat"), dir.File("c.dat"));
    RecordWindow* c2 = OpenRecord(form, copy.string());
    QVERIFY(c2);
    QVERIFY(c2->Model()->LineJson().empty());
  }

  // The R-X diagram beside the window follows the line the dialog gives, and its undo.
  void RxDiagramFollowsTheLine() {
    TempDir dir;
    gen::FaultCase c;
    const std::string cfg = dir.File("a.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S)), QString());
    TMainForm form;
    form.show();
    RecordWindow* w = OpenRecord(form, cfg);
    QVERIFY(w);
    RxWindow* rx = form.ShowRxDiagram(w);
    QVERIFY(rx && rx->isVisible());
    QVERIFY(!rx->Diagram().hasLine);
    WhenModal<LineDialog>([](LineDialog* d) {
      d->Field("Name")->setText(QStringLiteral("Gamma"));
      d->Field("Length")->setText(QStringLiteral("100"));
      const char* names[] = {"R1", "X1", "R0", "X0"};
      const char* values[] = {"0.03", "0.3", "0.1", "1"};
      for (int k = 0; k < 4; ++k) d->Field(names[k])->setText(QString::fromLatin1(values[k]));
      d->accept();
    });
    form.Action(TCommandId::LineParametersAction)->trigger();
    QVERIFY(rx->Diagram().hasLine);
    QCOMPARE(QString::fromStdString(rx->Diagram().lineName), QStringLiteral("Gamma"));
    form.UndoGroup()->undo();
    QVERIFY(!rx->Diagram().hasLine);
  }

  // The panel locates the generated fault where the network put it, with the numbers
  // tavlon-cli locate prints; reversed current transformers need the reversed direction; a
  // line that cannot be read and a record without currents give notes and no distance.
  void PanelLocatesAsTheCommandLineDoes() {
    TempDir dir;
    gen::FaultCase c;
    c.type = gen::FaultType::BG;
    c.distance = 0.3;
    c.inceptionMs = 20;
    const std::string cfg = dir.File("bg.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S)), QString());
    const double want = gen::Expected(c, gen::LineEnd::S).distanceKm;
    // The same record from transformers that point into the bus.
    gen::RecordPlan plan = gen::FaultRecordPlan(c, gen::LineEnd::S);
    for (size_t k = 3; k < 7; ++k)
      plan.analog[k].signal = [f = plan.analog[k].signal](double t) { return -f(t); };
    const std::string reversed = dir.File("reversed.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteRecord(plan, reversed)), QString());

    TMainForm form;
    form.show();
    RecordWindow* w = OpenRecord(form, cfg);
    QVERIFY(w);
    w->Model()->SetLineJson(LineJson(c));
    AnalysisPanel* panel = ShowPanel(form);
    QVERIFY(panel && panel->isVisible());
    const analysis::LocationResult* shown = panel->ShownLocation();
    QVERIFY(shown);
    QCOMPARE(shown->events.size(), size_t{1});
    const analysis::EventLocation e = shown->events[0];
    QVERIFY2(std::abs(e.distanceKm - want) <= 1.0, qPrintable(QString::number(e.distanceKm)));
    QCOMPARE(QString::fromStdString(e.loop), QStringLiteral("BG"));
    const nlohmann::json printed = Locate({cfg, "--line", LineText(c)});
    QVERIFY(printed.is_object());
    const nlohmann::json& p = printed["events"][0];
    QVERIFY(SameKm(e.distanceKm, p["distance_km"]));
    QVERIFY(SameKm(e.methods.reactance, p["methods"]["reactance"]));
    QVERIFY(SameKm(e.methods.takagi, p["methods"]["takagi"]));
    QVERIFY(SameKm(e.methods.modifiedTakagi, p["methods"]["modified_takagi"]));
    QVERIFY(SameKm(e.spreadKm, p["spread_km"]));
    QVERIFY(std::abs(e.fromMs - p["window_ms"][0].get<double>()) < 1e-3);
    QVERIFY(std::abs(e.toMs - p["window_ms"][1].get<double>()) < 1e-3);
    // Shown in both tables: the distance beside the event, the methods and window in detail.
    QCOMPARE(panel->Table()->item(0, 1)->text(), QLocale().toString(e.distanceKm, 'f', 2));
    QCOMPARE(panel->LocationTable()->rowCount(), 1);
    QCOMPARE(panel->LocationTable()->item(0, 6)->text(),
             QLocale().toString(e.methods.reactance, 'f', 2));
    QVERIFY(panel->LocationTable()->item(0, 12)->text().startsWith(
        QLocale().toString(e.fromMs, 'f', 1)));
    QVERIFY(panel->LineSummary()->text().contains(QStringLiteral("100.00 km")));
    // A click on the location puts the markers on the window it was measured over.
    emit panel->LocationTable()->cellClicked(0, 3);
    QVERIFY(w->Model()->BalMarker() && w->Model()->JobbMarker());
    QVERIFY(std::abs(w->Model()->BalMarker()->PozicioIdo() - e.fromMs) <= 0.5);
    QVERIFY(std::abs(w->Model()->JobbMarker()->PozicioIdo() - e.toMs) <= 0.5);

    // Line data that cannot be read: said, and no distance.
    w->Model()->SetLineJson(R"({"r1":0.03,"x1":0.3})");
    panel->ShowFor(w);
    QVERIFY(!panel->ShownLocation());
    QVERIFY2(panel->LineSummary()->text().contains(QStringLiteral("cannot be used")),
             qPrintable(panel->LineSummary()->text()));
    QCOMPARE(panel->Table()->item(0, 1)->text(), QStringLiteral("-"));
    // Voltages only: no event to locate, said in the notes.
    w->Model()->SetLineJson(LineJson(c));
    w->Model()->SetRoles("VA=1,VB=2,VC=3");
    panel->ShowFor(w);
    QVERIFY(panel->ShownLocation());
    QVERIFY(panel->ShownLocation()->events.empty());
    QVERIFY2(panel->Notes()->text().contains(QStringLiteral("no fault events to locate")),
             qPrintable(panel->Notes()->text()));

    // Transformers into the bus: only the reversed direction finds the fault.
    RecordWindow* r = OpenRecord(form, reversed);
    QVERIFY(r);
    r->Model()->SetLineJson(LineJson(c));
    panel->ShowFor(r);
    QVERIFY(panel->ShownLocation() && panel->ShownLocation()->events.size() == 1);
    const double wrong = panel->ShownLocation()->events[0].distanceKm;
    QVERIFY2(!(std::abs(wrong - want) <= 1.0), qPrintable(QString::number(wrong)));
    r->Model()->SetReverseCurrent(true);
    panel->ShowFor(r);
    QVERIFY(panel->ShownLocation() && panel->ShownLocation()->events.size() == 1);
    const double right = panel->ShownLocation()->events[0].distanceKm;
    QVERIFY2(std::abs(right - want) <= 1.0, qPrintable(QString::number(right)));
    QVERIFY(panel->LineSummary()->text().contains(QStringLiteral("currents reversed")));
    const nlohmann::json back = Locate({reversed, "--line", LineText(c), "--reverse-current"});
    QVERIFY(SameKm(right, back["events"][0]["distance_km"]));
  }

  // The other end's record, whose clock runs 3 ms ahead: chosen in the panel, aligned by the
  // inception seen at both ends, located double-ended as tavlon-cli locate locates it; its
  // curves shown in this window at the instants they were recorded (the network's waveform at
  // the far end), undone as an edit; and the window's fault report locates with it.
  void OtherEndWithAClockOffset() {
    TempDir dir;
    gen::FaultCase c;
    c.type = gen::FaultType::CA;
    c.distance = 0.7;
    c.faultResistance = 5;
    c.inceptionMs = 20;
    c.clockOffsetMs = 3;
    const std::string s = dir.File("s.cfg"), r = dir.File("r.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, s, gen::LineEnd::S)), QString());
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, r, gen::LineEnd::R)), QString());
    const double want = gen::Expected(c, gen::LineEnd::S).distanceKm;
    const double sampleMs = 1000.0 / c.sampleRate;

    TMainForm form;
    form.show();
    RecordWindow* w = OpenRecord(form, s);
    QVERIFY(w);
    TMDIChild* m = w->Model();
    m->SetLineJson(LineJson(c));
    AnalysisPanel* panel = ShowPanel(form);
    QVERIFY(!panel->OtherCurvesButton()->isEnabled());
    WhenModal<QFileDialog>([&](QFileDialog* d) {
      d->selectFile(QString::fromStdString(r));
      QMetaObject::invokeMethod(d, "accept");
    });
    panel->findChild<QPushButton*>(QStringLiteral("OtherLineEndButton"))->click();
    QTRY_VERIFY(panel->OtherEndOf(m) != nullptr);
    const analysis::LocationResult* shown = panel->ShownLocation();
    QVERIFY(shown && shown->events.size() == 1);
    const analysis::EventLocation e = shown->events[0];
    QCOMPARE(QString::fromStdString(e.selected), QStringLiteral("double_ended"));
    QVERIFY2(std::abs(e.methods.doubleEnded - want) <= 0.5,
             qPrintable(QString::number(e.methods.doubleEnded)));
    QCOMPARE(QString::fromStdString(e.alignment), QStringLiteral("inception"));
    QVERIFY2(std::abs(e.alignmentOffsetMs - c.clockOffsetMs) <= sampleMs,
             qPrintable(QString::number(e.alignmentOffsetMs)));
    QVERIFY(panel->OtherEndSummary()->isVisible());
    QVERIFY2(panel->OtherEndSummary()->text().contains(QStringLiteral("r.cfg")),
             qPrintable(panel->OtherEndSummary()->text()));
    QCOMPARE(panel->Tabs()->currentIndex(), 1);
    const nlohmann::json printed = Locate({s, "--line", LineText(c), "--other-end", r});
    const nlohmann::json& p = printed["events"][0];
    QVERIFY(SameKm(e.methods.doubleEnded, p["methods"]["double_ended"]));
    QVERIFY(SameKm(e.methods.unsynchronised, p["methods"]["unsynchronised"]));
    QVERIFY(std::abs(e.alignmentOffsetMs - p["alignment_offset_ms"].get<double>()) < 1e-3);

    // The far end's curves here, where the network had them at each instant.
    QVERIFY(panel->OtherCurvesButton()->isEnabled());
    const int before = m->ZirCurves().Count();
    {
      Agreeing agree;
      panel->OtherCurvesButton()->click();
    }
    QCOMPARE(m->ZirCurves().Count(), 2 * before);
    const TZirCurve* ic = CurveNamed(*m, "IC (Recorder R)");
    QVERIFY(ic);
    const gen::EndWaveforms far(c, gen::LineEnd::R);
    const double peak = std::sqrt(2.0) * std::abs(far.Fault().current[2]);
    int compared = 0;
    for (int i = 0; i < ic->PointCount(); ++i) {
      const double t = ic->X(i);
      if (t < c.inceptionMs + 5 || t > c.inceptionMs + 40) continue;
      // One sample's worth of the sine: what an alignment to the sample leaves.
      QVERIFY2(
          std::abs(ic->Y(i) - far.Current(2, t)) <= 0.08 * peak,
          qPrintable(
              QStringLiteral("%1 ms: %2 against %3").arg(t).arg(ic->Y(i)).arg(far.Current(2, t))));
      ++compared;
    }
    QVERIFY(compared > 100);
    // This end's analysis keeps this end's channels.
    panel->ShowFor(w);
    QVERIFY(panel->ShownLocation() && panel->ShownLocation()->events.size() == 1);
    QVERIFY(std::abs(panel->ShownLocation()->events[0].methods.doubleEnded -
                     e.methods.doubleEnded) < 1e-6);
    form.UndoGroup()->undo();
    QCOMPARE(m->ZirCurves().Count(), before);
    QVERIFY(m->Roles().empty());

    // The window's fault report locates with the window's line and the other end.
    if (!Have("pdftotext")) QSKIP("poppler-utils are needed to read the PDF");
    const std::string pdf = dir.File("s.pdf");
    QVERIFY(form.WriteFaultReport(w, QString::fromStdString(pdf)));
    const std::string text = PdfText(pdf);
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.2f", e.distanceKm);
    QVERIFY2(text.find(distance) != std::string::npos,
             (std::string(distance) + "\n" + text).c_str());
  }
};

TAVLON_UI_TEST_MAIN(LineUiTest)

#include "LineUiTest.moc"
