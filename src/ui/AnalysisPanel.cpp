/*
 * Shows the fault analysis and the fault location of the active record window in a dock panel and
 * caches both per model. ShowFor asks Analysis and Location for the window's model and stores
 * their results, the other end and two flags in the shown fields. It then calls Fill, which writes
 * the labels and the events table and finishes with FillLocation for the location table. Analysis
 * is recomputed only when the model's edit generation or roles change. Location also follows the
 * line data, the current direction, the other end and the analysis object. Buttons and table
 * clicks only emit signals, and the static GoTo functions move a model's view and markers.
 */
#include "ui/AnalysisPanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "curves/CurveText.h"
#include "recordwindow/MDIChild.h"
#include "session/RecordAnalysis.h"
#include "ui/LineLocation.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

namespace {

// Non-finite values, such as the NAN passed for missing cells, show as "-"; other values go
// through MeasuredText with the unit, or an empty unit when none is given.
QString Number(double v, const char* unit = nullptr) {
  if (!std::isfinite(v)) return QStringLiteral("-");
  return QString::fromStdString(MeasuredText(v, unit ? unit : ""));
}

// Distances and times with a fixed number of decimals, in the locale's form.
QString Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return QStringLiteral("-");
  // For example, 12.345 with 2 decimals reads 12.35, or 12,35 in a locale with a decimal comma.
  return QLocale().toString(v, 'f', decimals);
}

QString Span(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to)) return QStringLiteral("-");
  // For example, 10.04 and 30 give "10.0 … 30.0"; if either end is non-finite the result is "-".
  return Fixed(from, 1) + QStringLiteral(" \u2026 ") + Fixed(to, 1);
}

QString Polar(std::complex<double> z) {
  // The magnitude gets 2 decimals and the angle, turned from radians to degrees, gets 1: 3+4i
  // gives "5.00 Ω ∠ 53.1°".
  return QLocale().toString(std::abs(z), 'f', 2) + QStringLiteral(" \u03a9 \u2220 ") +
         QLocale().toString(std::arg(z) * 180.0 / 3.14159265358979323846, 'f', 1) +
         QStringLiteral("\u00b0");
}

void ResetTable(QTableWidget* table, const QStringList& headers) {
  // clear() drops the items and the header labels, so the headers are set again; rows start at 0
  // for the caller to size.
  table->clear();
  table->setColumnCount(static_cast<int>(headers.size()));
  table->setHorizontalHeaderLabels(headers);
  table->setRowCount(0);
}

QTableWidget* NewTable(QWidget* parent, const QString& name) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  // The table is read-only, selects one whole row at a time and shows no row numbers.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->setVisible(false);
  table->setMinimumHeight(70);
  return table;
}

void SetRow(QTableWidget* table, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    // The first column is text and stays left-aligned; the numbers after it align right. setItem
    // makes the table own each item.
    if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, c, item);
  }
}

// Searches linearly by event index. Returns null when there is no location result or the event was
// not located. The pointer points into result->events and stays valid only while that result
// lives.
const analysis::EventLocation* LocationOf(const analysis::LocationResult* result, size_t event) {
  if (!result) return nullptr;
  for (const analysis::EventLocation& e : result->events)
    if (e.event == event) return &e;
  return nullptr;
}

}  // namespace

AnalysisPanel::AnalysisPanel(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("AnalysisPanel"));
  setWindowTitle(tr("Fault Analysis"));
  setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  // Every text label wraps and its text can be selected with the mouse.
  auto label = [body](const QString& name) {
    auto* l = new QLabel(body);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  summary_ = label(QStringLiteral("AnalysisSummary"));
  layout->addWidget(summary_);
  lineText_ = label(QStringLiteral("LineSummary"));
  layout->addWidget(lineText_);
  otherText_ = label(QStringLiteral("OtherEndSummary"));
  layout->addWidget(otherText_);
  tabs_ = new QTabWidget(body);
  tabs_->setObjectName(QStringLiteral("AnalysisTabs"));
  table_ = NewTable(tabs_, QStringLiteral("AnalysisEvents"));
  locationTable_ = NewTable(tabs_, QStringLiteral("LocationTable"));
  // Tab texts are left empty here; ReTranslate names them.
  tabs_->addTab(table_, QString());
  tabs_->addTab(locationTable_, QString());
  layout->addWidget(tabs_, 1);
  notes_ = label(QStringLiteral("AnalysisNotes"));
  layout->addWidget(notes_);
  auto* buttons = new QHBoxLayout;
  roles_ = new QPushButton(body);
  lineButton_ = new QPushButton(body);
  lineButton_->setObjectName(QStringLiteral("LineParametersButton"));
  otherButton_ = new QPushButton(body);
  otherButton_->setObjectName(QStringLiteral("OtherLineEndButton"));
  curvesButton_ = new QPushButton(body);
  curvesButton_->setObjectName(QStringLiteral("OtherEndCurvesButton"));
  rx_ = new QPushButton(body);
  rx_->setObjectName(QStringLiteral("AnalysisRxButton"));
  for (QPushButton* b : {roles_, lineButton_, otherButton_, curvesButton_, rx_})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  setWidget(body);
  // Rows are written in event order and the table is not sorted, so the clicked row is the event
  // index that GoToEvent takes.
  connect(table_, &QTableWidget::cellClicked, this,
          [this](int row, int) { emit EventChosen(row); });
  connect(locationTable_, &QTableWidget::cellClicked, this,
          [this](int row, int) { emit LocationChosen(row); });
  connect(roles_, &QPushButton::clicked, this, &AnalysisPanel::RolesRequested);
  connect(lineButton_, &QPushButton::clicked, this, &AnalysisPanel::LineRequested);
  connect(otherButton_, &QPushButton::clicked, this, &AnalysisPanel::OtherEndRequested);
  connect(curvesButton_, &QPushButton::clicked, this, &AnalysisPanel::OtherCurvesRequested);
  connect(rx_, &QPushButton::clicked, this, &AnalysisPanel::RxRequested);
  // Called last, once every widget exists: it sets all texts and calls Fill, which shows "No
  // record." until ShowFor is called.
  ReTranslate();
}

AnalysisPanel::~AnalysisPanel() = default;

std::shared_ptr<const analysis::AnalysisResult> AnalysisPanel::Analysis(const TMDIChild& model) {
  // operator[] creates an empty entry on the first call for a model, and its null result forces
  // the analysis.
  Entry& e = cache_[&model];
  // The result is reused only while the model's edit generation and role string are unchanged; any
  // edit or role change recomputes it.
  if (e.result && e.generation == model.EditGeneration() && e.roles == model.Roles())
    return e.result;
  analysis::AnalysisOptions options;
  options.roles = model.Roles();
  // A long record takes a moment: the hourglass says so.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The origin time is passed only when the record has time stamps, and 0 otherwise.
  const analysis::RecordInput input =
      AnalysisInputFrom(model.ZirCurves(), model.LineFrek().LineFrek(), model.MintaIdo(),
                        model.CmtdInf().HasStamps ? model.CmtdInf().OriginMicros : 0);
  auto result = std::make_shared<const analysis::AnalysisResult>(analysis::Analyze(input, options));
  QApplication::restoreOverrideCursor();
  // The entry is replaced, but a caller still holding the previous shared_ptr, such as shown_,
  // keeps the old result alive.
  e = {model.EditGeneration(), model.Roles(), result};
  return result;
}

AnalysisPanel::Located AnalysisPanel::Location(const TMDIChild& model) {
  // Analysis is called first because it may recompute, and a new result object has a new address,
  // so it misses the location cache below.
  const std::shared_ptr<const analysis::AnalysisResult> result = Analysis(model);
  const std::shared_ptr<const OtherEnd> other = OtherEndOf(&model);
  LocationEntry& e = locations_[&model];
  if (e.analysis == result.get() && e.generation == model.EditGeneration() &&
      e.roles == model.Roles() && e.lineJson == model.LineJson() &&
      e.reverse == model.ReverseCurrent() && e.other == other.get())
    return e.located;
  // The entry is reset to the current key with an empty Located before any early return, so the
  // no-line-data and unreadable-line cases are cached too.
  e = {model.EditGeneration(),
       model.Roles(),
       model.LineJson(),
       model.ReverseCurrent(),
       other.get(),
       result.get(),
       {}};
  // Without line data there is neither a setup nor a problem, which Fill reports as "No line
  // data".
  if (model.LineJson().empty()) return e.located;
  LineSetup setup;
  // A non-empty problem string means the line data could not be read; Fill shows it.
  e.located.problem = ReadLineSetup(model.LineJson(), setup);
  if (!e.located.problem.empty()) return e.located;
  e.located.setup = setup;
  // The engine tavlon-cli locate runs, on the window's curves as the analysis read them.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const analysis::RecordInput input =
      AnalysisInputFrom(model.ZirCurves(), model.LineFrek().LineFrek(), model.MintaIdo(),
                        model.CmtdInf().HasStamps ? model.CmtdInf().OriginMicros : 0);
  const analysis::Terminal local{&input, result.get(), model.ReverseCurrent()};
  // With no other end the remote terminal stays default and Locate gets null in its place.
  const analysis::Terminal remote = other ? other->Terminal() : analysis::Terminal{};
  e.located.result = std::make_shared<const analysis::LocationResult>(
      analysis::Locate(local, setup.line, LocationOptionsOf(setup), other ? &remote : nullptr));
  QApplication::restoreOverrideCursor();
  return e.located;
}

void AnalysisPanel::SetOtherEnd(const TMDIChild* model, std::shared_ptr<const OtherEnd> other) {
  // A null other end removes the entry; Location notices either change because it compares the
  // OtherEnd pointer.
  if (other)
    others_[model] = std::move(other);
  else
    others_.erase(model);
}

std::shared_ptr<const OtherEnd> AnalysisPanel::OtherEndOf(const TMDIChild* model) const {
  const auto found = others_.find(model);
  return found != others_.end() ? found->second : nullptr;
}

void AnalysisPanel::Forget(const TMDIChild* model) {
  // All three maps are keyed by the model's address, so a closed window's entries have to go
  // before another model can get that address.
  cache_.erase(model);
  locations_.erase(model);
  others_.erase(model);
}

void AnalysisPanel::ShowFor(RecordWindow* window) {
  // A null window, or a window without a model, clears everything, and Fill then shows "No
  // record.".
  TMDIChild* model = window ? window->Model() : nullptr;
  shown_ = model ? Analysis(*model) : nullptr;
  located_ = model ? Location(*model) : Located{};
  shownOther_ = model ? OtherEndOf(model) : nullptr;
  shownReverse_ = model && model->ReverseCurrent();
  // True only when both records' MintaIdo Ev is positive; Fill then words the inception offset as
  // a clock difference.
  shownStamped_ =
      model && shownOther_ && model->MintaIdo().Ev > 0 && shownOther_->record.MintaIdo.Ev > 0;
  Fill();
}

void AnalysisPanel::ReTranslate() {
  setWindowTitle(tr("Fault Analysis"));
  roles_->setText(tr("Channel Roles..."));
  rx_->setText(tr("R-X Diagram..."));
  rx_->setToolTip(tr("The loop impedances of the record on the R-X plane"));
  lineButton_->setText(tr("Line Parameters..."));
  otherButton_->setText(tr("Other Line End..."));
  curvesButton_->setText(tr("Show Other End's Curves"));
  curvesButton_->setToolTip(
      tr("The other end's curves in this window, on this record's time base as the two ends "
         "were aligned"));
  tabs_->setTabText(0, tr("Events"));
  tabs_->setTabText(1, tr("Location"));
  Fill();
}

void AnalysisPanel::Fill() {
  const QStringList headers = {tr("Type"),
                               tr("Distance (km)"),
                               tr("% of line"),
                               tr("Inception (ms)"),
                               tr("Clearing (ms)"),
                               tr("Duration (ms)"),
                               tr("Cycles"),
                               tr("IA"),
                               tr("IB"),
                               tr("IC"),
                               tr("IN"),
                               tr("Trip (ms)"),
                               tr("Breaker A (ms)"),
                               tr("Breaker B (ms)"),
                               tr("Breaker C (ms)")};
  // Headers are rebuilt on every fill so that they follow the language in force.
  ResetTable(table_, headers);
  const bool loaded = shown_ != nullptr;
  // These buttons act on a record, so they are off without one; the curves button also needs an
  // other end.
  for (QPushButton* b : {roles_, lineButton_, otherButton_, rx_}) b->setEnabled(loaded);
  curvesButton_->setEnabled(loaded && shownOther_ != nullptr);
  if (!shown_) {
    summary_->setText(tr("No record."));
    lineText_->clear();
    otherText_->clear();
    otherText_->hide();
    notes_->clear();
    // Still called, so that the location table is cleared down to its headers.
    FillLocation();
    return;
  }
  const analysis::AnalysisResult& r = *shown_;
  QString summary = tr("Frequency: stated %1 Hz, measured %2 Hz, used %3 Hz")
                        .arg(Number(r.statedHz), Number(r.measuredHz), Number(r.usedHz));
  QStringList roles;
  // Only roles with a non-empty name are listed; when there are none the summary reads "Roles:
  // none".
  for (int i = 0; i < analysis::kRoleCount; ++i)
    if (!r.roleNames[static_cast<size_t>(i)].empty())
      roles << QStringLiteral("%1: %2").arg(
          QString::fromLatin1(analysis::RoleName(static_cast<analysis::Role>(i))),
          QString::fromStdString(r.roleNames[static_cast<size_t>(i)]));
  summary += QLatin1Char('\n') +
             tr("Roles: %1").arg(roles.isEmpty() ? tr("none") : roles.join(QStringLiteral(", ")));
  if (r.events.empty()) summary += QLatin1Char('\n') + tr("No fault found.");
  summary_->setText(summary);

  // The line, and the other end when one was chosen.
  QString line;
  // Three cases: usable line data, unreadable line data with its reason, or no line data at all.
  if (located_.setup) {
    const analysis::LineData& l = located_.setup->line;
    const QString name =
        l.name.empty() ? QString() : QString::fromStdString(l.name) + QStringLiteral(": ");
    line = tr("Line %1%2 km, Z1 = %3, Z0 = %4 (%5)")
               .arg(name, Fixed(l.LengthKm(), 2), Polar(l.Z1()), Polar(l.Z0()),
                    l.secondary ? tr("secondary ohms") : tr("primary ohms"));
    // This is mentioned only when both source impedances are present.
    if (located_.setup->localSource && located_.setup->remoteSource)
      line += tr("; source impedances given");
  } else if (!located_.problem.empty()) {
    line = tr("The record's line data cannot be used: %1")
               .arg(QString::fromStdString(located_.problem));
  } else {
    line = tr("No line data: \"Line Parameters...\" gives the line the faults are located on.");
  }
  if (shownReverse_) line += tr("; currents reversed (transformers point into the bus)");
  lineText_->setText(line);
  if (shownOther_) {
    const TLoadedRecord& o = shownOther_->record;
    QString other = tr("Other end: %1 (%2, %3)")
                        .arg(QFileInfo(QString::fromStdString(shownOther_->path)).fileName(),
                             QString::fromStdString(o.AllomasNev), QString::fromStdString(o.DevID));
    if (shownOther_->reverseCurrent) other += tr(", currents reversed");
    // The summary uses the first located event that carries an alignment. Without a line setup no
    // location ran, so nothing is said about alignment.
    const analysis::EventLocation* aligned = nullptr;
    if (located_.result)
      for (const analysis::EventLocation& e : located_.result->events)
        if (!e.alignment.empty()) {
          aligned = &e;
          break;
        }
    // Aligned by the time stamps, the clocks are trusted; aligned by inception, the offset is
    // how far the other clock runs ahead, or without stamps how much later the other record's
    // times read the same instant.
    if (aligned && aligned->alignment == "time stamps")
      other += QStringLiteral("; ") + tr("aligned by the time stamps");
    else if (aligned)
      other += QStringLiteral("; ") +
               (shownStamped_ ? tr("aligned by the fault inception, the other clock %1 ms ahead")
                              : tr("aligned by the fault inception, the other record's times "
                                   "%1 ms later"))
                   .arg(Fixed(aligned->alignmentOffsetMs, 2));
    else if (located_.setup)
      other += QStringLiteral("; ") + tr("not aligned: no fault located at both ends");
    otherText_->setText(other);
    otherText_->show();
  } else {
    otherText_->clear();
    otherText_->hide();
  }

  // One cycle in ms: 50 Hz gives 20 ms, so a 45 ms fault shows 2.25 cycles. With no usable
  // frequency the cycle is NaN and the Cycles column shows "-".
  const double cycle = std::isfinite(r.usedHz) && r.usedHz > 0 ? 1000.0 / r.usedHz : NAN;
  table_->setRowCount(static_cast<int>(r.events.size()));
  for (size_t i = 0; i < r.events.size(); ++i) {
    const analysis::FaultEvent& e = r.events[i];
    // Distance and % come from this event's location, and show "-" when the event was not located.
    const analysis::EventLocation* at = LocationOf(located_.result.get(), i);
    const double duration = e.clearingMs - e.inceptionMs;
    // The four fault currents fill IA, IB, IC and IN in index order, and the three breaker times
    // fill Breaker A to C.
    SetRow(
        table_, static_cast<int>(i),
        {QString::fromLatin1(analysis::FaultTypeName(e.type)), Fixed(at ? at->distanceKm : NAN, 2),
         Fixed(at ? at->fraction * 100 : NAN, 1), Number(e.inceptionMs), Number(e.clearingMs),
         Number(duration), Number(duration / cycle), Number(e.faultCurrent[0]),
         Number(e.faultCurrent[1]), Number(e.faultCurrent[2]), Number(e.faultCurrent[3]),
         Number(e.tripMs), Number(e.breakerMs[0]), Number(e.breakerMs[1]), Number(e.breakerMs[2])});
  }
  table_->resizeColumnsToContents();
  FillLocation();

  // The analysis' notes, then what the location adds (it repeats the analysis' own).
  QStringList notes;
  for (const std::string& n : r.notes) notes << QString::fromStdString(n);
  // Each location note is checked for duplicates only against the notes already collected.
  if (located_.result)
    for (const std::string& n : located_.result->notes) {
      const QString note = QString::fromStdString(n);
      if (!notes.contains(note)) notes << note;
    }
  notes_->setText(notes.join(QLatin1Char('\n')));
}

void AnalysisPanel::FillLocation() {
  const QStringList headers = {tr("Event"),
                               tr("Type"),
                               tr("Loop"),
                               tr("Distance (km)"),
                               tr("% of line"),
                               tr("Selected"),
                               tr("Reactance (km)"),
                               tr("Takagi (km)"),
                               tr("Modified Takagi (km)"),
                               tr("Double-ended (km)"),
                               tr("Unsynchronised (km)"),
                               tr("Spread (km)"),
                               tr("Window (ms)"),
                               tr("Double-ended window (ms)"),
                               tr("Loop impedance"),
                               tr("Alignment")};
  ResetTable(locationTable_, headers);
  const analysis::LocationResult* result = located_.result.get();
  // Without a location result the table keeps only its headers.
  if (!result) return;
  locationTable_->setRowCount(static_cast<int>(result->events.size()));
  for (size_t i = 0; i < result->events.size(); ++i) {
    const analysis::EventLocation& e = result->events[i];
    const analysis::MethodDistances& m = e.methods;
    QString selected = QStringLiteral("-");
    // The two known selection names are translated; any other value leaves "-".
    if (e.selected == "double_ended")
      selected = tr("double-ended");
    else if (e.selected == "median")
      selected = tr("median of single-ended");
    QString modified = Fixed(m.modifiedTakagi, 2);
    // The "corrected" tag appears only when a correction angle exists and the value is finite.
    if (e.correctionAngle && std::isfinite(m.modifiedTakagi))
      modified = tr("%1 (corrected)").arg(modified);
    const bool impedance =
        std::isfinite(e.loopImpedance.real()) && std::isfinite(e.loopImpedance.imag());
    QString alignment = QStringLiteral("-");
    if (!e.alignment.empty())
      alignment = (e.alignment == "time stamps" ? tr("time stamps, %1 ms") : tr("inception, %1 ms"))
                      .arg(Fixed(e.alignmentOffsetMs, 2));
    // e.event is the 0-based index into the analysis events; it is shown counted from 1.
    SetRow(locationTable_, static_cast<int>(i),
           {QString::number(e.event + 1), QString::fromLatin1(analysis::FaultTypeName(e.type)),
            QString::fromStdString(e.loop), Fixed(e.distanceKm, 2), Fixed(e.fraction * 100, 1),
            selected, Fixed(m.reactance, 2), Fixed(m.takagi, 2), modified, Fixed(m.doubleEnded, 2),
            Fixed(m.unsynchronised, 2), Fixed(e.spreadKm, 2), Span(e.fromMs, e.toMs),
            Span(e.doubleFromMs, e.doubleToMs),
            impedance ? Polar(e.loopImpedance) : QStringLiteral("-"), alignment});
  }
  locationTable_->resizeColumnsToContents();
}

bool AnalysisPanel::GoToEvent(TMDIChild& model, const analysis::AnalysisResult& result, int index) {
  // Out-of-range indexes, negative ones included, return false and leave the model untouched.
  if (index < 0 || index >= static_cast<int>(result.events.size())) return false;
  return GoToInception(model, result.events[static_cast<size_t>(index)].inceptionMs, result.usedHz);
}

bool AnalysisPanel::GoToInception(TMDIChild& model, double inceptionMs, double hz) {
  if (!std::isfinite(inceptionMs)) return false;
  // With the 50 Hz fallback the marked span is 20 ms.
  if (!std::isfinite(hz) || hz <= 0) hz = 50.0;
  // For example, an inception at 120 ms at 50 Hz puts the markers at 120 and 140 ms.
  const double left = inceptionMs, right = inceptionMs + 1000.0 / hz;
  // The fault in view first (a quarter of the view before it), then the markers on it.
  const double viewMs = model.CurveAreaWidth() / model.XFelb();
  // The view scrolls only when the span is not wholly in view, judged by the times at its two
  // edges. The position is clamped at 0 so that a fault near the start never asks for a negative
  // one. For example, a 200 ms view and an inception at 120 ms aim at 70 ms.
  if (left < model.PozToIdo(0) || right > model.PozToIdo(model.CurveAreaWidth()))
    model.SetAblakPozicio(std::max<int64_t>(0, model.IdoToPoz(left - viewMs / 4, 0)));
  model.MarkerIdoBeallit(false, right);
  model.MarkerIdoBeallit(true, left);
  // One update after both markers are set.
  model.MarkersUpdate();
  return true;
}

bool AnalysisPanel::GoToLocationWindow(TMDIChild& model, const analysis::LocationResult& result,
                                       int index) {
  if (index < 0 || index >= static_cast<int>(result.events.size())) return false;
  const analysis::EventLocation& e = result.events[static_cast<size_t>(index)];
  // A location without a finite window has nothing to mark.
  if (!std::isfinite(e.fromMs) || !std::isfinite(e.toMs)) return false;
  const double viewMs = model.CurveAreaWidth() / model.XFelb();
  // The same scrolling rule as GoToInception, with the measured window in place of one cycle.
  if (e.fromMs < model.PozToIdo(0) || e.toMs > model.PozToIdo(model.CurveAreaWidth()))
    model.SetAblakPozicio(std::max<int64_t>(0, model.IdoToPoz(e.fromMs - viewMs / 4, 0)));
  model.MarkerIdoBeallit(false, e.toMs);
  model.MarkerIdoBeallit(true, e.fromMs);
  model.MarkersUpdate();
  return true;
}

}  // namespace tavlon::ui
