// Printing in the main window under the offscreen platform: the pages of a record into a PDF,
// the printed range and the names on every page, the Page Setup dialog and its store, the
// preview, and the hand-off to Plotwell.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "app/CliRender.h"
#include "common/TempDir.h"
#include "print/RecordPrint.h"
#include "recgen/RecordGenerator.h"
#include "support/FileNames.h"
#include "ui/MainForm.h"
#include "ui/PageSetupDialog.h"
#include "ui/PrintPreviewDialog.h"
#include "ui/RecordPrinting.h"
#include "ui/RecordWindow.h"
#include "ui/SettingsUserStore.h"

using namespace tavlon;
using namespace tavlon::ui;

namespace {

// The pages of a PDF file and whether the first is wider than high.
int PdfPages(const std::string& path, bool* landscape = nullptr) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
  static const QRegularExpression box(
      QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
  if (landscape) {
    const QRegularExpressionMatch m = box.match(text);
    *landscape = m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
  }
  return static_cast<int>(text.count(page));
}

// A short generated record: 3 analog and 1 digital channel, 200 ms at 2 kHz from -100 ms.
std::string ShortRecord(const tavlon::test::TempDir& dir) {
  const std::string path = dir.File("short.cfg");
  const std::string error =
      gen::WriteRecord(gen::SimplePlan(gen::DataType::Binary, 3, 1, 2000, 0.2), path);
  return error.empty() ? path : std::string();
}

// Puts the page setup back to its defaults for the other tests.
void ResetPageSetup() {
  SettingsUserStore store;
  TSetPageForm reset;
  reset.Accept(TPageSetup(), store);
}

}  // namespace

class PrintUiTest : public QObject {
  Q_OBJECT

 private slots:
  void PagesGoToTheChosenPrinterInLandscape() {
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(w);
    tavlon::test::TempDir dir;
    const std::string pdf = dir.File("out.pdf");
    QPrinter& printer = form.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));

    QPainter unused;
    QtPrinterDevice device(printer, unused);
    TRecordPrint counter(*w->Model(), device, form.PageSetup().Values(), w->logicalDpiX());
    const int pages = counter.PageCount(), sheets = counter.VertPageCount();
    QVERIFY(pages >= 1);
    QVERIFY(form.PrintPages(w, 1, pages));
    bool landscape = false;
    QCOMPARE(PdfPages(pdf, &landscape), pages * sheets);
    QVERIFY(landscape);
    QVERIFY(!form.NyomtFolyamatban());

    // Only the last page.
    std::filesystem::remove(pdf);
    QVERIFY(form.PrintPages(w, pages, pages));
    QCOMPARE(PdfPages(pdf), sheets);
  }

  void TheCliPrintsLandscapePdfsThroughTheSameCode() {
    tavlon::test::TempDir dir;
    const std::string pdf = dir.File("cli.pdf");
    auto run = [&](std::vector<std::string> args, std::string* errText = nullptr) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      std::ostringstream out, err;
      const int rc = cli::RunPrint(static_cast<int>(argv.size()), argv.data(), out, err);
      if (errText) *errText = err.str();
      return rc;
    };
    const std::string demo = TAVLON_DEMO;
    QCOMPARE(run({demo, pdf, "--left", "10", "--right", "30"}), 0);
    bool landscape = false;
    const int plain = PdfPages(pdf, &landscape);
    QVERIFY(plain >= 1);
    QVERIFY(landscape);
    // Ten times the resolution cuts the record into more pages; no names and wide margins too.
    QCOMPARE(run({demo, pdf, "--zoom", "9"}), 0);
    const int zoomed = PdfPages(pdf);
    QVERIFY(zoomed > plain);
    QCOMPARE(run({demo, pdf, "--zoom", "9", "--no-names", "--margins", "40,40"}), 0);
    QVERIFY(PdfPages(pdf) > 0);
    QVERIFY(PdfPages(pdf) != zoomed);

    // Failures keep the old file whole and leave nothing beside it.
    std::string before;
    QVERIFY(ReadWholeFile(pdf, before));
    std::string err;
    QCOMPARE(run({dir.File("missing.cfg"), pdf}, &err), 1);
    QVERIFY(!err.empty());
    QCOMPARE(run({demo, pdf, "--margins", "41,0"}), 2);
    QCOMPARE(run({demo, pdf, "--zoom"}), 2);
    std::string after;
    QVERIFY(ReadWholeFile(pdf, after));
    QVERIFY(after == before);
    QCOMPARE(run({demo, dir.File("no/such/folder/x.pdf")}), 1);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      (void)entry;
      ++files;
    }
    QCOMPARE(files, 1);
  }

  void TheCliRangeAndNamesChooseThePages() {
    tavlon::test::TempDir dir;
    const std::string record = ShortRecord(dir);
    QVERIFY(!record.empty());
    const std::string pdf = dir.File("range.pdf");
    auto sheets = [&](std::vector<std::string> options) {
      std::vector<std::string> args = {record, pdf, "--zoom", "9"};
      args.insert(args.end(), options.begin(), options.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      std::ostringstream out, err;
      const int rc = cli::RunPrint(static_cast<int>(argv.size()), argv.data(), out, err);
      return rc == 0 ? PdfPages(pdf) : -rc;
    };
    // At 100 px/ms the record's 200 ms and more are 20000 px: many pages across. One page
    // across has only the sheets the strips need; every sheet count is a multiple of them.
    const int whole = sheets({});
    const int fit = sheets({"--range", "fit-width"});
    const int visible = sheets({"--range", "visible"});
    QVERIFY(fit >= 1);
    QCOMPARE(sheets({"--range", "whole"}), whole);
    QCOMPARE(whole % fit, 0);
    QCOMPARE(visible % fit, 0);
    QVERIFY(whole / fit >= 10);
    // The view of 1600 px is 16 ms at most, on pages of 7 ms or more.
    QVERIFY(visible / fit >= 1 && visible / fit <= 3);
    // Names on every page leave less room for the curves on the pages after the first.
    QVERIFY(sheets({"--names-every-page"}) > whole);
    QCOMPARE(sheets({"--range", "fit-width", "--names-every-page"}), fit);
    QCOMPARE(sheets({"--range", "all"}), -2);
    // The page limit still holds: the whole range is refused where one page across fits.
    QCOMPARE(sheets({"--max-pages", std::to_string(fit)}), -1);
    QCOMPARE(sheets({"--range", "fit-width", "--max-pages", std::to_string(fit)}), fit);
  }

  void ThePreviewShowsAndKeepsTheRangeThePrintUses() {
    ResetPageSetup();
    tavlon::test::TempDir dir;
    const std::string record = ShortRecord(dir);
    QVERIFY(!record.empty());
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, record);
    QVERIFY(w);
    QVERIFY(w->Model()->SetXFelbIx(9));  // 100 px/ms
    const std::string pdf = dir.File("preview.pdf");
    QPrinter& printer = form.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));

    int whole = 0, visible = 0, fit = 0, fitSheets = 0;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      PrintPreviewDialog* p = form.Preview();
      QCOMPARE(ChosenPrintRange(*p->Range()), TPrintRange::Whole);
      whole = p->Page()->maximum();
      SetPrintRange(*p->Range(), TPrintRange::Visible);
      visible = p->Page()->maximum();
      SetPrintRange(*p->Range(), TPrintRange::FitWidth);
      fit = p->Page()->maximum();
      fitSheets = p->Sheet()->maximum();
      p->NamesEveryPage()->setChecked(true);
      seen = true;
      p->reject();
    });
    form.Action(TCommandId::FilePrintPreview1)->trigger();
    QVERIFY(seen);
    QVERIFY(whole >= 10);
    QVERIFY(visible >= 1 && visible < whole);
    QCOMPARE(fit, 1);
    // Kept as the page setup, also for a new main window.
    QCOMPARE(form.PageSetup().Range(), TPrintRange::FitWidth);
    QVERIFY(form.PageSetup().NamesEveryPage());
    {
      TMainForm again;
      QCOMPARE(again.PageSetup().Range(), TPrintRange::FitWidth);
      QVERIFY(again.PageSetup().NamesEveryPage());
    }
    // The print has the sheets the preview showed.
    QVERIFY(form.PrintPages(w, 1, 1));
    QCOMPARE(PdfPages(pdf), fitSheets);
    ResetPageSetup();
  }

  void PageSetupIsKeptInThePerUserStore() {
    TMainForm form;
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<PageSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      QCOMPARE(d->VertMargin()->value(), form.PageSetup().VertMargin());
      QCOMPARE(d->VertMargin()->maximum(), 40);
      d->VertMargin()->setValue(25);
      d->HorzMargin()->setValue(5);
      d->PrintNames()->setChecked(false);
      QVERIFY(!d->NamesEveryPage()->isEnabled());
      d->NamesEveryPage()->setChecked(true);
      SetPrintRange(*d->Range(), TPrintRange::Visible);
      d->Paper()->setCurrentIndex(d->Paper()->findText(QStringLiteral("Letter")));
      answered = true;
      d->accept();
    });
    form.Action(TCommandId::FilePageSetting1)->setEnabled(true);
    form.Action(TCommandId::FilePageSetting1)->trigger();
    QVERIFY(answered);
    const TPageSetup chosen{5, 25, false, true, TPrintRange::Visible, TPaperSize::Letter};
    QCOMPARE(form.PageSetup().Values(), chosen);
    // The printer takes the paper for the record's pages.
    QCOMPARE(form.Printer().pageLayout().pageSize().id(), QPageSize::Letter);
    // A new main window reads them back.
    TMainForm again;
    QCOMPARE(again.PageSetup().Values(), chosen);
    ResetPageSetup();
  }

  void ThePreviewDrawsTheSheets() {
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(w);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      PrintPreviewDialog* p = form.Preview();
      QVERIFY(p->isVisible());
      QVERIFY(p->Page()->maximum() >= 1);
      const QImage& sheet = p->SheetImage();
      QVERIFY(sheet.width() > sheet.height());
      // Ink on the white paper: the header, the strips and the axis.
      int dark = 0;
      for (int y = 0; y < sheet.height(); y += 2)
        for (int x = 0; x < sheet.width(); x += 2) dark += qGray(sheet.pixel(x, y)) < 128;
      QVERIFY(dark > 500);
      seen = true;
      p->reject();
    });
    form.Action(TCommandId::FilePrintPreview1)->trigger();
    QVERIFY(seen);
  }

  void PlotwellGetsZavAndCfgRecordsOnly() {
    tavlon::test::TempDir dir;
    const std::string out = dir.File("args.txt");
    const std::string script =
        dir.Write("plotwell", "#!/bin/sh\n{ echo \"$1\"; pwd; } > \"" + out + ".part\"\nmv \"" +
                                  out + ".part\" \"" + out + "\"\n");
    ::chmod(script.c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    // Not installed: no program on PATH.
    {
      setenv("PATH", dir.File("none").c_str(), 1);
      TMainForm form;
      setenv("PATH", oldPath.c_str(), 1);
      form.show();
      QVERIFY(tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO)));
      tavlon::test::MessageCatcher catcher;
      form.Action(TCommandId::FPrintReg1)->trigger();
      QTRY_COMPARE(catcher.Boxes.size(), size_t{1});
      QCOMPARE(catcher.Boxes[0].Text, QStringLiteral("Plotwell application is not installed."));
    }

    setenv("PATH", dir.path().c_str(), 1);
    TMainForm form;
    setenv("PATH", oldPath.c_str(), 1);
    QCOMPARE(form.DataModule1().PrintModule(), script);
    form.show();
    const std::filesystem::path demo(TAVLON_DEMO);
    std::filesystem::copy_file(demo, dir.File("my record.cfg"));
    std::filesystem::copy_file(demo.parent_path() / "demo.dat", dir.File("my record.dat"));
    QVERIFY(tavlon::test::OpenRecord(form, QString::fromStdString(dir.File("my record.cfg"))));
    form.Action(TCommandId::FPrintReg1)->trigger();
    std::string text;
    for (int i = 0; i < 500 && !ReadWholeFile(out, text); ++i) QTest::qWait(10);
    QCOMPARE(QString::fromStdString(text),
             QString::fromStdString(dir.File("my record.cfg") + "\n" + dir.path() + "\n"));
  }
};

int RunPrintUiTest(int argc, char** argv) {
  PrintUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "PrintUiTest.moc"
