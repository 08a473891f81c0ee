// The R-X diagram window under the offscreen platform, on a generated fault record: opened from
// the View menu and from the analysis panel, drawn for the fault at the right marker with the
// window's line data (and without it), following the marker as it moves, exported as a PNG and
// an SVG that read back, printed into a PDF; and the zones dialog with its line-numbered
// problems, Save and Open.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "analysis/GeneratedLine.h"
#include "analysis/LineData.h"
#include "common/PdfTools.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recordwindow/MDIChild.h"
#include "ui/AnalysisPanel.h"
#include "ui/MainForm.h"
#include "ui/RecordWindow.h"
#include "ui/RxWindow.h"

using namespace tavlon;
using namespace tavlon::ui;
using tavlon::test::PdfText;
using tavlon::test::TempDir;

namespace {

std::string LineJsonOf(const gen::FaultCase& c) {
  return analysis::ToJson(tavlon::test::LineOf(c)).dump();
}

bool Near(double a, double b, double tolerance) {
  return std::abs(a - b) <= tolerance;
}

// Pixels of a colour (within a few units) in an image.
int CountColour(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
          std::abs(c.blue() - colour.blue()) < 12)
        ++n;
    }
  return n;
}

}  // namespace

class RxUiTest : public QObject {
  Q_OBJECT

 private slots:
  void TheWindowFollowsTheMarkersAndExports() {
    TempDir dir;
    gen::FaultCase c;
    c.type = gen::FaultType::AG;
    c.distance = 0.3;
    c.inceptionMs = 30;
    const std::string cfg = dir.File("ag.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S)), QString());
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, cfg);
    QVERIFY(w);
    TMDIChild* m = w->Model();
    m->SetLineJson(LineJsonOf(c));
    form.Action(TCommandId::GoToFaultAction)->trigger();
    QVERIFY(m->JobbMarker());
    const double right = m->JobbMarker()->PozicioIdo();

    form.ActionListUpdate();
    QVERIFY(form.Action(TCommandId::RxDiagramAction)->isEnabled());
    form.Action(TCommandId::RxDiagramAction)->trigger();
    auto* rx = w->findChild<RxWindow*>();
    QVERIFY(rx && rx->isVisible());
    QVERIFY(rx->windowFlags().testFlag(Qt::Tool));
    const RxDiagram& d = rx->Diagram();
    QCOMPARE(d.event, 1);
    QCOMPARE(d.faultType, std::string("AG"));
    QVERIFY(d.hasLine);
    QVERIFY(d.faulted[0] && !d.faulted[1]);
    QVERIFY(Near(d.markerMs, right, 1e-9));
    QVERIFY(Near(d.faultKm, 30, 1.0));
    QVERIFY(d.fromMs < d.inceptionMs && d.toMs > d.clearingMs);

    // The marker moves: the point follows, and the span stays on the fault.
    m->MarkerIdoBeallit(false, right + 25);
    m->MarkersUpdate();
    QTRY_VERIFY(Near(rx->Diagram().markerMs, right + 25, 0.5));
    QCOMPARE(rx->Diagram().event, 1);

    // The picture: the AG trajectory drawn red, strong; a loop unticked leaves the picture.
    const QImage picture = rx->Picture(QSize(900, 650));
    QVERIFY(CountColour(picture, QColor(200, 0, 0)) > 200);
    rx->LoopBox(0)->setChecked(false);
    QVERIFY(!rx->Diagram().shown[0]);
    QVERIFY(CountColour(rx->Picture(QSize(900, 650)), QColor(200, 0, 0)) < 20);
    rx->LoopBox(0)->setChecked(true);

    // Exports: a PNG of twice the drawing's pixels, an SVG that is well-formed XML with the
    // caption in it; another extension is refused.
    const std::string png = dir.File("rx.png"), svg = dir.File("rx.svg");
    QVERIFY(rx->ExportTo(QString::fromStdString(png)));
    const QImage image(QString::fromStdString(png));
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), 2 * rx->Drawing()->width());
    QVERIFY(rx->ExportTo(QString::fromStdString(svg)));
    QFile file(QString::fromStdString(svg));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QXmlStreamReader xml(bytes);
    int texts = 0;
    QString root;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement) {
        if (root.isEmpty()) root = xml.name().toString();
        if (xml.name() == QLatin1String("text")) ++texts;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, QStringLiteral("svg"));
    QVERIFY(texts > 20);
    QVERIFY(bytes.contains(QByteArray::fromStdString(RxCaption(rx->Diagram()))));
    QVERIFY(!WriteRxPicture(rx->Diagram(), dir.File("rx.bmp"), 800, 600).empty());
    QVERIFY(!std::filesystem::exists(dir.File("rx.bmp")));

    // Printed: a PDF page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("rx.pdf")));
    QVERIFY(PrintRxDiagram(rx->Diagram(), printer));
    QVERIFY(std::filesystem::file_size(dir.File("rx.pdf")) > 1000);

    // Without line data: the trajectories stay, the line goes, and the picture says so.
    m->SetLineJson("");
    rx->Refresh();
    QVERIFY(!rx->Diagram().hasLine);
    QVERIFY(!rx->Diagram().track.timesMs.empty());
    QVERIFY(rx->Diagram().notes.front().find("No line data") != std::string::npos);

    // Between the markers.
    rx->Span()->setCurrentIndex(rx->Span()->count() - 1);
    QVERIFY(Near(rx->Diagram().fromMs, m->BalMarker()->PozicioIdo(), 1e-9));
    QVERIFY(Near(rx->Diagram().toMs, m->JobbMarker()->PozicioIdo(), 1e-9));

    // The analysis panel's button brings the same window.
    rx->hide();
    form.Action(TCommandId::FaultAnalysisAction)->trigger();
    auto* panel = form.findChild<AnalysisPanel*>(QStringLiteral("AnalysisPanel"));
    QVERIFY(panel);
    panel->RxButton()->click();
    QVERIFY(rx->isVisible());
    QCOMPARE(w->findChildren<RxWindow*>().size(), qsizetype{1});
  }

  // The window's report locates the fault with the window's line data and draws its R-X
  // diagram with the zones of the window's R-X diagram.
  void TheWindowsReportHoldsTheDiagram() {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
      QSKIP("poppler-utils are needed to read the PDF");
    TempDir dir;
    gen::FaultCase c;
    c.distance = 0.7;
    const std::string cfg = dir.File("ag.cfg");
    QCOMPARE(QString::fromStdString(gen::WriteFaultRecord(c, cfg, gen::LineEnd::S)), QString());
    TMainForm form;
    form.show();
    RecordWindow* w = tavlon::test::OpenRecord(form, cfg);
    QVERIFY(w);
    const std::string pdf = dir.File("report.pdf");
    QVERIFY(form.WriteFaultReport(w, QString::fromStdString(pdf)));
    QVERIFY(PdfText(pdf).find("R-X diagram") == std::string::npos);  // no line data yet

    w->Model()->SetLineJson(LineJsonOf(c));
    RxWindow* rx = form.ShowRxDiagram(w);
    QVERIFY(rx);
    analysis::ZoneSet zones;
    QVERIFY(analysis::ParseZones("mho Z1 reach=18 angle=84\nmho Z2 reach=36 angle=84\n", zones)
                .empty());
    rx->SetZones(zones, std::string());
    QVERIFY(form.WriteFaultReport(w, QString::fromStdString(pdf)));
    const std::string text = PdfText(pdf);
    QVERIFY2(text.find("R-X diagram of event 1 (AG)") != std::string::npos, text.c_str());
    // The line is 3 + j30 ohm: a fault at 70 % lies beyond a first zone of 60 % (18 ohm) and
    // inside a second of 120 %.
    QVERIFY2(text.find("Fault located at 70.") != std::string::npos, text.c_str());
    QVERIFY2(text.find("The fault impedance lies in Z2.") != std::string::npos, text.c_str());
  }

  void TheZonesDialogChecksSavesAndOpens() {
    TempDir dir;
    RxZonesDialog dialog(analysis::ZoneSet{}, std::string(), nullptr);
    dialog.Text()->setPlainText(QStringLiteral("mho Z1 reach=8 angle=75\nquad Z2 x=12 angle=75\n"));
    QVERIFY(!dialog.OkButton()->isEnabled());
    QVERIFY(dialog.Problems()->text().startsWith(QStringLiteral("line 2: ")));
    QVERIFY(dialog.Problems()->text().contains(QStringLiteral("r=")));
    const QString text = QStringLiteral(
        "# relay of bay 3\nside secondary\nmho Z1 reach=8 angle=75\nquad Z2 x=12 r=6 angle=75 "
        "dir=-15,115\n");
    dialog.Text()->setPlainText(text);
    QVERIFY(dialog.OkButton()->isEnabled());
    QVERIFY(dialog.Problems()->text().isEmpty());
    QCOMPARE(dialog.Zones().zones.size(), size_t{2});
    QVERIFY(dialog.Zones().secondary);

    // Saved as typed, comments and all; opened again in a dialog of its own.
    const std::string path = dir.File("bay3.zones");
    QVERIFY(dialog.SaveFile(QString::fromStdString(path)));
    QCOMPARE(dialog.File(), path);
    std::ifstream in(path);
    std::stringstream saved;
    saved << in.rdbuf();
    QCOMPARE(QString::fromStdString(saved.str()), text);
    RxZonesDialog again(analysis::ZoneSet{}, path, nullptr);
    QCOMPARE(again.Text()->toPlainText(), text);
    QCOMPARE(again.Zones().zones.size(), size_t{2});
    RxZonesDialog third(analysis::ZoneSet{}, std::string(), nullptr);
    QVERIFY(third.OpenFile(QString::fromStdString(path)));
    QCOMPARE(third.Zones().zones.size(), size_t{2});
    QCOMPARE(third.File(), path);
  }
};

int RunRxUiTest(int argc, char** argv) {
  RxUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "RxUiTest.moc"
