/*
 * Connects the core's record printing to Qt. QtPrinterDevice answers page size, resolution,
 * colours and text heights from a QPrinter and starts or ends the painter on it.
 * ImagePrinterDevice answers the same questions from a white landscape image, so the preview draws
 * through the same TRecordPrint code as the print. PrintRecordPages builds the device, a canvas
 * with the print fonts and the record print, rejects pages without room, then prints under a wait
 * cursor and a cancellable progress dialog. It turns a thrown error into the outcome's message.
 * The combo helpers keep each range as its item's data.
 */
#include "ui/RecordPrinting.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QProgressDialog>

#include <exception>

#include "recordwindow/MDIChild.h"
#include "support/Translation.h"

namespace tavlon::ui {

namespace {

QString Tq(const char* text) {
  return QString::fromStdString(Tr(text));
}

// The hourglass while printing, back to the default also when printing fails.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  // Runs also when the print throws, so the cursor is always restored.
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void FillPrintRanges(QComboBox& box) {
  // Clearing first keeps a refill from adding duplicate items.
  box.clear();
  for (const TPrintRange range : kPrintRanges)
    box.addItem(Tq(PrintRangeCaption(range)), static_cast<int>(range));
}

void SetPrintRange(QComboBox& box, TPrintRange range) {
  const int index = box.findData(static_cast<int>(range));
  // A range with no item leaves the current choice as it is.
  if (index >= 0) box.setCurrentIndex(index);
}

TPrintRange ChosenPrintRange(const QComboBox& box) {
  const QVariant data = box.currentData();
  for (const TPrintRange range : kPrintRanges)
    if (data.isValid() && data.toInt() == static_cast<int>(range)) return range;
  // An empty box, or data matching no range, gives Whole.
  return TPrintRange::Whole;
}

QFont PrintFont(TCanvasFont font) {
  const QtCanvasFonts fonts = PrintFonts();
  switch (font) {
    case TCanvasFont::Bold:
      return fonts.Bold;
    case TCanvasFont::ValueBox:
      return fonts.ValueBox;
    default:
      return fonts.Normal;
  }
}

void QtPrinterDevice::SetLandscape() {
  printer_.setPageOrientation(QPageLayout::Landscape);
}

int QtPrinterDevice::NumColors() {
  // -1 means colour and 2 means black and white.
  return printer_.colorMode() == QPrinter::Color ? -1 : 2;
}

int QtPrinterDevice::TextHeight(TCanvasFont font, const std::string& text) {
  (void)text;
  // Measured on the printer as the device, so the point sizes are scaled to its resolution.
  return QFontMetrics(PrintFont(font), &printer_).height();
}

void QtPrinterDevice::SetTitle(const std::string& title) {
  printer_.setDocName(QString::fromStdString(title));
}

void QtPrinterDevice::BeginDoc() {
  if (!painter_.begin(&printer_)) throw PrintError(Tr("The printer could not start the job."));
}

void QtPrinterDevice::NewPage() {
  if (!printer_.newPage()) throw PrintError(Tr("The printer could not start a new page."));
}

void QtPrinterDevice::EndDoc() {
  // Ends only an active painter, so after a failed BeginDoc this does nothing.
  if (painter_.isActive()) painter_.end();
}

void QtPrinterDevice::Abort() {
  printer_.abort();
  if (painter_.isActive()) painter_.end();
}

ImagePrinterDevice::ImagePrinterDevice(const QPrinter& printer, int dpi)
    : dpi_(dpi > 0 ? dpi : 96), colors_(printer.colorMode() == QPrinter::Color ? -1 : 2) {
  QPageLayout layout = printer.pageLayout();
  layout.setOrientation(QPageLayout::Landscape);
  const QRect area = layout.paintRectPixels(dpi_);
  // The area is at least 1 by 1 px, so the image is never null.
  image_ = QImage(std::max(1, area.width()), std::max(1, area.height()), QImage::Format_RGB32);
  // Rounds dpi to dots per metre: 96 dpi gives 3779.53 plus 0.5, so 3780. QFontMetrics on the
  // image then scales point-sized fonts as the printer would.
  const int dpm = static_cast<int>(dpi_ / 0.0254 + 0.5);
  image_.setDotsPerMeterX(dpm);
  image_.setDotsPerMeterY(dpm);
  image_.fill(Qt::white);
}

int ImagePrinterDevice::TextHeight(TCanvasFont font, const std::string& text) {
  (void)text;
  return QFontMetrics(PrintFont(font), &image_).height();
}

PrintOutcome PrintRecordPages(QWidget* parent, QPrinter& printer, const TMDIChild& window,
                              const TPageSetup& setup, int screenPpi,
                              const TPrintHeaderTexts& texts, int first, int last) {
  PrintOutcome outcome;
  QPainter painter;
  QtPrinterDevice device(printer, painter);
  QtCanvas canvas(painter, PrintFonts());
  TRecordPrint print(window, device, setup, screenPpi);
  print.SetHeaderTexts(texts);
  // The check runs before the printer is opened, so nothing is started for an unusable page.
  if (!print.PageWidthUsable()) {
    outcome.Error =
        Tq("The page has no room for the curves at this zoom: choose smaller margins, leave out "
           "the curve names or zoom out.");
    return outcome;
  }
  const int sheets = print.VertPageCount();
  const WaitCursor wait;
  QProgressDialog progress(Tq("Printing..."), Tq("Cancel"), 0,
                           std::max(1, (last - first + 1) * sheets), parent);
  progress.setWindowModality(Qt::WindowModal);
  // The dialog appears only if the job lasts longer than 700 ms.
  progress.setMinimumDuration(700);
  QElapsedTimer shown;
  shown.start();
  print.SetProgress([&](int done) {
    // A few times a second, not per sheet.
    if (shown.elapsed() >= 250) {
      progress.setValue(std::min(done, progress.maximum()));
      shown.restart();
    }
    // Returning false after Cancel stops FilePrint, which then returns false.
    return !progress.wasCanceled();
  });
  try {
    outcome.Printed = print.FilePrint(canvas, false, first, last, 1, sheets);
    outcome.Cancelled = !outcome.Printed;
  } catch (const std::exception& e) {
    // After an exception, Printed and Cancelled both stay false and only Error is set.
    outcome.Error = QString::fromStdString(e.what());
  }
  return outcome;
}

QImage PreviewSheet(const QPrinter& printer, const TMDIChild& window, const TPageSetup& setup,
                    int screenPpi, const TPrintHeaderTexts& texts, int i, int j, int dpi) {
  ImagePrinterDevice device(printer, dpi);
  {
    QPainter painter(&device.Image());
    painter.setRenderHint(QPainter::TextAntialiasing);
    QtCanvas canvas(painter, PrintFonts());
    TRecordPrint print(window, device, setup, screenPpi);
    print.SetHeaderTexts(texts);
    // Prints exactly page i, sheet j.
    print.FilePrint(canvas, true, i, i, j, j);
  }
  return device.Image();
}

}  // namespace tavlon::ui
