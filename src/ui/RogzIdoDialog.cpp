/*
 * Shows the read-only Record Information dialog: a KxGrid of names and trigger times, and a page
 * of summary lines, both built by a TRogzIdoFrm. Fill has the model rebuild its rows from a
 * window, then copies them into the grid with their colours and the summary into the text page.
 * Execute fills, centres and runs the dialog modally. done clears the grid's rows on every close.
 */
#include "ui/RogzIdoDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/KxGrid.h"

namespace tavlon::ui {

RogzIdoDialog::RogzIdoDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Record Information"));
  setMinimumSize(363, 261);
  resize(560, 400);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  grid_ = new KxGrid(pages_);
  // The header is set before any rows are added.
  grid_->SetHeader({tr("Name"), tr("Trigger Time")});
  grid_->setColumnWidth(0, 160);
  grid_->setColumnWidth(1, 160);
  grid_->setShowGrid(true);
  pages_->addTab(grid_, tr("Trigger times"));
  info_ = new QPlainTextEdit(pages_);
  info_->setReadOnly(true);
  pages_->addTab(info_, tr("Information"));
  layout->addWidget(pages_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

void RogzIdoDialog::Fill(const TMDIChild* window) {
  model_.Fill(window);
  grid_->ClearRows();
  const auto& rows = model_.Sorok();
  for (size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    grid_->SetCellText(row, 0, QString::fromStdString(rows[r].Nev));
    grid_->SetCellText(row, 1, QString::fromStdString(rows[r].Ido));
    // A hidden strip's names on the tooltip colour, a later trigger in red.
    grid_->SetCellColor(row, 0,
                        rows[r].Rejtett ? QToolTip::palette().color(QPalette::ToolTipBase)
                                        : palette().color(QPalette::Button));
    if (rows[r].Kesobb) grid_->SetCellTextColor(row, 1, Qt::red);
  }
  // The columns as wide as their texts: a trigger time is never cut.
  grid_->resizeColumnsToContents();
  // After sizing to contents, each column is at least 160 pixels wide: a column 90 wide becomes
  // 160, one 210 wide stays 210.
  for (int c = 0; c < 2; ++c) grid_->setColumnWidth(c, std::max(grid_->columnWidth(c), 160));
  QStringList lines;
  for (const std::string& l : model_.Info()) lines << QString::fromStdString(l);
  info_->setPlainText(lines.join(QLatin1Char('\n')));
}

void RogzIdoDialog::Execute(const TMDIChild* window, QWidget* centreOn) {
  Fill(window);
  if (centreOn) {
    // Sized first, so the centring below uses the final width and height.
    adjustSize();
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  exec();
}

void RogzIdoDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The second column takes the rest of the grid's width, less the first column and 6 pixels, with
  // a minimum of 60. A grid 500 wide with a first column of 160 gives 334.
  grid_->setColumnWidth(1, std::max(60, grid_->width() - grid_->columnWidth(0) - 6));
}

void RogzIdoDialog::done(int result) {
  // The rows are dropped on every close, accepted or not.
  grid_->ClearRows();
  QDialog::done(result);
}

}  // namespace tavlon::ui
