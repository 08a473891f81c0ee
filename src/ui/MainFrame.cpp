/*
 * Builds the frame's actions, menus and toolbars, then opens records into maximized sub-windows of
 * the MDI area. A change of the active sub-window, a StateChanged from a record window and a
 * finished load each run UpdateActions. UpdateActions enables Zoom In and Zoom Out from the active
 * window's model and hands that window to the marker controls. OpenRecordFile maps the chosen file
 * to a record path by its extension. It then creates and shows the window before loading starts,
 * and closes the sub-window when loading fails.
 */
#include "ui/MainFrame.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

#include "records/FileNames.h"
#include "records/TextHelpers.h"
#include "ui/MarkerControls.h"
#include "ui/MessageBoxes.h"
#include "ui/RecordWindow.h"

namespace tavlon::ui {

MainFrame::MainFrame(const TRecordWindowSettings& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings) {
  setWindowTitle(QStringLiteral("Tavlon"));
  SetMessageBoxOwner(this);
  mdi_ = new QMdiArea(this);
  mdi_->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(mdi_);

  open_ = new QAction(tr("Open..."), this);
  open_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(open_, &QAction::triggered, this, &MainFrame::Open);
  zoomIn_ = new QAction(tr("Zoom In"), this);
  zoomIn_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  connect(zoomIn_, &QAction::triggered, this, [this] {
    if (RecordWindow* w = ActiveRecordWindow()) w->ZoomIn();
  });
  zoomOut_ = new QAction(tr("Zoom Out"), this);
  zoomOut_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  connect(zoomOut_, &QAction::triggered, this, [this] {
    if (RecordWindow* w = ActiveRecordWindow()) w->ZoomOut();
  });
  auto* exitAction = new QAction(tr("Exit"), this);
  connect(exitAction, &QAction::triggered, this, &QWidget::close);

  QMenu* file = menuBar()->addMenu(tr("File"));
  file->addAction(open_);
  file->addSeparator();
  file->addAction(exitAction);
  markers_ = new MarkerControls(this);
  QMenu* view = menuBar()->addMenu(tr("View"));
  view->addAction(zoomIn_);
  view->addAction(zoomOut_);
  view->addAction(markers_->TwoValueAction());
  markers_->AddToValueMenu(menuBar()->addMenu(tr("Value")));
  QToolBar* bar = addToolBar(tr("Commands"));
  bar->addAction(open_);
  bar->addAction(zoomIn_);
  bar->addAction(zoomOut_);
  // The marker controls in a row of their own: all of them stay in sight.
  addToolBarBreak();
  markers_->AddToToolBar(addToolBar(tr("Markers")));

  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateActions(); });
  // Run once before any sub-window exists, so both zoom actions start disabled and the marker
  // controls get a null window.
  UpdateActions();
  resize(1280, 800);
}

MainFrame::~MainFrame() {
  // The area reports the activation changes of the windows it closes while the frame goes;
  // by then the frame is no MainFrame any more.
  disconnect(mdi_, nullptr, this, nullptr);
}

RecordWindow* MainFrame::ActiveRecordWindow() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  // Null both when no sub-window is active and when the active one holds a widget that is not a
  // RecordWindow.
  return sub ? qobject_cast<RecordWindow*>(sub->widget()) : nullptr;
}

void MainFrame::UpdateActions() {
  RecordWindow* w = ActiveRecordWindow();
  TMDIChild* m = w ? w->Model() : nullptr;
  // With no active record window m is null, so both zoom actions are disabled; otherwise the
  // model's own checks decide each one separately.
  zoomIn_->setEnabled(m && m->SzethuzLehet());
  zoomOut_->setEnabled(m && m->OsszenyomLehet());
  markers_->SetWindow(w);
}

void MainFrame::Open() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Open"), QString(),
      tr("COMTRADE records (*.cfg *.CFG *.cff *.CFF *.dat *.DAT *.inf *.INF);;All files (*)"));
  // An empty path means the dialog was cancelled, and nothing is opened.
  if (!path.isEmpty()) OpenRecordFile(path);
}

RecordWindow* MainFrame::OpenRecordFile(const QString& path) {
  const std::string file = path.toStdString();
  const std::string ext = ExtractFileExt(file);
  std::string record;
  if (SameTextAscii(ext, ".CFG") || SameTextAscii(ext, ".DAT") || SameTextAscii(ext, ".INF"))
    record = CmtdRecordPath(ChangeFileExt(file, SameTextAscii(ext, ".CFG") ? ext : ".CFG"));
  else if (SameTextAscii(ext, ".CFF"))
    record = file;
  else
    return nullptr;
  auto* window = new RecordWindow(settings_);
  QMdiSubWindow* sub = mdi_->addSubWindow(window);
  sub->setWindowTitle(QFileInfo(path).fileName());
  connect(window, &RecordWindow::StateChanged, this, [this] { UpdateActions(); });
  connect(window, &RecordWindow::LoadFinished, this, [this, sub](bool ok, const QString& message) {
    if (!ok) {
      QMessageBox::critical(this, tr("Error"), message);
      QMessageBox::critical(this, tr("Error"), tr("Read error (code: %1)").arg(1));
      // The failed record window's sub-window is closed after the messages, and the actions are
      // recomputed below for whatever is active then.
      sub->close();
    }
    UpdateActions();
  });
  // The window is shown before loading starts; the load reports its end only through LoadFinished,
  // handled above.
  sub->showMaximized();
  window->StartLoading(QString::fromStdString(record));
  return window;
}

}  // namespace tavlon::ui
