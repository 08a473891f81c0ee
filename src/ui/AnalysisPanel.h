// The "Fault Analysis" panel beside the records: the frequency, the channel roles and the table
// of fault events of the active record window, computed when first shown and again after the
// record changed; a click on an event puts the markers on it.
#pragma once

#include <QDockWidget>

#include <map>
#include <memory>

#include "analysis/Analysis.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tavlon {
class TMDIChild;
}

namespace tavlon::ui {

class RecordWindow;

class AnalysisPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit AnalysisPanel(QWidget* parent = nullptr);

  // Shows the analysis of the window's record (analysed now when it never was or changed
  // since); nothing for a window that is not loaded.
  void ShowFor(RecordWindow* window);
  // The analysis of a record window's model as it is now (cached per model and change).
  std::shared_ptr<const analysis::AnalysisResult> Analysis(const TMDIChild& model);
  // Forgets what was computed for a model (its window closed).
  void Forget(const TMDIChild* model);

  const analysis::AnalysisResult* Shown() const { return shown_.get(); }
  QTableWidget* Table() const { return table_; }
  QLabel* Summary() const { return summary_; }
  QPushButton* RxButton() const { return rx_; }
  void ReTranslate();

  // The markers on event `index`: the left one at its inception, the right one a cycle later,
  // the view scrolled there. False when there is no such event.
  static bool GoToEvent(TMDIChild& model, const analysis::AnalysisResult& result, int index);
  // The same for a fault incepting at `inceptionMs` on a line of `hz` (50 Hz when that is no
  // frequency). False for an inception that is no time.
  static bool GoToInception(TMDIChild& model, double inceptionMs, double hz);

 signals:
  // The user picked an event row.
  void EventChosen(int index);
  void RolesRequested();
  // The user asked for the R-X diagram of the record.
  void RxRequested();

 private:
  void Fill();

  struct Entry {
    uint64_t generation = 0;
    std::string roles;
    std::shared_ptr<const analysis::AnalysisResult> result;
  };
  std::map<const TMDIChild*, Entry> cache_;
  std::shared_ptr<const analysis::AnalysisResult> shown_;
  QLabel* summary_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* notes_ = nullptr;
  QPushButton* roles_ = nullptr;
  QPushButton* rx_ = nullptr;
};

}  // namespace tavlon::ui
