#include "ui/AnalysisPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "curves/CurveText.h"
#include "recordwindow/MDIChild.h"
#include "session/RecordAnalysis.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

namespace {

QString Number(double v, const char* unit = nullptr) {
  if (!std::isfinite(v)) return QStringLiteral("-");
  return QString::fromStdString(MeasuredText(v, unit ? unit : ""));
}

}  // namespace

AnalysisPanel::AnalysisPanel(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("AnalysisPanel"));
  setWindowTitle(tr("Fault Analysis"));
  setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  summary_ = new QLabel(body);
  summary_->setObjectName(QStringLiteral("AnalysisSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary_);
  table_ = new QTableWidget(body);
  table_->setObjectName(QStringLiteral("AnalysisEvents"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  table_->setMinimumHeight(90);
  layout->addWidget(table_, 1);
  notes_ = new QLabel(body);
  notes_->setObjectName(QStringLiteral("AnalysisNotes"));
  notes_->setWordWrap(true);
  layout->addWidget(notes_);
  auto* buttons = new QHBoxLayout;
  roles_ = new QPushButton(tr("Channel Roles..."), body);
  buttons->addWidget(roles_);
  rx_ = new QPushButton(tr("R-X Diagram..."), body);
  rx_->setObjectName(QStringLiteral("AnalysisRxButton"));
  rx_->setToolTip(tr("The loop impedances of the record on the R-X plane"));
  buttons->addWidget(rx_);
  buttons->addStretch();
  layout->addLayout(buttons);
  setWidget(body);
  connect(table_, &QTableWidget::cellClicked, this,
          [this](int row, int) { emit EventChosen(row); });
  connect(roles_, &QPushButton::clicked, this, &AnalysisPanel::RolesRequested);
  connect(rx_, &QPushButton::clicked, this, &AnalysisPanel::RxRequested);
  Fill();
}

std::shared_ptr<const analysis::AnalysisResult> AnalysisPanel::Analysis(const TMDIChild& model) {
  Entry& e = cache_[&model];
  if (e.result && e.generation == model.EditGeneration() && e.roles == model.Roles())
    return e.result;
  analysis::AnalysisOptions options;
  options.roles = model.Roles();
  // A long record takes a moment: the hourglass says so.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const analysis::RecordInput input =
      AnalysisInputFrom(model.ZirCurves(), model.LineFrek().LineFrek(), model.MintaIdo(),
                        model.CmtdInf().HasStamps ? model.CmtdInf().OriginMicros : 0);
  auto result = std::make_shared<const analysis::AnalysisResult>(analysis::Analyze(input, options));
  QApplication::restoreOverrideCursor();
  e = {model.EditGeneration(), model.Roles(), result};
  return result;
}

void AnalysisPanel::Forget(const TMDIChild* model) {
  cache_.erase(model);
}

void AnalysisPanel::ShowFor(RecordWindow* window) {
  TMDIChild* model = window ? window->Model() : nullptr;
  shown_ = model ? Analysis(*model) : nullptr;
  Fill();
}

void AnalysisPanel::ReTranslate() {
  setWindowTitle(tr("Fault Analysis"));
  roles_->setText(tr("Channel Roles..."));
  rx_->setText(tr("R-X Diagram..."));
  rx_->setToolTip(tr("The loop impedances of the record on the R-X plane"));
  Fill();
}

void AnalysisPanel::Fill() {
  const QStringList headers = {tr("Type"),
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
  table_->clear();
  table_->setColumnCount(static_cast<int>(headers.size()));
  table_->setHorizontalHeaderLabels(headers);
  table_->setRowCount(0);
  if (!shown_) {
    summary_->setText(tr("No record."));
    notes_->clear();
    return;
  }
  const analysis::AnalysisResult& r = *shown_;
  QString summary = tr("Frequency: stated %1 Hz, measured %2 Hz, used %3 Hz")
                        .arg(Number(r.statedHz), Number(r.measuredHz), Number(r.usedHz));
  QStringList roles;
  for (int i = 0; i < analysis::kRoleCount; ++i)
    if (!r.roleNames[static_cast<size_t>(i)].empty())
      roles << QStringLiteral("%1: %2").arg(
          QString::fromLatin1(analysis::RoleName(static_cast<analysis::Role>(i))),
          QString::fromStdString(r.roleNames[static_cast<size_t>(i)]));
  summary += QLatin1Char('\n') +
             tr("Roles: %1").arg(roles.isEmpty() ? tr("none") : roles.join(QStringLiteral(", ")));
  if (r.events.empty()) summary += QLatin1Char('\n') + tr("No fault found.");
  summary_->setText(summary);
  const double cycle = std::isfinite(r.usedHz) && r.usedHz > 0 ? 1000.0 / r.usedHz : NAN;
  table_->setRowCount(static_cast<int>(r.events.size()));
  for (size_t i = 0; i < r.events.size(); ++i) {
    const analysis::FaultEvent& e = r.events[i];
    const double duration = e.clearingMs - e.inceptionMs;
    const QString cells[] = {QString::fromLatin1(analysis::FaultTypeName(e.type)),
                             Number(e.inceptionMs),
                             Number(e.clearingMs),
                             Number(duration),
                             Number(duration / cycle),
                             Number(e.faultCurrent[0]),
                             Number(e.faultCurrent[1]),
                             Number(e.faultCurrent[2]),
                             Number(e.faultCurrent[3]),
                             Number(e.tripMs),
                             Number(e.breakerMs[0]),
                             Number(e.breakerMs[1]),
                             Number(e.breakerMs[2])};
    for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(static_cast<int>(i), c, item);
    }
  }
  table_->resizeColumnsToContents();
  QStringList notes;
  for (const std::string& n : r.notes) notes << QString::fromStdString(n);
  notes_->setText(notes.join(QLatin1Char('\n')));
}

bool AnalysisPanel::GoToEvent(TMDIChild& model, const analysis::AnalysisResult& result, int index) {
  if (index < 0 || index >= static_cast<int>(result.events.size())) return false;
  return GoToInception(model, result.events[static_cast<size_t>(index)].inceptionMs, result.usedHz);
}

bool AnalysisPanel::GoToInception(TMDIChild& model, double inceptionMs, double hz) {
  if (!std::isfinite(inceptionMs)) return false;
  if (!std::isfinite(hz) || hz <= 0) hz = 50.0;
  const double left = inceptionMs, right = inceptionMs + 1000.0 / hz;
  // The fault in view first (a quarter of the view before it), then the markers on it.
  const double viewMs = model.CurveAreaWidth() / model.XFelb();
  if (left < model.PozToIdo(0) || right > model.PozToIdo(model.CurveAreaWidth()))
    model.SetAblakPozicio(std::max<int64_t>(0, model.IdoToPoz(left - viewMs / 4, 0)));
  model.MarkerIdoBeallit(false, right);
  model.MarkerIdoBeallit(true, left);
  model.MarkersUpdate();
  return true;
}

}  // namespace tavlon::ui
