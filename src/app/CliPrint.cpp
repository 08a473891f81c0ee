// tavlon-cli print: the record printed as the Print command prints it, into a landscape PDF.
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "app/CliCommands.h"
#include "app/CliRender.h"
#include "curves/Measurements.h"
#include "print/RecordPrint.h"
#include "support/FileTransaction.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "ui/QtCanvas.h"
#include "ui/RecordPrinting.h"

namespace tavlon::cli {

namespace {

// The window's size while it prints: the zoom decides the pages; the view (from the record's
// side file, or the record's start) is what --range visible prints.
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
constexpr int kScreenPpi = 96;
constexpr int kPdfDpi = 600;

bool ParseMargins(const std::string& text, TPageSetup& setup) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  int32_t h = 0, v = 0;
  if (!TryStrToInt(text.substr(0, comma), h) || !TryStrToInt(text.substr(comma + 1), v))
    return false;
  if (h < 0 || h > 40 || v < 0 || v > 40) return false;
  setup.HorzMargin = h;
  setup.VertMargin = v;
  return true;
}

}  // namespace

int RunPrint(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return 2;
  const std::string record = argv[0];
  const std::string pdf = argv[1];
  int zoom = -1;
  int maxPages = 500;
  double left = kNincsMarker, right = kNincsMarker;
  TMerTip type = mtMinta, type2 = mtMinta;
  bool haveType2 = false;
  TPageSetup setup;
  auto take = [&](const std::string& opt, const std::string& value) {
    int32_t n = 0;
    if (opt == "--max-pages") return TryStrToInt(value, n) && (maxPages = n) >= 1;
    if (opt == "--no-names") {
      setup.NevNyomtat = false;
      return true;
    }
    if (opt == "--names-every-page") {
      setup.NamesEveryPage = true;
      return true;
    }
    if (opt == "--range") return ParsePrintRange(value, setup.Range);
    if (opt == "--zoom") return TryStrToInt(value, n) && (zoom = n) >= 0 && zoom <= 9;
    if (opt == "--left") return TryPontStrToFloat(value, left);
    if (opt == "--right") return TryPontStrToFloat(value, right);
    if (opt == "--margins") return ParseMargins(value, setup);
    if (opt == "--type") return ParseMerTip(value, type);
    if (opt == "--type2") return haveType2 = ParseMerTip(value, type2);
    return false;
  };
  if (!ReadOptions(argc, argv, 2, {"--no-names", "--names-every-page"}, take, err)) return 2;

  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  std::string message;
  const std::unique_ptr<TMDIChild> opened =
      OpenForDrawing(record, kViewWidth, kViewHeight, message);
  if (!opened) {
    err << message << '\n';
    return 1;
  }
  TMDIChild& window = *opened;
  if (zoom >= 0 && !window.SetXFelbIx(zoom)) {
    err << "zoom " << zoom << " is too wide for this record\n";
    return 2;
  }
  window.SetTextMeasure(ui::ValueLabelMeasure());
  window.SetMertip(0, type);
  window.SetMertip(1, type2);
  window.SetKetMeres(haveType2);
  if (MarkerVan(right)) window.MarkerIdoBeallit(false, right);
  if (MarkerVan(left)) window.MarkerIdoBeallit(true, left);
  window.MarkersUpdate();

  TPrintHeaderTexts texts;
  texts.MPoz = window.MarkerReadout().MPoz;
  texts.MKul = window.MarkerReadout().MKul;
  texts.MeresTipus1 = Tr(MerTipSzoveg(window.GetMertip(0)));
  texts.MeresTipus2 = Tr(MerTipSzoveg(window.GetMertip(1)));

  // Written beside the target and renamed into place, like a record: a failed print leaves no
  // half file and keeps an older one; a read-only target is refused and a link stays a link.
  // The printer writes the transaction's temporary file through its descriptor, so that any
  // bytes of the target's name are kept as they are.
  TFileTransaction files;
  std::string error;
  TOutFile* file = files.Add(pdf, error);
  if (!file) {
    err << "cannot write " << pdf << ": " << error << '\n';
    return 1;
  }
  const std::string temp = "/proc/self/fd/" + std::to_string(file->Descriptor());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(kPdfDpi);
  printer.setColorMode(QPrinter::Color);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setOutputFileName(QString::fromStdString(temp));

  bool printed = false;
  {
    QPainter painter;
    ui::QtPrinterDevice device(printer, painter);
    ui::QtCanvas canvas(painter, ui::PrintFonts());
    TRecordPrint print(window, device, setup, kScreenPpi);
    print.SetHeaderTexts(texts);
    if (!print.PageWidthUsable()) {
      err << Tr("The page has no room for the curves at this zoom: choose smaller margins, "
                "leave out the curve names or zoom out.")
          << '\n';
      return 1;
    }
    const int64_t pages = int64_t{print.PageCount()} * print.VertPageCount();
    if (pages > maxPages) {
      err << "the print would have " << pages << " pages, more than --max-pages (" << maxPages
          << "): zoom out, print with --range fit-width or raise the limit\n";
      return 1;
    }
    try {
      printed = print.FilePrint(canvas, false, 1, print.PageCount(), 1, print.VertPageCount());
    } catch (const std::exception& e) {
      err << e.what() << '\n';
    }
  }
  if (!printed) return 1;
  error = files.Commit();
  if (!error.empty()) {
    err << "cannot write " << pdf << ": " << error << '\n';
    return 1;
  }
  out << pdf << '\n';
  return 0;
}

}  // namespace tavlon::cli
