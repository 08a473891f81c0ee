/*
 * Draws a record into a PNG the way its window shows it, without a display. EnsureGuiApplication
 * sets up a Qt GUI application, on the offscreen platform when none is set. OpenForDrawing then
 * loads the record into a window whose curve area leaves room for the names column and the
 * splitter. RunRender applies templates, units, calculated and derived curves, zoom, position and
 * markers to that window, then paints it onto an image with PaintRecordView. The PNG is encoded in
 * memory and written through a file transaction, so the target is replaced only after the write
 * commits.
 */
#include "app/CliRender.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/CliCommands.h"
#include "app/CliDerive.h"
#include "app/CliRecord.h"
#include "recordwindow/RecordView.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "shell/DataFolder.h"
#include "support/FileNames.h"
#include "support/FileTransaction.h"
#include "support/KxIniFile.h"
#include "support/TextHelpers.h"
#include "ui/QtCanvas.h"
#include "ui/SettingsBridge.h"

namespace tavlon::cli {

namespace {
// Pixels between the names column and the curve area. They are taken out of the curve area's width
// and used as the view's gap.
constexpr int kSplitterWidth = 4;
}

std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
  // Text needs a GUI application; without a display the offscreen platform serves.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the toolkit would choose by itself, without its warning on standard error.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // A per-user folder, for example /tmp/runtime-1000 for uid 1000, created with owner-only
    // rights. An existing one is used as it is; on any other failure the variable stays unset.
    const std::string runtime = "/tmp/runtime-" + std::to_string(::getuid());
    if (::mkdir(runtime.c_str(), 0700) == 0 || errno == EEXIST)
      qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
  }
  // One application per process: a caller that has one (a test) keeps it.
  static int qtArgc = 1;
  static char name[] = "tavlon-cli";
  static char* qtArgv[] = {name, nullptr};
  // Returns null when an application already exists. Otherwise the caller must hold the returned
  // one for as long as it draws.
  if (QCoreApplication::instance() != nullptr) return nullptr;
  return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

std::unique_ptr<TMDIChild> OpenForDrawing(const std::string& record, int width, int height,
                                          std::string& message) {
  const std::string folder = DataFolder("Tavlon", false);
  TKxIniFile ini(folder + "Tavlon.ini");
  TOptionsDlg options(&ini, folder);
  auto window = std::make_unique<TMDIChild>(ui::RecordWindowSettingsFrom(options));
  // The curve area is the picture width minus the names column and the splitter. For a 1600-pixel
  // picture with a 200-pixel names column, that is 1600 - 200 - 4 = 1396.
  window->SetCurveAreaSize(width - window->NamesShownWidth() - kSplitterWidth, height);
  // Any record kind, read as the window reads it (a .ZAV with its continuation files too).
  TLoadedRecord loaded;
  message = LoadRecordDocument(record, window->Settings(), options.FolytOsszefuz(), TProgressFn(),
                               loaded);
  if (!message.empty()) return nullptr;
  if (window->Settings().MeasuredFrequency) MeasureFrequency(loaded);
  RecomputeDerivedCurves(loaded, window->Settings(), TProgressFn());
  window->Adopt(std::move(loaded));
  return window;
}

// Exit codes: 2 for bad usage or options the record cannot take, 1 for a record or file that
// cannot be read or written, 0 once the PNG path is printed.
int RunRender(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return 2;
  const std::string record = argv[0];
  const std::string png = argv[1];
  int width = 1600, height = 1000, zoom = -1, repeat = 1;
  double from = 0, left = kNincsMarker, right = kNincsMarker;
  bool haveFrom = false, haveType2 = false, fit = false;
  TMerTip type = mtMinta, type2 = mtMinta;
  int select = 0, second = 0;  // name-column rows from 1; 0: as loaded
  std::vector<std::string> calcs;
  TDeriveOptions derives;
  TWindowOptions windowOptions;
  auto take = [&](const std::string& opt, const std::string& value) {
    int32_t n = 0;
    if (opt == "--fit") {
      fit = true;
      return true;
    }
    if (opt == "--calc") {
      calcs.push_back(value);
      return true;
    }
    if (opt == "--reverse-current") {
      derives.ReverseCurrent = true;
      return true;
    }
    if (TakeDeriveOption(opt, value, derives)) return true;
    // Accepted ranges are width 200 to 20000, height 100 to 20000, zoom index 0 to 9, and repeat 1
    // to 1000.
    if (opt == "--width") return TryStrToInt(value, n) && (width = n) >= 200 && width <= 20000;
    if (opt == "--height") return TryStrToInt(value, n) && (height = n) >= 100 && height <= 20000;
    if (opt == "--zoom") return TryStrToInt(value, n) && (zoom = n) >= 0 && zoom <= 9;
    if (opt == "--repeat") return TryStrToInt(value, n) && (repeat = n) >= 1 && repeat <= 1000;
    if (opt == "--from") return haveFrom = TryPontStrToFloat(value, from);
    if (opt == "--left") return TryPontStrToFloat(value, left);
    if (opt == "--right") return TryPontStrToFloat(value, right);
    if (opt == "--type") return ParseMerTip(value, type);
    if (opt == "--type2") return haveType2 = ParseMerTip(value, type2);
    if (opt == "--select") return TryStrToInt(value, n) && (select = n) >= 1;
    if (opt == "--second") return TryStrToInt(value, n) && (second = n) >= 1;
    // Anything not recognised above is tried as --template or --units. False there is reported as
    // a bad option.
    return ParseWindowOption(opt, value, windowOptions);
  };
  if (!ReadOptions(argc, argv, 2, {"--fit", "--reverse-current"}, take, err)) return 2;
  std::string deriveMessage;
  if (!CheckDerived(derives, deriveMessage)) {
    err << deriveMessage << '\n';
    return 2;
  }
  // The image lives in memory whole: four bytes a pixel.
  constexpr int64_t kMaxPixels = 64'000'000;
  // Checked before the application and the record are opened. 1600 x 1000 = 1.6 million pixels
  // passes; 10000 x 10000 = 100 million is refused.
  if (int64_t{width} * height > kMaxPixels) {
    err << "an image of " << width << " x " << height << " pixels is too large: at most "
        << kMaxPixels << " pixels are drawn\n";
    return 2;
  }

  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  std::string message;
  const std::unique_ptr<TMDIChild> opened = OpenForDrawing(record, width, height, message);
  if (!opened) {
    err << message << '\n';
    return 1;
  }
  TMDIChild& window = *opened;
  // Read before the template is applied, so the picture keeps the names width the curve area was
  // sized with.
  const int namesWidth = window.NamesShownWidth();
  if (!ApplyWindowOptions(window, windowOptions, message)) {
    err << message << '\n';
    return 1;
  }
  // Template notes are only reported; they do not stop the run.
  for (const std::string& note : window.TemplateNotes()) err << "warning: " << note << '\n';
  std::vector<const TZirCurve*> made;
  std::string calcMessage;
  // --calc curves are added before derived ones, and the two share made and one message. Either
  // failure exits with 2.
  if (!AddCalcCurves(window, calcs, made, calcMessage) ||
      !AddDerivedCurves(window, derives, made, calcMessage)) {
    err << calcMessage << '\n';
    return 2;
  }
  if (zoom >= 0 && !window.SetXFelbIx(zoom)) {
    err << "zoom " << zoom << " is too wide for this record\n";
    return 2;
  }
  // --from is applied last, after the zoom index and the fit have settled the scale.
  if (fit) window.ZoomToFit();
  if (haveFrom) window.SetAblakPozicio(window.IdoToPoz(from, 0));
  const int rows = window.RowCount();
  // Rows are counted only now, after the added curves are in place.
  if (select > rows || second > rows) {
    err << "the record has " << rows << " rows\n";
    return 2;
  }
  // The markers as the window shows them: its box font, its types and selection.
  window.SetTextMeasure(ui::ValueLabelMeasure());
  window.SetMertip(0, type);
  window.SetMertip(1, type2);
  window.SetKetMeres(haveType2);
  // Rows are counted from 1 on the command line and from 0 in the window.
  if (select > 0) window.SetAktSelected(select - 1);
  if (second > 0) window.SetKiv2Ix(second - 1);
  // The right marker is set before the left, as in RunPrint, and one MarkersUpdate then follows
  // for both.
  if (MarkerVan(right)) window.MarkerIdoBeallit(false, right);
  if (MarkerVan(left)) window.MarkerIdoBeallit(true, left);
  window.MarkersUpdate();

  QImage image(width, height, QImage::Format_RGB32);
  TRecordViewOptions view;
  view.NamesWidth = namesWidth;
  view.NamesHeight = height;
  // Without a names column there is no splitter gap.
  view.Gap = namesWidth > 0 ? kSplitterWidth : 0;
  // --repeat paints the same picture again over the last one. Each pass first fills the whole
  // image with the grid colour, so only the final pass shows.
  for (int i = 0; i < repeat; ++i) {
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height, ui::ToQColor(view.Colors.Grid));
    ui::QtCanvas canvas(painter);
    PaintRecordView(canvas, window, view);
  }
  // Light compression: the default level costs more than the whole drawing. Written beside
  // the target and renamed into place, like a record: a failed write keeps the old image.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, a quality of 70 picks a compression level, not a loss of detail. An encoding
    // failure exits before any target file is touched.
    if (!image.save(&buffer, "PNG", 70)) {
      err << "cannot write " << png << ": the image could not be encoded\n";
      return 1;
    }
  }
  TFileTransaction files;
  std::string error;
  TOutFile* file = files.Add(png, error);
  // When Add fails, file is null and error already holds the reason, so one message covers both
  // failures.
  if (file) {
    file->Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    error = files.Commit();
  }
  if (!error.empty()) {
    err << "cannot write " << png << ": " << error << '\n';
    return 1;
  }
  out << png << '\n';
  return 0;
}

}  // namespace tavlon::cli
