/*
 * Parses header lines into column captions, widths and alignments, and keeps per-column text
 * alignment so that cells written later through SetCellText line up with their column. SetHeader
 * must run before cells are filled: it sets the column count and the alignments, and SetCellText
 * drops any column beyond that count. Colours apply only to cells that already hold an item.
 */
#include "ui/KxGrid.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace tavlon::ui {

// A missing field reads as an empty string, so its number fails to parse and the default is taken.
// For example "Name" gives width 0 and left alignment, and "U\nkV,6,1" gives a two-line caption, 6
// character heights and right alignment.
KxGridColumn ParseKxGridColumn(const QString& line) {
  KxGridColumn c;
  const QStringList f = line.split(QLatin1Char(','));
  c.Caption = f.value(0);
  c.Caption.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  bool ok = false;
  const int w = f.value(1).trimmed().toInt(&ok);
  // A non-number, zero or negative width becomes 0, which keeps the default width.
  c.WidthChars = ok && w > 0 ? w : 0;
  const int a = f.value(2).trimmed().toInt(&ok);
  // Only 1 and 2 choose an alignment; any other value, or an unreadable one, is left.
  c.Align = !ok      ? Qt::AlignLeft
            : a == 1 ? Qt::AlignRight
            : a == 2 ? Qt::AlignHCenter
                     : Qt::AlignLeft;
  return c;
}

KxGrid::KxGrid(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setHighlightSections(false);
}

void KxGrid::SetHeader(const QStringList& lines) {
  header_ = lines;
  setColumnCount(static_cast<int>(lines.size()));
  align_.clear();
  // A width counts in character heights of the grid's font.
  const int charHeight = QFontMetrics(font()).height();
  for (int i = 0; i < lines.size(); ++i) {
    const KxGridColumn c = ParseKxGridColumn(lines[i]);
    setHorizontalHeaderItem(i, new QTableWidgetItem(c.Caption));
    if (c.WidthChars > 0) setColumnWidth(i, c.WidthChars * charHeight);
    align_.push_back(c.Align);
  }
}

void KxGrid::SetCellText(int row, int col, const QString& text) {
  // Rows grow on demand: writing row 9 into an empty grid makes 10 rows.
  if (row < 0 || col < 0 || col >= columnCount()) return;
  if (row >= rowCount()) setRowCount(row + 1);
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, col, it);
  }
  it->setText(text);
  // A column without a parsed alignment falls back to left.
  const Qt::Alignment a =
      static_cast<size_t>(col) < align_.size() ? align_[static_cast<size_t>(col)] : Qt::AlignLeft;
  it->setTextAlignment(a | Qt::AlignVCenter);
}

QString KxGrid::CellText(int row, int col) const {
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text() : QString();
}

// Without an item here, for example before SetCellText has run, nothing is coloured.
void KxGrid::SetCellColor(int row, int col, const QColor& background) {
  if (QTableWidgetItem* it = item(row, col)) it->setBackground(background);
}

void KxGrid::SetCellTextColor(int row, int col, const QColor& text) {
  if (QTableWidgetItem* it = item(row, col)) it->setForeground(text);
}

}  // namespace tavlon::ui
