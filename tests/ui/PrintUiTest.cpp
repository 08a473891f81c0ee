// Printing in the main window under the offscreen platform: the pages of a record into a PDF,
// the Page Setup dialog and its store, the preview, and the hand-off to Plotwell.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
      answered = true;
      d->accept();
    });
    form.Action(TCommandId::FilePageSetting1)->setEnabled(true);
    form.Action(TCommandId::FilePageSetting1)->trigger();
    QVERIFY(answered);
    QCOMPARE(form.PageSetup().Values(), (TPageSetup{5, 25, false}));
    // A new main window reads them back.
    TMainForm again;
    QCOMPARE(again.PageSetup().Values(), (TPageSetup{5, 25, false}));
    // Put back for the other tests.
    SettingsUserStore store;
    TSetPageForm reset;
    reset.Accept(TPageSetup(), store);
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
