// The program's table (TKxGrid): a grid whose columns are described by header lines
// "caption,width,alignment" (the width in character heights of the grid's font, the alignment
// 0 left, 1 right, 2 centre; "\n" in a caption breaks its line), with per-cell colours and
// fonts, rows added and removed at will, read-only cells and whole-row selection.
#pragma once

#include <QTableWidget>

namespace tavlon::ui {

struct KxGridColumn {
  QString Caption;
  int WidthChars = 0;  // 0: the default width
  Qt::Alignment Align = Qt::AlignLeft;
};
// One header line as the grid reads it.
KxGridColumn ParseKxGridColumn(const QString& line);

class KxGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit KxGrid(QWidget* parent = nullptr);

  // The columns from their header lines: captions, widths and alignments.
  void SetHeader(const QStringList& lines);
  const QStringList& Header() const { return header_; }
  // Rows of text (empty cells for what a row does not give).
  void SetCellText(int row, int col, const QString& text);
  QString CellText(int row, int col) const;
  void SetCellColor(int row, int col, const QColor& background);
  void SetCellTextColor(int row, int col, const QColor& text);
  // Removes every row (the header stays).
  void ClearRows() { setRowCount(0); }

 private:
  QStringList header_;
  std::vector<Qt::Alignment> align_;
};

}  // namespace tavlon::ui
