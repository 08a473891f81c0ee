/*
 * Shows the outcome of a folder's batch summary. BatchSummaryRun calls SummaryRows on one worker
 * thread, posting Progress as the engine reports and Finished once the rows are stored; the rows
 * are then taken with TakeRows. A BatchSummaryWindow wraps such rows in a SummaryTableModel. The
 * model keeps each row beside its precomputed cells and reorders both together when a heading is
 * clicked, so Rows() is the order on screen. The double-click, the counts line and the CSV all
 * read that order.
 */
#include "ui/BatchSummary.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <numeric>
#include <sstream>
#include <utility>

#include "support/FileTransaction.h"
#include "ui/MessageBoxes.h"

namespace tavlon::ui {

// --- The table ---------------------------------------------------------------------------------

SummaryTableModel::SummaryTableModel(std::vector<SummaryRow> rows, QObject* parent)
    : QAbstractTableModel(parent), columns_(SummaryColumns(true)), rows_(std::move(rows)) {
  // The cells are built once here with the same flag as SummaryColumns, so data and sort index
  // cells_[row][column] without reformatting. That relies on each row having one cell per entry of
  // columns_.
  cells_.reserve(rows_.size());
  for (const SummaryRow& r : rows_) cells_.push_back(SummaryCells(r, true));
}

int SummaryTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has children, so any valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SummaryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int SummaryTableModel::ColumnOf(const std::string& name) const {
  const auto it = std::find(columns_.begin(), columns_.end(), name);
  return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

QVariant SummaryTableModel::data(const QModelIndex& index, int role) const {
  // Out-of-range indexes give an empty variant rather than reading outside cells_.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const SummaryCell& cell =
      cells_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
  const SummaryRow& row = rows_[static_cast<size_t>(index.row())];
  // Count and Number cells are right-aligned; every other kind, None included, aligns left.
  const bool numeric =
      cell.kind == SummaryCell::Kind::Number || cell.kind == SummaryCell::Kind::Count;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(cell.text);
    case Qt::ToolTipRole:
      // The long texts in full (a file's path, the warnings, the error); anywhere on a row
      // that could not be read, why not.
      if (cell.kind == SummaryCell::Kind::Text) return QString::fromStdString(cell.text);
      // Non-text cells of a failed row show that row's error, so the reason is at hand wherever
      // the pointer rests on the row.
      if (!row.error.empty()) return QString::fromStdString(row.error);
      return {};
    case Qt::TextAlignmentRole:
      return (numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter)
          .toInt();
    case Qt::ForegroundRole:
      // Failed rows are drawn in dark red in every column; other rows keep the view's colour.
      if (!row.error.empty()) return QBrush(QColor(176, 0, 0));
      return {};
    default:
      return {};
  }
}

QVariant SummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headings count from 1 by position, not by record, so after a sort they still read 1, 2, 3
  // down the view.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromStdString(columns_[static_cast<size_t>(section)]);
}

void SummaryTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  const size_t c = static_cast<size_t>(column);
  // Sorts a permutation of row numbers rather than the rows, so the comparator reads cells_
  // unchanged and the same permutation then moves rows_, cells_ and the persistent indexes.
  std::vector<size_t> order_(rows_.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
  const bool descending = order == Qt::DescendingOrder;
  auto empty = [](const SummaryCell& x) { return x.kind == SummaryCell::Kind::None; };
  auto value = [](const SummaryCell& x) {
    // A Count is compared as a double, so Counts and Numbers in one column compare by value.
    return x.kind == SummaryCell::Kind::Count ? static_cast<double>(x.count) : x.number;
  };
  auto isNumber = [](const SummaryCell& x) {
    return x.kind == SummaryCell::Kind::Number || x.kind == SummaryCell::Kind::Count;
  };
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
    const SummaryCell& x = cells_[a][c];
    const SummaryCell& y = cells_[b][c];
    // Empty cells last whichever way the column sorts.
    if (empty(x) || empty(y)) return !empty(x) && empty(y);
    int compare = 0;
    if (isNumber(x) && isNumber(y)) {
      const double vx = value(x), vy = value(y);
      compare = vx < vy ? -1 : vy < vx ? 1 : 0;
    } else {
      // A number beside a text cell falls back to this case-insensitive comparison of their texts.
      compare = QString::fromStdString(x.text).compare(QString::fromStdString(y.text),
                                                       Qt::CaseInsensitive);
    }
    // Descending flips the three-way result rather than swapping the arguments, so equal cells
    // still give false and keep their relative order in both directions.
    return descending ? compare > 0 : compare < 0;
  });

  // Between these two signals the persistent indexes, such as the view's current cell and
  // selection, are moved from old rows to new ones.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(rows_.size());
  // newRowOf inverts the permutation: with order_ = {2, 0, 1}, new row 0 holds old row 2, so
  // newRowOf[2] = 0, newRowOf[0] = 1 and newRowOf[1] = 2.
  for (size_t k = 0; k < order_.size(); ++k) newRowOf[order_[k]] = static_cast<int>(k);
  std::vector<SummaryRow> rows;
  std::vector<std::vector<SummaryCell>> cells;
  rows.reserve(rows_.size());
  cells.reserve(cells_.size());
  for (size_t from : order_) {
    rows.push_back(std::move(rows_[from]));
    cells.push_back(std::move(cells_[from]));
  }
  rows_ = std::move(rows);
  cells_ = std::move(cells);
  // These indexes still carry their old row numbers, which newRowOf turns into the rows those
  // records now occupy.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  for (const QModelIndex& i : before)
    after << index(newRowOf[static_cast<size_t>(i.row())], i.column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- The run -----------------------------------------------------------------------------------

BatchSummaryRun::BatchSummaryRun(std::vector<std::string> paths, SummaryOptions options,
                                 QObject* parent)
    : QObject(parent), paths_(std::move(paths)), options_(std::move(options)) {}

BatchSummaryRun::~BatchSummaryRun() {
  // Setting the flag first lets SummaryRows, which was given its address, stop early so the join
  // need not wait for the whole folder.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void BatchSummaryRun::Start() {
  // A second Start does nothing while a worker thread is held, even after the work ends, until the
  // Finished callback has joined it.
  if (worker_.joinable()) return;
  worker_ = std::thread([this] {
    // The engine reports on this thread; the window hears of it on its own.
    const SummaryProgressFn progress = [this](const SummaryProgress& p) {
      // The counts are captured by value because the lambda runs later, on the thread this object
      // lives in, after the call that passed p has returned.
      const qulonglong done = p.done, total = p.total;
      QMetaObject::invokeMethod(
          this, [this, done, total] { emit Progress(done, total); }, Qt::QueuedConnection);
    };
    try {
      // rows_ is written only here, by the worker; callers are to read it after Finished, which is
      // queued below only once this assignment is done.
      rows_ = SummaryRows(paths_, options_, progress, &cancel_);
    } catch (const std::exception&) {
      // Out of memory for the rows themselves: nothing to show.
      rows_.clear();
    }
    // Posted to the object's thread, so Finished is emitted there even though the work ended here.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // By the time this runs the worker has posted its last message and is only returning, so
          // the join is short, and Running() is already false when Finished arrives.
          if (worker_.joinable()) worker_.join();
          emit Finished();
        },
        Qt::QueuedConnection);
  });
}

// --- The window --------------------------------------------------------------------------------

BatchSummaryWindow::BatchSummaryWindow(std::vector<SummaryRow> rows, const QString& where,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), where_(where) {
  setObjectName(QStringLiteral("BatchSummaryWindow"));
  // The window deletes itself when closed, taking the model and widgets, which are all its
  // children.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("BatchSummaryCounts"));
  counts_->setWordWrap(true);
  counts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(counts_);

  model_ = new SummaryTableModel(std::move(rows), this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("BatchSummaryTable"));
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWordWrap(false);
  table_->setAlternatingRowColors(true);
  // Rows are one text line tall plus 6 pixels; with word wrap off, long cells are cut rather than
  // made taller.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  // As the engine gave them: by file, then event; a click on a heading sorts by that column.
  table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  // Enabling sorting sorts at once by the indicator set above, column 0 ascending; being stable,
  // that keeps the engine's order within each file.
  table_->setSortingEnabled(true);
  table_->resizeColumnsToContents();
  // Paths, warnings and errors can be long: their columns stay readable, the rest in view.
  for (const char* wide : {"file", "warnings", "error"}) {
    const int c = model_->ColumnOf(wide);
    // The cap of 360 pixels applies only after fitting to contents, so narrower columns keep their
    // fitted width; a -1 from ColumnOf skips a name not among the columns.
    if (c >= 0 && table_->columnWidth(c) > 360) table_->setColumnWidth(c, 360);
  }
  layout->addWidget(table_, 1);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The model reorders rows_ on every sort, so the clicked row number indexes the record shown
    // on that row.
    if (index.isValid() && index.row() < static_cast<int>(model_->Rows().size()))
      emit RowChosen(model_->Rows()[static_cast<size_t>(index.row())]);
  });

  auto* buttons = new QHBoxLayout;
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("BatchSummaryStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  buttons->addWidget(status_, 1);
  save_ = new QPushButton(this);
  close_ = new QPushButton(this);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, &BatchSummaryWindow::SaveCsvCommand);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  // ReTranslate sets every text, so the constructor sets none itself and a language change takes
  // the same path.
  ReTranslate();
  resize(1100, 560);
}

QString BatchSummaryWindow::CountsText() const {
  // Records: the rows of one file count once.
  std::vector<std::string> files;
  int events = 0, failed = 0;
  for (const SummaryRow& r : model_->Rows()) {
    files.push_back(r.file);
    if (r.event > 0) ++events;
    if (!r.error.empty()) ++failed;
  }
  std::sort(files.begin(), files.end());
  // Sorting and then std::unique leaves one entry per file name. For example, rows for a, a and b
  // with events 1, 2 and 0 and an error on b give 2 records, 2 events and 1 failure.
  const auto records = std::unique(files.begin(), files.end()) - files.begin();
  return tr("%1: %2 entries, %3 fault events, %4 could not be read. Double-click a row to open "
            "its record at the fault.")
      .arg(QDir::toNativeSeparators(where_))
      .arg(records)
      .arg(events)
      .arg(failed);
}

void BatchSummaryWindow::ReTranslate() {
  setWindowTitle(tr("Batch Summary - %1").arg(QDir::toNativeSeparators(where_)));
  counts_->setText(CountsText());
  save_->setText(tr("Save As CSV..."));
  close_->setText(tr("Close"));
}

QString BatchSummaryWindow::SaveCsv(const QString& path) {
  std::ostringstream text;
  // The whole CSV is built in memory first, in the order shown, so nothing touches the disk until
  // the text is complete.
  WriteSummaryCsv(text, model_->Rows(), true);
  TFileTransaction files;
  std::string error;
  // When Add gives no file, error holds what it reported; otherwise Commit's result replaces it,
  // and an empty one means success.
  if (TOutFile* file = files.Add(path.toStdString(), error)) {
    file->Write(text.str());
    error = files.Commit();
  }
  const QString shown = QDir::toNativeSeparators(path);
  // The status line changes either way, so a failed save never leaves an older "Saved as" showing.
  if (!error.empty()) {
    status_->setText(tr("Not saved."));
    return FormatMessage(tr("The summary could not be written to %s:\n%s"), shown,
                         QString::fromStdString(error));
  }
  status_->setText(tr("Saved as %1").arg(shown));
  return {};
}

void BatchSummaryWindow::SaveCsvCommand() {
  QFileDialog dialog(this, tr("Save Summary As CSV"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({tr("CSV Files (*.csv)"), tr("All Files (*)")});
  // A typed name without a suffix gets .csv.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  const QFileInfo where(where_);
  // where_ may name a folder or a file; for a file, its own folder is offered instead.
  dialog.setDirectory(where.isDir() ? where.absoluteFilePath() : where.absolutePath());
  dialog.selectFile(QStringLiteral("summary.csv"));
  // Cancelling, or a dialog that returns no file, saves nothing and leaves the status unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString error = SaveCsv(dialog.selectedFiles().front());
  // The status line already reads "Not saved."; the box adds the path and the reason.
  if (!error.isEmpty()) ShowMessage(MessageKind::Error, error);
}

}  // namespace tavlon::ui
