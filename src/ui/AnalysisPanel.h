// The "Fault Analysis" panel beside the records: the frequency, the channel roles and the table
// of fault events of the active record window, computed when first shown and again after the
// record changed; a click on an event puts the markers on it. With the record's line data it
// also says where each fault lies (every method, the one selected, their spread and the window
// they were measured over), from this end alone or with the record of the line's other end.
#pragma once

#include <QDockWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/Location.h"
#include "session/LineSetup.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tavlon {
class TMDIChild;
}

namespace tavlon::ui {

class RecordWindow;
struct OtherEnd;

class AnalysisPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit AnalysisPanel(QWidget* parent = nullptr);
  ~AnalysisPanel() override;

  // Shows the analysis of the window's record (analysed now when it never was or changed
  // since); nothing for a window that is not loaded.
  void ShowFor(RecordWindow* window);
  // The analysis of a record window's model as it is now (cached per model and change).
  std::shared_ptr<const analysis::AnalysisResult> Analysis(const TMDIChild& model);

  // Where a record window's faults lie, as the panel shows it: the window's line (none when it
  // has no line data, with the reason when its line data cannot be read) and the location of
  // its events on it, with the other end's record when one was chosen (cached like the
  // analysis, and computed again when the line, the current direction or the other end
  // change).
  struct Located {
    std::optional<LineSetup> setup;
    std::string problem;
    std::shared_ptr<const analysis::LocationResult> result;
  };
  Located Location(const TMDIChild& model);
  // The record of the line's other end for a window (null: none).
  void SetOtherEnd(const TMDIChild* model, std::shared_ptr<const OtherEnd> other);
  std::shared_ptr<const OtherEnd> OtherEndOf(const TMDIChild* model) const;

  // Forgets what was computed for a model (its window closed).
  void Forget(const TMDIChild* model);

  const analysis::AnalysisResult* Shown() const { return shown_.get(); }
  const analysis::LocationResult* ShownLocation() const { return located_.result.get(); }
  QTableWidget* Table() const { return table_; }
  QTableWidget* LocationTable() const { return locationTable_; }
  QTabWidget* Tabs() const { return tabs_; }
  QLabel* Summary() const { return summary_; }
  QPushButton* RxButton() const { return rx_; }
  QLabel* LineSummary() const { return lineText_; }
  QLabel* OtherEndSummary() const { return otherText_; }
  QLabel* Notes() const { return notes_; }
  QPushButton* OtherCurvesButton() const { return curvesButton_; }
  void ReTranslate();

  // The markers on event `index`: the left one at its inception, the right one a cycle later,
  // the view scrolled there. False when there is no such event.
  static bool GoToEvent(TMDIChild& model, const analysis::AnalysisResult& result, int index);
  // The same for a fault incepting at `inceptionMs` on a line of `hz` (50 Hz when that is no
  // frequency). False for an inception that is no time.
  static bool GoToInception(TMDIChild& model, double inceptionMs, double hz);
  // The markers on the window a location of `result` was measured over. False without one.
  static bool GoToLocationWindow(TMDIChild& model, const analysis::LocationResult& result,
                                 int index);

 signals:
  // The user picked an event row.
  void EventChosen(int index);
  // The user picked a row of the location table.
  void LocationChosen(int index);
  void RolesRequested();
  // The user asked for the R-X diagram of the record.
  void RxRequested();
  void LineRequested();
  void OtherEndRequested();
  void OtherCurvesRequested();

 private:
  void Fill();
  void FillLocation();

  struct Entry {
    uint64_t generation = 0;
    std::string roles;
    std::shared_ptr<const analysis::AnalysisResult> result;
  };
  struct LocationEntry {
    uint64_t generation = 0;
    std::string roles, lineJson;
    bool reverse = false;
    const OtherEnd* other = nullptr;
    const analysis::AnalysisResult* analysis = nullptr;
    Located located;
  };
  std::map<const TMDIChild*, Entry> cache_;
  std::map<const TMDIChild*, LocationEntry> locations_;
  std::map<const TMDIChild*, std::shared_ptr<const OtherEnd>> others_;
  std::shared_ptr<const analysis::AnalysisResult> shown_;
  Located located_;
  std::shared_ptr<const OtherEnd> shownOther_;
  bool shownReverse_ = false;
  bool shownStamped_ = false;  // both records have time stamps
  QLabel* summary_ = nullptr;
  QLabel* lineText_ = nullptr;
  QLabel* otherText_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTableWidget* locationTable_ = nullptr;
  QLabel* notes_ = nullptr;
  QPushButton* roles_ = nullptr;
  QPushButton* rx_ = nullptr;
  QPushButton* lineButton_ = nullptr;
  QPushButton* otherButton_ = nullptr;
  QPushButton* curvesButton_ = nullptr;
};

}  // namespace tavlon::ui
