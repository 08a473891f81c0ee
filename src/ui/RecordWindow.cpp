/*
 * Builds the record window's widgets and loads a record on a worker thread without blocking the
 * event loop. The constructor stacks a loading page (progress bar, Cancel) and a splitter with the
 * name column and curve area, under a warning bar that starts hidden. StartLoading starts a thread
 * that fills a LoadJob shared with the window, and it posts progress and the end back as queued
 * calls, so OnProgress and OnLoaded run on the GUI thread. OnLoaded joins the thread, gives the
 * finished record to the model, sets ready_, and only then connects the widgets to the model. The
 * splitter, scroll and zoom handlers check ready_ before they touch the model.
 */
#include "ui/RecordWindow.h"

#include "ui/Retranslate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "records/RecordErrors.h"
#include "recordwindow/RecordLoad.h"
#include "session/RecordAnalysis.h"
#include "ui/CurveArea.h"
#include "ui/NameColumn.h"
#include "ui/QtCanvas.h"
#include "ui/VektorWindow.h"

namespace tavlon::ui {

// What the reader thread and the window share: the stop request and the finished value.
struct RecordWindow::LoadJob {
  // Atomic because the GUI thread raises it (CancelLoading, StopLoader) while the reader thread
  // reads it in the progress callback and between load steps.
  std::atomic<bool> cancel{false};
  // Written only by the reader thread. The window reads it in OnLoaded, after the thread has been
  // joined.
  TLoadedRecord record;
  // Empty means the load worked. Otherwise it holds the reader's error text or the what() of an
  // exception caught in the thread.
  std::string message;
};

// The model exists from the start, so ModelAddress is valid during the load, and Settings() can be
// copied into the reader thread.
RecordWindow::RecordWindow(const TRecordWindowSettings& settings, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<TMDIChild>(settings)) {
  undo_ = new QUndoStack(this);
  // After a close the window is deleted, and the destructor then stops any reader that is still
  // running.
  setAttribute(Qt::WA_DeleteOnClose);
  stack_ = new QStackedWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // What the reader worked around, once, above the curves until the user closes it.
  auto* bar = new QFrame(this);
  bar->setFrameShape(QFrame::StyledPanel);
  warningBar_ = bar;
  warningBar_->setObjectName(QStringLiteral("WarningBar"));
  warningBar_->setAutoFillBackground(true);
  QPalette barPalette = warningBar_->palette();
  // Fixed colours, not the style's: a pale yellow panel with black text.
  barPalette.setColor(QPalette::Window, QColor(255, 244, 206));
  barPalette.setColor(QPalette::WindowText, Qt::black);
  warningBar_->setPalette(barPalette);
  auto* barLayout = new QHBoxLayout(warningBar_);
  barLayout->setContentsMargins(6, 3, 3, 3);
  warningText_ = new QLabel(warningBar_);
  warningText_->setObjectName(QStringLiteral("WarningText"));
  warningText_->setWordWrap(true);
  // Lets the user select and copy the warning lines.
  warningText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  barLayout->addWidget(warningText_, 1);
  auto* closeBar = new QToolButton(warningBar_);
  closeBar->setObjectName(QStringLiteral("WarningClose"));
  closeBar->setAutoRaise(true);
  closeBar->setText(QStringLiteral("\u2715"));
  closeBar->setToolTip(tr("Close"));
  // Only hides the bar. The next load that has warnings replaces the text and shows the bar again.
  connect(closeBar, &QToolButton::clicked, warningBar_, &QWidget::hide);
  barLayout->addWidget(closeBar, 0, Qt::AlignTop);
  // Stays hidden until OnLoaded finds warnings in the model.
  warningBar_->hide();
  layout->addWidget(warningBar_);
  // Stretch 1 gives all the spare height to the stack, not to the warning bar.
  layout->addWidget(stack_, 1);

  // Added first, so it is page 0. StartLoading switches to it and OnLoaded switches to page 1.
  auto* loadingPage = new QWidget(stack_);
  auto* loadingLayout = new QVBoxLayout(loadingPage);
  loadingLayout->addStretch();
  loadingLayout->addWidget(new QLabel(tr("Loading..."), loadingPage), 0, Qt::AlignHCenter);
  progress_ = new QProgressBar(loadingPage);
  // Per-mille range. OnProgress maps a fraction of 0.4235 to 423.
  progress_->setRange(0, 1000);
  progress_->setMinimumWidth(360);
  loadingLayout->addWidget(progress_, 0, Qt::AlignHCenter);
  cancel_ = new QPushButton(tr("Cancel"), loadingPage);
  loadingLayout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &RecordWindow::CancelLoading);
  loadingLayout->addStretch();
  stack_->addWidget(loadingPage);

  // Added second, so it is page 1 of the stack.
  splitter_ = new QSplitter(Qt::Horizontal, stack_);
  names_ = new NameColumn(splitter_);
  curveArea_ = new CurveArea(splitter_);
  names_->setMinimumWidth(kNamesMinWidth);
  names_->setMaximumWidth(kNamesMaxWidth);
  splitter_->addWidget(names_);
  splitter_->addWidget(curveArea_);
  // Neither pane can be dragged down to zero width.
  splitter_->setCollapsible(0, false);
  splitter_->setCollapsible(1, false);
  // Extra width from resizing goes to the curve area. The name column keeps its size within its
  // min/max.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kNamesDesignWidth, 800});
  stack_->addWidget(splitter_);

  // The name column is the first widget, so the handle position is its width. Moves before the
  // load ends are not stored, because no record exists yet.
  connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos, int) {
    if (ready_) model_->SetNamesWidth(pos);
  });
  // The name cells follow the curve area's vertical scrolling, so each name stays beside its
  // strip.
  connect(curveArea_, &CurveArea::VerticalPositionChanged, names_, qOverload<>(&QWidget::update));
  // Scroll gestures over the names drive the curve area's scroll bars. Horizontal steps apply only
  // when the bar has a range (maximum above 0), and vertical steps only when the model shows a
  // vertical scroll bar. The scroll bar clamps the new value to its range.
  connect(names_, &NameColumn::ScrollRequested, this, [this](int dx, int dy) {
    if (!ready_) return;
    if (dx != 0 && curveArea_->horizontalScrollBar()->maximum() > 0)
      curveArea_->horizontalScrollBar()->setValue(curveArea_->horizontalScrollBar()->value() + dx);
    if (dy != 0 && model_->VertScrollVisible())
      curveArea_->verticalScrollBar()->setValue(curveArea_->verticalScrollBar()->value() + dy);
  });
  // An absolute position from the name column, subject to the same checks as the relative steps
  // above.
  connect(names_, &NameColumn::ScrollToRequested, this, [this](int v) {
    if (ready_ && model_->VertScrollVisible()) curveArea_->verticalScrollBar()->setValue(v);
  });
  // A selection change reaches listeners as StateChanged. The flag is not passed on.
  connect(names_, &NameColumn::SelectionChanged, this, [this](bool) { emit StateChanged(); });
}

// The reader must be joined before the members go. Otherwise a still-joinable std::thread would
// call std::terminate when destroyed.
RecordWindow::~RecordWindow() {
  StopLoader();
}

// False until the load ends. After that, unsaved means the undo stack is away from its clean
// index.
bool RecordWindow::HasUnsavedChanges() const {
  return ready_ && model_ && undo_ && !undo_->isClean();
}

void RecordWindow::closeEvent(QCloseEvent* event) {
  // No query set lets the close go ahead. A query that answers false ignores the event and keeps
  // the window open.
  if (closeQuery_ && !closeQuery_()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Works with no job or no thread. join waits until the reader next looks at the flag.
void RecordWindow::StopLoader() {
  if (job_) job_->cancel = true;
  if (loader_.joinable()) loader_.join();
}

void RecordWindow::StartLoading(const QString& path, bool join) {
  // The previous reader must be finished before loader_ is assigned again, because assigning to a
  // joinable std::thread calls std::terminate.
  StopLoader();
  path_ = path;
  setWindowTitle(QDir::toNativeSeparators(path));
  stack_->setCurrentIndex(0);
  progress_->setValue(0);
  cancel_->setEnabled(true);
  // Gives the model a curve area size before the widgets are laid out: the window width less the
  // names' design width, and the window height, each at least 100. A window 50 pixels high gives
  // 100.
  model_->SetCurveAreaSize(std::max(100, width() - kNamesDesignWidth), std::max(100, height()));
  // A fresh job for each load. The thread holds its own shared_ptr, so the job outlives job_ being
  // moved out or replaced.
  auto job = std::make_shared<LoadJob>();
  job_ = job;
  // The path and settings are copied into the lambda, so the thread never touches the QString or
  // the model.
  const std::string file = path.toStdString();
  const TRecordWindowSettings settings = model_->Settings();
  loader_ = std::thread([this, job, file, settings, join] {
    // The window waits for this thread before it goes, so `this` outlives every call here.
    TProgressFn progress = [this, job](double f) {
      // Returns false to the reader once a stop is requested. Otherwise the fraction is posted to
      // the window's thread as a queued call.
      if (job->cancel) return false;
      QMetaObject::invokeMethod(
          this, [this, f] { OnProgress(f); }, Qt::QueuedConnection);
      return true;
    };
    // Any exception becomes the job's message, so OnLoaded reports it like a load error.
    try {
      job->message = RecordFileLoad(file, settings, join, progress, job->record);
      // The signals' own frequency, measured here off the event loop.
      if (job->message.empty() && settings.MeasuredFrequency && !job->cancel)
        MeasureFrequency(job->record);
      // Derived curves the side file keeps are computed again at that frequency.
      if (job->message.empty() && !job->cancel)
        RecomputeDerivedCurves(job->record, settings, progress);
    } catch (const std::exception& e) {
      job->message = e.what();
    }
    // Posted at the end of every run, whatever happened, so OnLoaded is the single place where a
    // load finishes.
    QMetaObject::invokeMethod(this, &RecordWindow::OnLoaded, Qt::QueuedConnection);
  });
}

// Only raises the flag. The reader stops at its next look, and OnLoaded then reports a cancelled
// load. Disabling the button prevents a repeat.
void RecordWindow::CancelLoading() {
  if (!job_) return;
  job_->cancel = true;
  cancel_->setEnabled(false);
}

void RecordWindow::OnProgress(double fraction) {
  // Truncates: 0.9999 becomes 999, and the bar reaches 1000 only at exactly 1.0.
  progress_->setValue(static_cast<int>(fraction * 1000));
}

void RecordWindow::OnLoaded() {
  // The thread's last step posted this call, so the join returns promptly and the job's fields are
  // complete.
  if (loader_.joinable()) loader_.join();
  // Moving the job out clears job_, so a later call returns at the null check.
  const std::shared_ptr<LoadJob> job = std::move(job_);
  if (!job) return;
  // Checked before the message: a cancelled load reports ok false with an empty message even if
  // the reader also produced an error.
  if (job->cancel) {
    emit LoadFinished(false, QString());
    return;
  }
  if (!job->message.empty()) {
    emit LoadFinished(false, QString::fromStdString(job->message));
    return;
  }
  // The notices are taken out before the record is moved into the model.
  notices_ = std::move(job->record.Notices);
  model_->Adopt(std::move(job->record));
  ready_ = true;
  // The callbacks are set after Adopt, so nothing Adopt does calls back into the widgets.
  model_->SetOnChanged([this] { OnModelChanged(); });
  model_->SetOnMPozCtrlsRefresh([this] { emit MarkerReadoutChanged(); });
  // The boxes take the font they are painted in (the loader measured with a stand-in).
  model_->SetTextMeasure(ValueLabelMeasure());
  // The widgets get the model only now. Before this they have none to paint.
  names_->SetModel(model_.get());
  curveArea_->SetModel(model_.get());
  stack_->setCurrentIndex(1);
  setWindowTitle(QString::fromStdString(model_->Caption()));
  // All the reader's warnings, one per line, in one bar.
  if (!model_->Warnings().empty()) {
    QStringList lines;
    for (const std::string& w : model_->Warnings()) lines << QString::fromStdString(w);
    warningText_->setText(lines.join(QLatin1Char('\n')));
    warningBar_->show();
  }
  // Keyboard input goes to the name column once the curves show.
  names_->setFocus();
  emit LoadFinished(true, QString());
  emit StateChanged();
}

void RecordWindow::OnModelChanged() {
  // Called through the model's change callback. The scroll bars are resynced to the new extents
  // before the read-out and the names are repainted.
  curveArea_->SyncScrollBars();
  curveArea_->RefreshReadout();
  names_->update();
  setWindowTitle(QString::fromStdString(model_->Caption()));
}

void RecordWindow::ZoomIn() {
  // Does nothing before the load ends or when the model says it cannot zoom in further. Either
  // way, StateChanged is emitted only after a change.
  if (!ready_ || !model_->SzethuzLehet()) return;
  model_->Szethuz();
  emit StateChanged();
}

void RecordWindow::ZoomOut() {
  // The same checks for zooming out, through OsszenyomLehet.
  if (!ready_ || !model_->OsszenyomLehet()) return;
  model_->Osszenyom();
  emit StateChanged();
}

VektorWindow* RecordWindow::Diagram() {
  // Made on first request as a child of this window, so it is destroyed with it. Its ClosedByHand
  // is passed on as the window's own signal.
  if (!diagram_) {
    diagram_ = new VektorWindow(this);
    connect(diagram_, &VektorWindow::ClosedByHand, this, &RecordWindow::DiagramClosedByHand);
  }
  return diagram_;
}

void RecordWindow::ReTranslate() {
  // RetranslateTree keeps each widget's English words from its first visit, so calling this again
  // after any number of language changes starts from the same words.
  RetranslateTree(this);
  if (diagram_) {
    RetranslateTree(diagram_);
    // Only a visible diagram is redrawn with the new texts.
    if (diagram_->isVisible()) diagram_->Frissites(true);
  }
  // Model() is null until the load ends, so the markers are refreshed only for a loaded record.
  if (TMDIChild* m = Model()) m->MarkersUpdate();
  update();
}

bool RecordWindow::DiagramShown() const {
  // False until the diagram has been made.
  return diagram_ && diagram_->isVisible();
}

}  // namespace tavlon::ui
