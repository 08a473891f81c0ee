/*
 * Shows an R-X impedance diagram for one record window, exports it to PNG or SVG, prints it, and
 * edits the relay zones drawn over it. RxWindow keeps the analysis under a Key made of the model's
 * address, edit generation, roles, line JSON and current direction. Refresh recomputes the
 * analysis, line data, fault location and span list only when that key changes. It rebuilds the
 * RxDiagram only when the key, span, event or zones version differ from those last built. The
 * owner's signals and, while the window shows, a 700 ms timer call Refresh, and the drawing widget
 * is painted from diagram_ through an event filter. RxZonesDialog reparses the zone text on each
 * edit and enables OK only when the text parses without problems.
 */
#include "ui/RxWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include <nlohmann/json.hpp>

#include "print/SvgCanvas.h"
#include "recordwindow/MDIChild.h"
#include "session/RecordAnalysis.h"
#include "shell/UserStore.h"
#include "support/FileTransaction.h"
#include "ui/FaultReportPrinter.h"
#include "ui/MessageBoxes.h"
#include "ui/QtCanvas.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

namespace {

// Store keys: the last zones file, and the station name it was saved for.
constexpr char kZonesFileKey[] = "RxDiagram/ZonesFile";
constexpr char kZonesStationKey[] = "RxDiagram/ZonesStation";

// The screen's fonts of the picture: the window's, its bold form and the small one.
QtCanvasFonts ScreenFonts() {
  // The bold font is a copy of the application font, so it keeps its family and size.
  QFont normal = QApplication::font();
  QFont bold = normal;
  bold.setBold(true);
  return QtCanvasFonts{normal, bold, ValueLabelFont()};
}

SvgFont SvgFontOf(const QFont& font) {
  // A font given in points has pixelSize() of -1, so the size actually resolved is taken from
  // QFontInfo. The ascent from the metrics lets the SVG place baselines. The family gets a
  // sans-serif fallback.
  const QFontMetricsF m(font);
  SvgFont f;
  f.family = font.family().toStdString() + ", sans-serif";
  f.pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  f.ascent = m.ascent();
  f.bold = font.bold();
  return f;
}

std::string Extension(const std::string& path) {
  // Lower-cased suffix: "Plot.PNG" gives "png", and a name without a suffix gives an empty string.
  const std::string name = QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
  return name;
}

std::string WriteBytes(const std::string& path, const QByteArray& bytes) {
  // The file is written through a transaction. Add returns null and fills `error` when the file
  // cannot be opened, and Commit's result is the error text, empty on success.
  TFileTransaction files;
  std::string error;
  TOutFile* file = files.Add(path, error);
  if (!file) return error;
  file->Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return files.Commit();
}

}  // namespace

std::string WriteRxPicture(const RxDiagram& diagram, const std::string& path, int width,
                           int height) {
  // Clamped: a width of 100 becomes 200, and 10000 becomes 8000.
  width = std::clamp(width, 200, 8000);
  height = std::clamp(height, 150, 8000);
  const std::string extension = Extension(path);
  const QtCanvasFonts fonts = ScreenFonts();
  if (extension == "svg") {
    // Both arrays are in the order Normal, ValueBox, Bold, which is the order the measuring
    // lambda's indices 0, 1 and 2 assume.
    const std::array<QFont, 3> qfonts = {fonts.Normal, fonts.ValueBox, fonts.Bold};
    const std::array<SvgFont, 3> svgFonts = {SvgFontOf(fonts.Normal), SvgFontOf(fonts.ValueBox),
                                             SvgFontOf(fonts.Bold)};
    SvgCanvas svg(width, height, svgFonts, [qfonts](TCanvasFont font, const std::string& text) {
      const QFont& f = qfonts[font == TCanvasFont::ValueBox ? 1
                              : font == TCanvasFont::Bold   ? 2
                                                            : 0];
      const QFontMetrics m(f);
      // Text is measured with Qt's metrics, so the SVG layout spaces text as on screen.
      return TTextExtent{m.horizontalAdvance(QString::fromStdString(text)), m.height()};
    });
    PaintRxDiagram(svg, diagram, 0, 0, width, height);
    const std::string doc = svg.Document();
    return WriteBytes(path, QByteArray(doc.data(), static_cast<qsizetype>(doc.size())));
  }
  // Any other extension, or none, writes nothing and returns this message.
  if (extension != "png")
    return RxWindow::tr("Give the file name the extension .png or .svg.").toStdString();
  // Twice the pixels: sharp on a screen of high density and when zoomed.
  QImage image(width * 2, height * 2, QImage::Format_RGB32);
  // With a device pixel ratio of 2, painting in logical units fills the doubled image: 800×600
  // gives 1600×1200 pixels.
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  {
    // The painter lives in its own block, so it has ended before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QtCanvas canvas(painter, fonts);
    PaintRxDiagram(canvas, diagram, 0, 0, width, height);
  }
  // Encoded in memory first, so the PNG goes through the same file transaction as the SVG.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    return RxWindow::tr("The image could not be made.").toStdString();
  return WriteBytes(path, bytes);
}

bool PrintRxDiagram(const RxDiagram& diagram, QPrinter& printer) {
  // Set here as well, because the function can be given any printer.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  // The printable area in device pixels at the printer's resolution.
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  QtCanvas canvas(painter, ReportFonts());
  RxPaintOptions options;
  // Scales lengths laid out for 96 dpi to the printer: at 1200 dpi the unit is 12.5.
  options.unit = printer.resolution() / 96.0;
  PaintRxDiagram(canvas, diagram, 0, 0, area.width(), area.height(), options);
  return painter.end();
}

RxWindow::RxWindow(RecordWindow* owner, AnalysisFn analysis, TUserStore* store)
    // A tool window over the main window, like the phasor diagram, never above dialogs.
    : QWidget(owner, Qt::Tool), owner_(owner), analysisOf_(std::move(analysis)), store_(store) {
  setObjectName(QStringLiteral("RxWindow"));
  setWindowTitle(tr("R-X Diagram"));
  resize(980, 720);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Span:"), this));
  span_ = new QComboBox(this);
  span_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  top->addWidget(span_);
  top->addSpacing(16);
  const auto& all = analysis::AllLoops();
  // Six check boxes for the first six loops of AllLoops. Each toggle copies all six states into
  // diagram_.shown and repaints without rebuilding the diagram.
  for (int k = 0; k < 6; ++k) {
    loops_[k] = new QCheckBox(QString::fromStdString(all[static_cast<size_t>(k)].Name()), this);
    loops_[k]->setChecked(true);
    top->addWidget(loops_[k]);
    connect(loops_[k], &QCheckBox::toggled, this, [this] {
      for (int j = 0; j < 6; ++j) diagram_.shown[static_cast<size_t>(j)] = loops_[j]->isChecked();
      drawing_->update();
    });
  }
  top->addStretch();
  layout->addLayout(top);

  drawing_ = new QWidget(this);
  drawing_->setObjectName(QStringLiteral("RxDrawing"));
  drawing_->setMinimumSize(420, 320);
  drawing_->setAutoFillBackground(true);
  QPalette pal = drawing_->palette();
  pal.setColor(QPalette::Window, Qt::white);
  drawing_->setPalette(pal);
  // The drawing widget's paint events are handled by eventFilter.
  drawing_->installEventFilter(this);
  layout->addWidget(drawing_, 1);

  auto* buttons = new QHBoxLayout;
  zonesButton_ = new QPushButton(tr("Zones..."), this);
  zonesButton_->setToolTip(tr("The relay zones drawn over the impedances"));
  auto* exportButton = new QPushButton(tr("Export..."), this);
  exportButton->setToolTip(tr("Save the diagram as a PNG image or an SVG drawing"));
  auto* print = new QPushButton(tr("Print..."), this);
  auto* close = new QPushButton(tr("Close"), this);
  buttons->addWidget(zonesButton_);
  buttons->addWidget(exportButton);
  buttons->addWidget(print);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(zonesButton_, &QPushButton::clicked, this, &RxWindow::EditZones);
  connect(exportButton, &QPushButton::clicked, this, &RxWindow::ChooseExport);
  connect(print, &QPushButton::clicked, this, &RxWindow::PrintDiagram);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // filling_ keeps FillSpans' clear and addItem calls, which change the current index, from
  // starting a Refresh.
  connect(span_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) Refresh();
  });
  // The markers move, the record changes: the diagram follows.
  connect(owner_, &RecordWindow::MarkerReadoutChanged, this, [this] {
    // Ignored while hidden. ShowDiagram refreshes when the window is shown again.
    if (isVisible()) Refresh();
  });
  connect(owner_, &RecordWindow::StateChanged, this, [this] {
    if (isVisible()) Refresh();
  });
  // The line data and the current direction are changed by dialogs of their own: a look now
  // and then while the window shows costs a comparison of a few values.
  watch_ = new QTimer(this);
  // Runs only between showEvent and hideEvent. Most ticks find the key unchanged and only update
  // the shown flags and the marker time.
  watch_->setInterval(700);
  connect(watch_, &QTimer::timeout, this, &RxWindow::Refresh);
}

RxWindow::Key RxWindow::KeyOf(const TMDIChild& m) const {
  // The model's address tells records apart. The other fields change when the record, its roles,
  // its line data or its current direction are edited.
  return Key{&m, m.EditGeneration(), m.Roles(), m.LineJson(), m.ReverseCurrent()};
}

void RxWindow::ShowDiagram() {
  // Centred on the owner's top-level window only when it is not yet visible, so a window the user
  // moved keeps its place.
  if (!isVisible() && owner_) {
    const QRect r = owner_->window()->frameGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  // Refreshed after showing, since signals that arrived while hidden were ignored.
  Refresh();
}

void RxWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watch_->start();
}

void RxWindow::hideEvent(QHideEvent* event) {
  watch_->stop();
  QWidget::hideEvent(event);
}

void RxWindow::FillSpans() {
  // The list is item 0 for the fault at the right marker, items 1 to n for the n events, and a
  // last item for the span between the markers. Refresh relies on this layout.
  filling_ = true;
  const int before = span_->currentIndex();
  const int beforeCount = span_->count();
  span_->clear();
  span_->addItem(tr("Fault at the right marker"));
  const size_t events = analysis_ ? analysis_->events.size() : 0;
  for (size_t k = 0; k < events; ++k) {
    const analysis::FaultEvent& e = analysis_->events[k];
    span_->addItem(tr("Event %1: %2 at %3 ms")
                       .arg(k + 1)
                       .arg(QString::fromLatin1(analysis::FaultTypeName(e.type)))
                       .arg(e.inceptionMs, 0, 'f', 1));
  }
  span_->addItem(tr("Between the markers"));
  // The same choice as before when the list is the same; else the fault at the marker.
  span_->setCurrentIndex(beforeCount == span_->count() && before >= 0 ? before : 0);
  filling_ = false;
}

void RxWindow::LoadRememberedZones(const TMDIChild& m) {
  // Set first, so the store is read once per window even when nothing matches.
  zonesLooked_ = true;
  if (!store_) return;
  const std::optional<std::string> file = store_->ReadString(kZonesFileKey);
  const std::optional<std::string> station = store_->ReadString(kZonesStationKey);
  // Nothing is loaded without a stored file name, or when the stored station differs from this
  // record's station.
  if (!file || file->empty() || station.value_or("") != m.AllomasNev()) return;
  analysis::ZoneSet zones;
  // An empty problem list means the file read cleanly. Otherwise the current zones stay as they
  // are.
  if (analysis::ReadZonesFile(*file, zones).empty()) {
    zones_ = zones;
    zonesFile_ = *file;
    // Bumping the version makes Refresh rebuild the diagram.
    ++zonesVersion_;
  }
}

void RxWindow::SetZones(const analysis::ZoneSet& zones, const std::string& file) {
  zones_ = zones;
  zonesFile_ = file;
  ++zonesVersion_;
  const TMDIChild* m = owner_->Model();
  // Remembered only for a loaded record and a named file. Zones that were typed but never saved to
  // a file are not stored.
  if (store_ && m && !file.empty()) {
    store_->WriteString(kZonesFileKey, file);
    store_->WriteString(kZonesStationKey, m->AllomasNev());
  }
  Refresh();
}

void RxWindow::Refresh() {
  TMDIChild* m = owner_->Model();
  // Nothing is done until the record has loaded.
  if (!m) return;
  setWindowTitle(tr("R-X Diagram") + QStringLiteral(" - ") + QString::fromStdString(m->Caption()));
  const Key key = KeyOf(*m);
  // The record as the analysis reads it, made only when something is computed (it copies the
  // sample times).
  std::optional<analysis::RecordInput> made;
  // Built at most once per Refresh, and only when the location or the diagram is computed. The
  // origin in microseconds is passed only when the record has time stamps, otherwise 0.
  auto input = [&made, m]() -> const analysis::RecordInput& {
    if (!made)
      made.emplace(AnalysisInputFrom(m->ZirCurves(), m->LineFrek().LineFrek(), m->MintaIdo(),
                                     m->CmtdInf().HasStamps ? m->CmtdInf().OriginMicros : 0));
    return *made;
  };
  bool rebuild = false;
  // On the first call or a changed key, the analysis is recomputed and the line data, location and
  // line problem are reset.
  if (!analysis_ || !(key == key_)) {
    key_ = key;
    analysis_ = analysisOf_(*m);
    line_.reset();
    location_.reset();
    lineProblem_.clear();
    if (!m->LineJson().empty()) {
      // With no callback and exceptions turned off, bad JSON yields a discarded value instead of
      // throwing.
      const nlohmann::json json = nlohmann::json::parse(m->LineJson(), nullptr, false);
      analysis::LineData line;
      lineProblem_ = json.is_discarded() ? std::string("the line data is not JSON")
                                         : analysis::FromJson(json, line);
      // line_ is set only when FromJson reports no problem. Otherwise the problem becomes a note
      // on the diagram.
      if (lineProblem_.empty()) line_ = line;
    }
    if (line_) {
      // The location takes noticeable time, so a wait cursor is shown around it.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      location_ = analysis::Locate(
          analysis::Terminal{&input(), analysis_.get(), m->ReverseCurrent()}, *line_);
      QApplication::restoreOverrideCursor();
    }
    // The remembered zones are looked up only once per window.
    if (!zonesLooked_) LoadRememberedZones(*m);
    // Called after analysis_ is replaced, since the list names its events.
    FillSpans();
    rebuild = true;
  }

  // The span: the chosen event's, the one at the right marker's, or the markers' own.
  const double right = m->JobbMarker() ? m->JobbMarker()->PozicioIdo() : RxDiagram::kNone;
  const double left = m->BalMarker() ? m->BalMarker()->PozicioIdo() : RxDiagram::kNone;
  const int choice = span_->currentIndex();
  const int events = static_cast<int>(analysis_->events.size());
  int event = -1;
  double from = RxDiagram::kNone, to = RxDiagram::kNone;
  // The last item spans from the earlier marker to the later one. Markers at 120 and 40 ms give 40
  // to 120, and with events at 30 and 55 ms, event 1 (the second) is chosen.
  if (choice == events + 1) {
    if (std::isfinite(left) && std::isfinite(right)) {
      from = std::min(left, right);
      to = std::max(left, right);
    }
    for (int k = 0; k < events && event < 0; ++k) {
      const double at = analysis_->events[static_cast<size_t>(k)].inceptionMs;
      if (at >= from && at <= to) event = k;
    }
  } else {
    // Item k≥1 takes event k-1. Item 0 asks RxEventAt for the event at the right marker, which can
    // be -1. A found event gives the span through RxEventSpan.
    event = choice >= 1 ? choice - 1 : RxEventAt(*analysis_, right);
    if (event >= 0) RxEventSpan(*analysis_, static_cast<size_t>(event), from, to);
  }
  // Without an event and without a span from it, both markers at different times give the span.
  if (event < 0 && !(to > from) && std::isfinite(left) && std::isfinite(right) && left != right) {
    from = std::min(left, right);
    to = std::max(left, right);
  }
  // Rebuilt only when an input differs from the last build, so unchanged timer ticks cost no
  // recomputation.
  if (rebuild || event != builtEvent_ || from != builtFrom_ || to != builtTo_ ||
      zonesVersion_ != builtZones_) {
    RxSource source;
    source.record = &input();
    source.analysis = analysis_.get();
    source.line = line_ ? &*line_ : nullptr;
    source.reverseCurrent = m->ReverseCurrent();
    // Zones are passed only when the set has at least one zone.
    source.zones = zones_.zones.empty() ? nullptr : &zones_;
    source.location = location_ ? &*location_ : nullptr;
    diagram_ = BuildRxDiagram(source, from, to, event);
    // A line data problem is placed first among the notes.
    if (!lineProblem_.empty())
      diagram_.notes.insert(diagram_.notes.begin(), tr("The record's line data cannot be used: %1")
                                                        .arg(QString::fromStdString(lineProblem_))
                                                        .toStdString());
    builtEvent_ = event;
    builtFrom_ = from;
    builtTo_ = to;
    builtZones_ = zonesVersion_;
  }
  // The loop flags and the marker time change without a rebuild, so they are copied on every call.
  for (int k = 0; k < 6; ++k) diagram_.shown[static_cast<size_t>(k)] = loops_[k]->isChecked();
  diagram_.markerMs = right;
  drawing_->update();
}

QImage RxWindow::Picture(QSize size) {
  // Paints diagram_ as it stands at the given size, without a Refresh first.
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QtCanvas canvas(painter, ScreenFonts());
  PaintRxDiagram(canvas, diagram_, 0, 0, size.width(), size.height());
  return image;
}

bool RxWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the drawing widget's paint event after painting diagram_ over its
  // white background.
  if (watched == drawing_ && event->type() == QEvent::Paint) {
    QPainter painter(drawing_);
    painter.setRenderHint(QPainter::Antialiasing);
    QtCanvas canvas(painter, ScreenFonts());
    PaintRxDiagram(canvas, diagram_, 0, 0, drawing_->width(), drawing_->height());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool RxWindow::ExportTo(const QString& path) {
  // Uses the drawing's current size in logical pixels. A PNG is written at twice that.
  const std::string error =
      WriteRxPicture(diagram_, path.toStdString(), drawing_->width(), drawing_->height());
  if (error.empty()) return true;
  // The two %s are filled in order with the path and the error text.
  ShowMessage(MessageKind::Error,
              FormatMessage(tr("The diagram could not be written to %s:\n%s"),
                            QDir::toNativeSeparators(path), QString::fromStdString(error)));
  return false;
}

void RxWindow::ChooseExport() {
  const TMDIChild* m = owner_->Model();
  QFileDialog dialog(this, tr("Export R-X Diagram"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QString png = tr("PNG Images (*.png)"), svg = tr("SVG Drawings (*.svg)");
  dialog.setNameFilters({png, svg});
  dialog.setDefaultSuffix(QStringLiteral("png"));
  // The default suffix follows the chosen filter, so a name typed without an extension under the
  // SVG filter gets .svg.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, svg](const QString& f) {
    dialog.setDefaultSuffix(f == svg ? QStringLiteral("svg") : QStringLiteral("png"));
  });
  if (m) {
    const QFileInfo record(QString::fromStdString(m->FajlNev()));
    dialog.setDirectory(record.absolutePath());
    // Suggests the record's folder, and for a record named x.cfg the name x-rx.png.
    dialog.selectFile(record.completeBaseName() + QStringLiteral("-rx.png"));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportTo(dialog.selectedFiles().front());
}

void RxWindow::PrintDiagram() {
  QPrinter printer(QPrinter::HighResolution);
  // Landscape is set before the dialog opens, so the dialog starts with it.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintRxDiagram(diagram_, printer))
    ShowMessage(MessageKind::Error, tr("The diagram could not be printed."));
}

void RxWindow::EditZones() {
  // Starts from the current zones and file. On OK, SetZones stores them, remembers the file for
  // this station and refreshes.
  RxZonesDialog dialog(zones_, zonesFile_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  SetZones(dialog.Zones(), dialog.File());
}

// --- The zones dialog ------------------------------------------------------------------------

RxZonesDialog::RxZonesDialog(const analysis::ZoneSet& zones, const std::string& file,
                             QWidget* parent)
    : QDialog(parent), zones_(zones), file_(file) {
  setObjectName(QStringLiteral("RxZonesDialog"));
  setWindowTitle(tr("Relay Zones"));
  resize(640, 460);
  auto* layout = new QVBoxLayout(this);
  auto* help = new QLabel(
      tr("One zone a line, ohm and degrees; # starts a comment.\n"
         "side primary | side secondary   (the ohms of the zones; primary unless given)\n"
         "mho NAME reach=OHM angle=DEG [offset=OHM]\n"
         "quad NAME x=OHM r=OHM angle=DEG [rl=OHM] [xb=OHM] [dir=LOW,HIGH]"),
      this);
  help->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(help);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("RxZonesText"));
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The file's own text (its comments too) when it still reads, else the zones written out.
  std::string shown;
  // A non-empty problem from ReadZonesText means the file did not read. Then, or when there is no
  // file, the zones are written out as text.
  if (file.empty() || !analysis::ReadZonesText(file, shown).empty()) shown = ZonesText(zones);
  text_->setPlainText(QString::fromStdString(shown));
  layout->addWidget(text_, 1);
  problems_ = new QLabel(this);
  problems_->setObjectName(QStringLiteral("RxZonesProblems"));
  problems_->setWordWrap(true);
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette pal = problems_->palette();
  pal.setColor(QPalette::WindowText, QColor(170, 0, 0));
  problems_->setPalette(pal);
  layout->addWidget(problems_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* open = box->addButton(tr("Open..."), QDialogButtonBox::ActionRole);
  auto* save = box->addButton(tr("Save As..."), QDialogButtonBox::ActionRole);
  ok_ = box->button(QDialogButtonBox::Ok);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Every edit reparses, which keeps the problem list and the OK button current.
  connect(text_, &QPlainTextEdit::textChanged, this, &RxZonesDialog::Check);
  // The open and save dialogs start in the current file's folder, or at Qt's default when there is
  // no file.
  auto folder = [this] {
    return file_.empty() ? QString() : QFileInfo(QString::fromStdString(file_)).absolutePath();
  };
  const QString filter = tr("Zone Files (*.zones *.txt)");
  connect(open, &QPushButton::clicked, this, [this, folder, filter] {
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Zones"), folder(), filter + QStringLiteral(";;") + tr("All Files (*)"));
    if (!path.isEmpty()) OpenFile(path);
  });
  connect(save, &QPushButton::clicked, this, [this, filter] {
    QFileDialog dialog(this, tr("Save Zones"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({filter, tr("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("zones"));
    if (!file_.empty()) dialog.selectFile(QString::fromStdString(file_));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      SaveFile(dialog.selectedFiles().front());
  });
  // Run once for the starting text, so OK and zones_ match it from the start.
  Check();
}

void RxZonesDialog::Check() {
  analysis::ZoneSet parsed;
  const std::vector<std::string> problems =
      analysis::ParseZones(text_->toPlainText().toStdString(), parsed);
  QStringList lines;
  for (const std::string& p : problems) lines << QString::fromStdString(p);
  problems_->setText(lines.join(QLatin1Char('\n')));
  // OK is enabled only with no problems, and only then is zones_ replaced. So zones_ always holds
  // the last text that parsed.
  ok_->setEnabled(problems.empty());
  if (problems.empty()) zones_ = parsed;
}

bool RxZonesDialog::OpenFile(const QString& path) {
  std::string text;
  const std::string problem = analysis::ReadZonesText(path.toStdString(), text);
  if (!problem.empty()) {
    ShowMessage(MessageKind::Error, QString::fromStdString(problem));
    return false;
  }
  // setPlainText emits textChanged, so Check parses the opened text straight away.
  file_ = path.toStdString();
  text_->setPlainText(QString::fromStdString(text));
  return true;
}

bool RxZonesDialog::SaveFile(const QString& path) {
  // Checked first, so ok_ reflects the text as it is now.
  Check();
  if (!ok_->isEnabled()) {
    ShowMessage(MessageKind::Error, tr("The zones have problems; they are not saved."));
    return false;
  }
  // The text is written as UTF-8 exactly as typed, comments included.
  const std::string error = WriteBytes(path.toStdString(), text_->toPlainText().toUtf8());
  if (!error.empty()) {
    ShowMessage(MessageKind::Error,
                FormatMessage(tr("The zones could not be written to %s:\n%s"),
                              QDir::toNativeSeparators(path), QString::fromStdString(error)));
    return false;
  }
  // file_ changes only after a successful write.
  file_ = path.toStdString();
  return true;
}

}  // namespace tavlon::ui
