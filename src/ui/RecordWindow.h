// A record window: the name column and the curve area side by side over one record model.
// A record loads on a worker thread into a finished value while the window shows its progress
// and a Cancel button; the model takes it over in one step when the load ends, so no command
// ever reaches a half-loaded model. Closing the window while it loads stops the reader.
#pragma once

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "recordwindow/MDIChild.h"

class QLabel;
class QProgressBar;
class QUndoStack;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace tavlon::ui {

class CurveArea;
class NameColumn;
class VektorWindow;

class RecordWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RecordWindow(const TRecordWindowSettings& settings, QWidget* parent = nullptr);
  ~RecordWindow() override;

  // Starts reading the record (a .CFG or .CFF path); LoadFinished tells the end.
  // join: a legacy record's continuation files are joined onto it.
  void StartLoading(const QString& path, bool join = false);
  // The messages of continuation files that could not be joined (taken once).
  std::vector<std::string> TakeNotices() { return std::move(notices_); }
  // Stops a load that runs; LoadFinished then tells a cancelled load (ok false, empty message).
  void CancelLoading();
  bool IsReady() const { return ready_; }
  // The model, or null while the record loads.
  TMDIChild* Model() { return ready_ ? model_.get() : nullptr; }
  // The model whether loaded or not (a name for it that outlives nothing).
  const TMDIChild* ModelAddress() const { return model_.get(); }
  // The window's editing history.
  QUndoStack* UndoStack() const { return undo_; }
  // The window's phasor diagram (made when first asked for).
  VektorWindow* Diagram();
  // The window's texts in the language in force, its diagram's too.
  void ReTranslate();
  bool DiagramShown() const;
  const QString& Path() const { return path_; }

  void ZoomIn();
  void ZoomOut();

  CurveArea* Curves() const { return curveArea_; }
  // The bar of the reader's warnings above the curves (hidden when there are none).
  QWidget* WarningBar() const { return warningBar_; }
  NameColumn* Names() const { return names_; }

  // Asked before the window closes; false keeps it open (the user cancelled saving changes).
  void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }
  // Whether the record holds changes that were not saved.
  bool HasUnsavedChanges() const;

 signals:
  void LoadFinished(bool ok, const QString& message);
  void StateChanged();
  // The markers' read-out texts or their existence changed (the model's MPozCtrlsRefresh).
  void MarkerReadoutChanged();
  // The user closed the phasor diagram.
  void DiagramClosedByHand();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct LoadJob;
  void OnLoaded();
  void OnModelChanged();
  void OnProgress(double fraction);
  // Asks the reader to stop and waits for it (it looks at the request a few times a second).
  void StopLoader();

  std::unique_ptr<TMDIChild> model_;
  std::function<bool()> closeQuery_;
  QWidget* warningBar_ = nullptr;
  QLabel* warningText_ = nullptr;
  QString path_;
  bool ready_ = false;
  std::shared_ptr<LoadJob> job_;
  std::vector<std::string> notices_;
  std::thread loader_;
  QUndoStack* undo_ = nullptr;
  VektorWindow* diagram_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QSplitter* splitter_ = nullptr;
  NameColumn* names_ = nullptr;
  CurveArea* curveArea_ = nullptr;
};

}  // namespace tavlon::ui
