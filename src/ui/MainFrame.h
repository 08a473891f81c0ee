// The main window for now: a multi-document frame whose record windows fill it, with Open,
// Zoom In, Zoom Out and the marker controls.
#pragma once

#include <QMainWindow>

#include "recordwindow/MDIChild.h"

class QMdiArea;
class QMdiSubWindow;

namespace tavlon::ui {

class MarkerControls;
class RecordWindow;

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainFrame(const TRecordWindowSettings& settings, QWidget* parent = nullptr);
  ~MainFrame() override;

  // Opens a record by its extension: ".CFG", ".DAT" and ".INF" open the ".CFG", ".CFF" itself;
  // anything else opens nothing. Returns the new window, or null.
  RecordWindow* OpenRecordFile(const QString& path);
  RecordWindow* ActiveRecordWindow() const;
  QMdiArea* MdiArea() const { return mdi_; }

  QAction* OpenAction() const { return open_; }
  QAction* ZoomInAction() const { return zoomIn_; }
  QAction* ZoomOutAction() const { return zoomOut_; }
  MarkerControls* Markers() const { return markers_; }

  // The enabling rule of the commands.
  void UpdateActions();

 private:
  void Open();

  TRecordWindowSettings settings_;
  QMdiArea* mdi_ = nullptr;
  QAction* open_ = nullptr;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  MarkerControls* markers_ = nullptr;
};

}  // namespace tavlon::ui
