// A record window: the name column and the curve area side by side over one record model.
// A record loads on a worker thread while the window shows its progress; until the load
// ends, no command reaches the model.
#pragma once

#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "recordwindow/MDIChild.h"

class QProgressBar;
class QSplitter;
class QStackedWidget;

namespace tavlon::ui {

class CurveArea;
class NameColumn;

class RecordWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RecordWindow(const TRecordWindowSettings& settings, QWidget* parent = nullptr);
  ~RecordWindow() override;

  // Starts reading the record (a .CFG or .CFF path); LoadFinished tells the end.
  void StartLoading(const QString& path);
  bool IsReady() const { return ready_; }
  // The model, or null while the record loads.
  TMDIChild* Model() { return ready_ ? model_.get() : nullptr; }
  const QString& Path() const { return path_; }

  void ZoomIn();
  void ZoomOut();

  CurveArea* Curves() const { return curveArea_; }
  NameColumn* Names() const { return names_; }

 signals:
  void LoadFinished(bool ok, const QString& message);
  void StateChanged();
  // The markers' read-out texts or their existence changed (the model's MPozCtrlsRefresh).
  void MarkerReadoutChanged();

 private:
  void OnLoaded(const QString& message);
  void OnModelChanged();
  void OnProgress(double fraction);

  std::unique_ptr<TMDIChild> model_;
  QString path_;
  bool ready_ = false;
  std::thread loader_;
  std::atomic<bool> loading_{false};
  QStackedWidget* stack_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QSplitter* splitter_ = nullptr;
  NameColumn* names_ = nullptr;
  CurveArea* curveArea_ = nullptr;
};

}  // namespace tavlon::ui
