// "Batch Summary...": the records of a folder opened and analysed on worker threads while the
// window stays alive (BatchSummaryRun), then their rows in a window of their own
// (BatchSummaryWindow): a table with the columns of tavlon-cli summary's CSV that sorts by any
// column, "Save As CSV...", and a double-click that opens a row's record at its fault.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "session/Summary.h"

class QLabel;
class QPushButton;
class QTableView;

namespace tavlon::ui {

// The rows of a summary as a table: one column per SummaryColumns entry (with the priority),
// the texts the CSV writes. Sorting keeps rows of equal cells in their order and puts empty
// cells last in either direction; numbers sort by value, texts without regard to letter case.
class SummaryTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SummaryTableModel(std::vector<SummaryRow> rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The rows in the order shown.
  const std::vector<SummaryRow>& Rows() const { return rows_; }
  // The column of a CSV column name; -1 for none.
  int ColumnOf(const std::string& name) const;

 private:
  std::vector<std::string> columns_;
  std::vector<SummaryRow> rows_;
  std::vector<std::vector<SummaryCell>> cells_;  // beside rows_, in the same order
};

// SummaryRows on a thread of its own: Progress a few times a second, Finished once at the end
// (also after Cancel). Destroying the run stops the work and waits for it.
class BatchSummaryRun : public QObject {
  Q_OBJECT

 public:
  BatchSummaryRun(std::vector<std::string> paths, SummaryOptions options,
                  QObject* parent = nullptr);
  ~BatchSummaryRun() override;

  void Start();
  // Asks the workers to stop; the records finished so far still come back.
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }
  bool Running() const { return worker_.joinable(); }
  // The rows, after Finished.
  std::vector<SummaryRow> TakeRows() { return std::move(rows_); }

 signals:
  void Progress(qulonglong done, qulonglong total);
  void Finished();

 private:
  std::vector<std::string> paths_;
  SummaryOptions options_;
  std::atomic<bool> cancel_{false};
  std::vector<SummaryRow> rows_;  // written by the worker before it posts Finished
  std::thread worker_;
};

class BatchSummaryWindow : public QWidget {
  Q_OBJECT

 public:
  // `where`: what was summarised, for the title and the suggested file name's folder.
  BatchSummaryWindow(std::vector<SummaryRow> rows, const QString& where, QWidget* parent = nullptr);

  QTableView* Table() const { return table_; }
  SummaryTableModel* Model() const { return model_; }
  QLabel* Status() const { return status_; }
  // Writes the rows in the order shown as CSV (beside the target, renamed into place); the
  // message is shown in the window. An empty result on success, else why not.
  QString SaveCsv(const QString& path);
  void ReTranslate();

 signals:
  // A row was double-clicked.
  void RowChosen(const SummaryRow& row);

 private:
  void SaveCsvCommand();
  QString CountsText() const;

  QString where_;
  QLabel* counts_ = nullptr;
  QTableView* table_ = nullptr;
  SummaryTableModel* model_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace tavlon::ui
