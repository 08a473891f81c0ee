// The fault report and the batch summary in the main window under the offscreen platform: the
// report of the active record as a PDF whose text holds what the analysis found, on the page
// setup's paper; the summary of a folder in a sortable table, saved as CSV, a row opening its
// record at the fault, and a summary cancelled from its progress dialog.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "UiTestSupport.h"
#include "analysis/Analysis.h"
#include "common/PdfTools.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recordwindow/MDIChild.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "session/Summary.h"
#include "support/FileNames.h"
#include "ui/BatchSummary.h"
#include "ui/FaultReportFile.h"
#include "ui/MainForm.h"
#include "ui/RecordWindow.h"
#include "ui/SettingsUserStore.h"

using namespace tavlon;
using namespace tavlon::ui;
using tavlon::test::Have;
using tavlon::test::MessageCatcher;
using tavlon::test::PdfPageSizes;
using tavlon::test::PdfText;
using tavlon::test::TempDir;
using tavlon::test::WhenModal;

namespace {

// The analysis of a record read without any window, as tavlon-cli analyze makes it.
analysis::AnalysisResult AnalyseFile(const std::string& cfg) {
  TLoadedRecord record;
  if (!LoadRecordDocument(cfg, TRecordWindowSettings(), true, {}, record).empty()) return {};
  const analysis::RecordInput input = AnalysisInputFrom(record);
  analysis::AnalysisOptions options;
  options.roles = record.Roles;
  return analysis::Analyze(input, options);
}

std::string Fixed3(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// A generated fault record (BINARY, without the generator's answers beside it).
std::string FaultRecord(const TempDir& dir, const std::string& name, gen::FaultType type,
                        double inceptionMs) {
  gen::FaultCase c;
  c.type = type;
  c.inceptionMs = inceptionMs;
  c.dataType = gen::DataType::Binary;
  const std::string cfg = dir.File(name);
  if (!gen::WriteFaultRecord(c, cfg, gen::LineEnd::S).empty()) return {};
  std::filesystem::remove(gen::ExpectedJsonPath(cfg));
  return cfg;
}

void StorePaper(TPaperSize paper) {
  SettingsUserStore store;
  TSetPageForm form;
  TPageSetup values;
  values.Paper = paper;
  form.Accept(values, store);
}

// Every text of a row of the table, by column name.
QString Cell(const SummaryTableModel& model, int row, const char* column) {
  return model.data(model.index(row, model.ColumnOf(column))).toString();
}

// A double-click as the mouse gives it: a click, then the second press.
void DoubleClick(QTableView* table, QPoint at) {
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

int RowOfFile(const SummaryTableModel& model, const std::string& file) {
  for (int r = 0; r < model.rowCount(); ++r)
    if (model.Rows()[static_cast<size_t>(r)].file == file) return r;
  return -1;
}

}  // namespace

class ReportUiTest : public QObject {
  Q_OBJECT

 private slots:
  // "Fault Report...": the dialog offers the record's name as a PDF beside it; the PDF holds
  // the type and the inception the analysis gives, on the paper of the page setup; the record
  // window stays as it was; the status line says where the report went.
  void FaultReportWritesTheAnalysedFaultOnThePageSetupsPaper() {
    if (!Have("pdftotext") || !Have("pdfinfo")) QSKIP("poppler-utils are needed to read the PDF");
    TempDir dir;
    const std::string cfg = FaultRecord(dir, "bc.cfg", gen::FaultType::BC, 30);
    QVERIFY(!cfg.empty());
    const analysis::AnalysisResult expected = AnalyseFile(cfg);
    QCOMPARE(expected.events.size(), size_t{1});
    const std::string type = analysis::FaultTypeName(expected.events[0].type);
    QCOMPARE(type, std::string("BC"));
    const std::string inception = Fixed3(expected.events[0].inceptionMs);

    const struct {
      TPaperSize paper;
      double width, height;  // points, portrait
    } papers[] = {{TPaperSize::A4, 595.3, 841.9}, {TPaperSize::Letter, 612.0, 792.0}};
    for (const auto& p : papers) {
      StorePaper(p.paper);
      TMainForm form;
      form.show();
      RecordWindow* w = tavlon::test::OpenRecord(form, cfg);
      QVERIFY(w);
      const double zoom = w->Model()->XFelb();
      const std::string pdf = dir.File(std::string("report-") + PaperSizeKey(p.paper) + ".pdf");
      QString offered;
      WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(QString::fromStdString(pdf));
        QMetaObject::invokeMethod(dialog, "accept");
      });
      QVERIFY(form.Action(TCommandId::FaultReportAction)->isEnabled());
      form.Action(TCommandId::FaultReportAction)->trigger();
      QCOMPARE(offered, QString::fromStdString(dir.File("bc.pdf")));

      const std::string text = PdfText(pdf);
      QVERIFY2(text.find(" " + type + " ") != std::string::npos, text.c_str());
      QVERIFY2(text.find(inception) != std::string::npos, (inception + "\n" + text).c_str());
      QVERIFY(text.find("bc.cfg") != std::string::npos);
      const auto sizes = PdfPageSizes(pdf, 1);
      QCOMPARE(sizes.size(), size_t(1));
      const auto [width, height] = sizes.front();
      QVERIFY(std::abs(width - p.width) < 1.0);
      QVERIFY(std::abs(height - p.height) < 1.0);
      QVERIFY(form.statusBar()->currentMessage().contains(QString::fromStdString(pdf)));
      // The report's pages were laid out apart from the window.
      QVERIFY(!w->Model()->BalMarker() && !w->Model()->JobbMarker());
      QCOMPARE(w->Model()->XFelb(), zoom);
    }
    StorePaper(TPaperSize::A4);
  }

  // The roles the window holds are the report's: phases A and B given the other way round
  // make the phase-A earth fault one of phase B, as the analysis with those roles says.
  void FaultReportUsesTheRolesTheWindowHolds() {
    if (!Have("pdftotext")) QSKIP("poppler-utils are needed to read the PDF");
    TempDir dir;
    const std::string cfg = FaultRecord(dir, "ag.cfg", gen::FaultType::AG, 12.5);
    QVERIFY(!cfg.empty());
    // The generator's channels: VA VB VC IA IB IC IN, then TRIP and CB.
    const std::string swapped = "VA=2,VB=1,VC=3,IA=5,IB=4,IC=6,IN=7,TRIP=D1,CB=D2:open";
    TLoadedRecord record;
    QCOMPARE(LoadRecordDocument(cfg, TRecordWindowSettings(), true, {}, record), std::string());
    const analysis::RecordInput input = AnalysisInputFrom(record);
    analysis::AnalysisOptions options;
    options.roles = swapped;
    const analysis::AnalysisResult expected = analysis::Analyze(input, options);
    QCOMPARE(expected.events.size(), size_t{1});
    const std::string type = analysis::FaultTypeName(expected.events[0].type);
    QCOMPARE(type, std::string("BG"));

    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, cfg);
    QVERIFY(w);
    w->Model()->SetRoles(swapped);
    const std::string pdf = dir.File("swapped.pdf");
    QVERIFY(form.WriteFaultReport(w, QString::fromStdString(pdf)));
    const std::string text = PdfText(pdf);
    QVERIFY2(text.find(" BG ") != std::string::npos, text.c_str());
    QVERIFY2(text.find(" AG ") == std::string::npos, text.c_str());
    QVERIFY(text.find(Fixed3(expected.events[0].inceptionMs)) != std::string::npos);
  }

  // A report that cannot be written says why in a box and leaves nothing; a cancelled one
  // keeps the older file as it was.
  void FaultReportFailuresAndCancelKeepWhatWasThere() {
    TempDir dir;
    const std::string cfg = FaultRecord(dir, "ag.cfg", gen::FaultType::AG, 0);
    QVERIFY(!cfg.empty());
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, cfg);
    QVERIFY(w);
    {
      MessageCatcher catcher;
      const QString missing = QString::fromStdString(dir.File("no/such/folder/x.pdf"));
      QVERIFY(!form.WriteFaultReport(w, missing));
      QTRY_COMPARE(catcher.Boxes.size(), size_t{1});
      QVERIFY(catcher.Boxes[0].Text.contains(missing));
      QVERIFY(catcher.Boxes[0].Text.contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    }

    const std::string pdf = dir.Write("kept.pdf", "an older report");
    const std::unique_ptr<TMDIChild> copy = w->Model()->Duplicate();
    int calls = 0;
    FaultReportJob job;
    job.fileName = cfg;
    job.progress = [&calls](int done, int) {
      ++calls;
      return done < 1;  // stops before the second page
    };
    QCOMPARE(WriteFaultReportPdf(*copy, pdf, job).status, FaultReportOutcome::Status::Cancelled);
    QVERIFY(calls >= 3);
    std::string after;
    QVERIFY(ReadWholeFile(pdf, after));
    QCOMPARE(after, std::string("an older report"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      (void)entry;
      ++files;
    }
    QCOMPARE(files, 3);  // ag.cfg, ag.dat and kept.pdf
  }

  // A folder of two fault records and a broken file: a row each, the broken one with the
  // reader's message; the columns are the CSV's; sorting by a column orders by its values with
  // empty cells last; "Save As CSV" writes the rows shown; a double-click opens the record at
  // its fault.
  void BatchSummaryShowsSortsSavesAndOpens() {
    TempDir dir;
    const std::string late = FaultRecord(dir, "late.cfg", gen::FaultType::ABC, 30);
    const std::string early = FaultRecord(dir, "early.cfg", gen::FaultType::AG, 12.5);
    QVERIFY(!late.empty() && !early.empty());
    const std::string broken = dir.Write("broken.cfg", "this,is\nnot a,configuration\n");
    TLoadedRecord unused;
    const std::string readerSays =
        LoadRecordDocument(broken, TRecordWindowSettings(), true, {}, unused);
    QVERIFY(!readerSays.empty());

    TMainForm form;
    form.show();
    QSignalSpy shown(&form, &TMainForm::BatchSummaryShown);
    QVERIFY(form.StartBatchSummary({QString::fromStdString(dir.path())}, false));
    QVERIFY(shown.wait(60000));
    auto* window = shown.front().at(0).value<BatchSummaryWindow*>();
    QVERIFY(window && window->isVisible());
    SummaryTableModel& model = *window->Model();

    std::vector<std::string> headers;
    for (int c = 0; c < model.columnCount(); ++c)
      headers.push_back(model.headerData(c, Qt::Horizontal).toString().toStdString());
    QVERIFY(headers == SummaryColumns(true));
    QCOMPARE(model.rowCount(), 3);
    const int brokenRow = RowOfFile(model, broken);
    QVERIFY(brokenRow >= 0);
    const QString error = Cell(model, brokenRow, "error");
    QVERIFY(!error.isEmpty());
    QCOMPARE(error.simplified(), QString::fromStdString(readerSays).simplified());
    for (const std::string& f : {late, early}) {
      const int r = RowOfFile(model, f);
      QVERIFY(r >= 0);
      QVERIFY(Cell(model, r, "error").isEmpty());
      QCOMPARE(Cell(model, r, "event"), QStringLiteral("1"));
    }

    // Sorting by inception: 12.5 ms before 30 ms, and back; the broken file (no inception)
    // last both ways. Any other column sorts too: the type, by its letters.
    QTableView* table = window->Table();
    const int inception = model.ColumnOf("inception_ms");
    table->sortByColumn(inception, Qt::AscendingOrder);
    QCOMPARE(model.Rows()[0].file, early);
    QCOMPARE(model.Rows()[1].file, late);
    QCOMPARE(model.Rows()[2].file, broken);
    table->sortByColumn(inception, Qt::DescendingOrder);
    QCOMPARE(model.Rows()[0].file, late);
    QCOMPARE(model.Rows()[1].file, early);
    QCOMPARE(model.Rows()[2].file, broken);
    table->sortByColumn(model.ColumnOf("type"), Qt::AscendingOrder);
    QCOMPARE(Cell(model, 0, "type"), QStringLiteral("ABC"));
    QCOMPARE(Cell(model, 1, "type"), QStringLiteral("AG"));
    table->sortByColumn(model.ColumnOf("file"), Qt::DescendingOrder);
    QCOMPARE(model.Rows()[0].file, late);

    // Saved as shown: the CSV's header and a line per row in the table's order.
    const std::string csv = dir.File("summary.csv");
    QCOMPARE(window->SaveCsv(QString::fromStdString(csv)), QString());
    std::string text;
    QVERIFY(ReadWholeFile(csv, text));
    std::istringstream lines(text);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    QCOMPARE(got.size(), size_t{4});
    std::string head;
    for (const std::string& c : SummaryColumns(true)) head += (head.empty() ? "" : ",") + c;
    QCOMPARE(got[0], head + "\r");
    QVERIFY(got[1].rfind(late + ",", 0) == 0);
    QVERIFY(!window->SaveCsv(QString::fromStdString(dir.File("no/folder/s.csv"))).isEmpty());
    QVERIFY(!std::filesystem::exists(dir.File("no")));

    // A double-click on the early fault's row: its record opens with the markers on the
    // inception and one cycle (50 Hz) later.
    const int row = RowOfFile(model, early);
    const double at = model.Rows()[static_cast<size_t>(row)].inceptionMs;
    QSignalSpy loaded(&form, &TMainForm::RecordLoaded);
    table->scrollTo(model.index(row, 0));
    const QRect cell = table->visualRect(model.index(row, 0));
    DoubleClick(table, cell.center());
    QVERIFY(loaded.wait(20000));
    RecordWindow* w = form.ActiveRecordWindow();
    QVERIFY(w && w->Model());
    QCOMPARE(w->Model()->FajlNev(), early);
    QTRY_VERIFY(w->Model()->BalMarker() && w->Model()->JobbMarker());
    const double left = w->Model()->BalMarker()->PozicioIdo();
    QVERIFY(std::abs(left - at) <= 1.0);
    QVERIFY(std::abs(w->Model()->JobbMarker()->PozicioIdo() - left - 20.0) <= 0.5);

    // Again on the open record: its window comes forward, no second window opens.
    w->Model()->BalMarkerCreate(false, 0);
    w->Model()->JobbMarkerCreate(false, 0);
    DoubleClick(table, cell.center());
    QCOMPARE(form.MdiArea()->subWindowList().size(), 1);
    QVERIFY(w->Model()->BalMarker() && std::abs(w->Model()->BalMarker()->PozicioIdo() - at) <= 1.0);
    window->close();
  }

  // Through the command: the folder from the dialog, and for a folder with subfolders the
  // question whether they count.
  void BatchSummaryCommandAsksAboutSubfolders() {
    TempDir dir;
    QVERIFY(!FaultRecord(dir, "top.cfg", gen::FaultType::AG, 0).empty());
    std::filesystem::create_directory(dir.File("sub"));
    QVERIFY(!FaultRecord(dir, "sub/inner.cfg", gen::FaultType::BC, 0).empty());
    const struct {
      const char* answer;
      int rows;
    } cases[] = {{"This Folder Only", 1}, {"Include Subfolders", 2}};
    for (const auto& c : cases) {
      TMainForm form;
      form.show();
      QSignalSpy shown(&form, &TMainForm::BatchSummaryShown);
      bool folderMode = false, asked = false;
      WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        folderMode = dialog->fileMode() == QFileDialog::Directory;
        const QString folder = QString::fromStdString(dir.path());
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        // The dialog fills its list on a thread of its own: on a busy machine the selection
        // can fall back to the folder it showed before, so it is waited for.
        for (int i = 0; i < 200 && QFileInfo(dialog->selectedFiles().value(0)) != QFileInfo(folder);
             ++i) {
          QTest::qWait(25);
          dialog->selectFile(folder);
        }
        WhenModal<QMessageBox>([&](QMessageBox* box) {
          for (QAbstractButton* b : box->buttons())
            if (b->text() == QLatin1String(c.answer)) {
              asked = true;
              b->click();
            }
        });
        QMetaObject::invokeMethod(dialog, "accept");
      });
      form.Action(TCommandId::BatchSummaryAction)->trigger();
      QVERIFY(folderMode);
      QVERIFY(asked);
      QVERIFY(shown.wait(60000));
      auto* window = shown.front().at(0).value<BatchSummaryWindow*>();
      QCOMPARE(window->Model()->rowCount(), c.rows);
    }
  }

  // Cancel in the progress dialog: the workers stop, no rows are shown, the status line says
  // so, and a new summary can start.
  void BatchSummaryCancelStops() {
    TempDir dir;
    for (int k = 0; k < 4; ++k)
      QVERIFY(!FaultRecord(dir, "r" + std::to_string(k) + ".cfg", gen::FaultType::AG, 0).empty());
    TMainForm form;
    form.show();
    QSignalSpy shown(&form, &TMainForm::BatchSummaryShown);
    BatchSummaryRun* run = form.StartBatchSummary({QString::fromStdString(dir.path())}, false);
    QVERIFY(run);
    QVERIFY(!form.StartBatchSummary({QString::fromStdString(dir.path())}, false));
    QSignalSpy finished(run, &BatchSummaryRun::Finished);
    connect(run, &BatchSummaryRun::Progress, &form, [&form] {
      // The user's click on the dialog's button.
      if (auto* p = form.findChild<QProgressDialog*>(QStringLiteral("BatchSummaryProgress")))
        if (auto* cancel = p->findChild<QPushButton*>()) cancel->click();
    });
    QVERIFY(finished.wait(60000));
    QVERIFY(form.statusBar()->currentMessage().contains(QStringLiteral("cancelled")));
    QTRY_VERIFY(!form.findChild<QProgressDialog*>(QStringLiteral("BatchSummaryProgress")));
    QCOMPARE(shown.size(), 0);
    QVERIFY(form.StartBatchSummary({QString::fromStdString(dir.path())}, false));
    QVERIFY(shown.wait(60000));
    QCOMPARE(shown.front().at(0).value<BatchSummaryWindow*>()->Model()->rowCount(), 4);
  }
};

int RunReportUiTest(int argc, char** argv) {
  ReportUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ReportUiTest.moc"
