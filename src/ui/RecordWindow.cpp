#include "ui/RecordWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/CurveArea.h"
#include "ui/NameColumn.h"
#include "ui/RecordViewPainter.h"

namespace tavlon::ui {

RecordWindow::RecordWindow(const TRecordWindowSettings& settings, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<TMDIChild>(settings)) {
  setAttribute(Qt::WA_DeleteOnClose);
  stack_ = new QStackedWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);

  auto* loadingPage = new QWidget(stack_);
  auto* loadingLayout = new QVBoxLayout(loadingPage);
  loadingLayout->addStretch();
  loadingLayout->addWidget(new QLabel(tr("Loading..."), loadingPage), 0, Qt::AlignHCenter);
  progress_ = new QProgressBar(loadingPage);
  progress_->setRange(0, 1000);
  progress_->setMaximumWidth(400);
  loadingLayout->addWidget(progress_, 0, Qt::AlignHCenter);
  loadingLayout->addStretch();
  stack_->addWidget(loadingPage);

  splitter_ = new QSplitter(Qt::Horizontal, stack_);
  names_ = new NameColumn(splitter_);
  curveArea_ = new CurveArea(splitter_);
  names_->setMinimumWidth(kNamesMinWidth);
  names_->setMaximumWidth(kNamesMaxWidth);
  splitter_->addWidget(names_);
  splitter_->addWidget(curveArea_);
  splitter_->setCollapsible(0, false);
  splitter_->setCollapsible(1, false);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kNamesDesignWidth, 800});
  stack_->addWidget(splitter_);

  connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos, int) {
    if (ready_) model_->SetNamesWidth(pos);
  });
  connect(curveArea_, &CurveArea::VerticalPositionChanged, names_, qOverload<>(&QWidget::update));
  connect(names_, &NameColumn::ScrollRequested, this, [this](int dx, int dy) {
    if (!ready_) return;
    if (dx != 0 && curveArea_->horizontalScrollBar()->maximum() > 0)
      curveArea_->horizontalScrollBar()->setValue(curveArea_->horizontalScrollBar()->value() + dx);
    if (dy != 0 && model_->VertScrollVisible())
      curveArea_->verticalScrollBar()->setValue(curveArea_->verticalScrollBar()->value() + dy);
  });
  connect(names_, &NameColumn::ScrollToRequested, this, [this](int v) {
    if (ready_ && model_->VertScrollVisible()) curveArea_->verticalScrollBar()->setValue(v);
  });
  connect(names_, &NameColumn::SelectionChanged, this, [this](bool) { emit StateChanged(); });
}

RecordWindow::~RecordWindow() {
  // Closing waits until the reader is done with the model.
  if (loader_.joinable()) loader_.join();
}

void RecordWindow::StartLoading(const QString& path) {
  path_ = path;
  stack_->setCurrentIndex(0);
  model_->SetCurveAreaSize(std::max(100, width() - kNamesDesignWidth), std::max(100, height()));
  loading_ = true;
  const std::string file = path.toStdString();
  TMDIChild* model = model_.get();
  loader_ = std::thread([this, model, file] {
    TProgressFn progress = [this](double f) {
      QMetaObject::invokeMethod(
          this, [this, f] { OnProgress(f); }, Qt::QueuedConnection);
      return true;
    };
    std::string message;
    try {
      message = model->CfgMegnyit(file, progress);
    } catch (const std::exception& e) {
      message = e.what();
    }
    const QString text = QString::fromStdString(message);
    QMetaObject::invokeMethod(
        this, [this, text] { OnLoaded(text); }, Qt::QueuedConnection);
  });
}

void RecordWindow::OnProgress(double fraction) {
  progress_->setValue(static_cast<int>(fraction * 1000));
}

void RecordWindow::OnLoaded(const QString& message) {
  if (loader_.joinable()) loader_.join();
  loading_ = false;
  if (!message.isEmpty()) {
    emit LoadFinished(false, message);
    return;
  }
  ready_ = true;
  model_->SetOnChanged([this] { OnModelChanged(); });
  model_->SetOnMPozCtrlsRefresh([this] { emit MarkerReadoutChanged(); });
  // The boxes take the font they are painted in (the loader measured with a stand-in).
  model_->SetTextMeasure(ValueLabelMeasure());
  names_->SetModel(model_.get());
  curveArea_->SetModel(model_.get());
  stack_->setCurrentIndex(1);
  setWindowTitle(QString::fromStdString(model_->Caption()));
  names_->setFocus();
  emit LoadFinished(true, QString());
  emit StateChanged();
}

void RecordWindow::OnModelChanged() {
  curveArea_->SyncScrollBars();
  names_->update();
  setWindowTitle(QString::fromStdString(model_->Caption()));
}

void RecordWindow::ZoomIn() {
  if (!ready_ || !model_->SzethuzLehet()) return;
  model_->Szethuz();
  emit StateChanged();
}

void RecordWindow::ZoomOut() {
  if (!ready_ || !model_->OsszenyomLehet()) return;
  model_->Osszenyom();
  emit StateChanged();
}

}  // namespace tavlon::ui
