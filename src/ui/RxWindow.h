// The "R-X Diagram" window of a record window (a tool window over the main window): the six
// loop impedances of the record over a span on the R-X plane, with the line of the window's
// line data, the relay zones of a zones file, and the point at the right marker, following the
// markers as they move; exported as PNG or SVG and printed through the one picture of
// print/RxDiagram. Beside it the small dialog that edits, opens and saves the zones.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/Analysis.h"
#include "analysis/LineData.h"
#include "analysis/Location.h"
#include "analysis/RelayZones.h"
#include "print/RxDiagram.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTimer;

namespace tavlon {
class TMDIChild;
class TUserStore;
}  // namespace tavlon

namespace tavlon::ui {

class RecordWindow;

// Writes a diagram as a PNG (twice the given size in pixels) or an SVG (of the given size),
// chosen by the name's extension, beside the target and renamed into place. "" or why not.
std::string WriteRxPicture(const RxDiagram& diagram, const std::string& path, int width,
                           int height);
// Draws a diagram on a printer's page, in the page fonts, landscape.
bool PrintRxDiagram(const RxDiagram& diagram, QPrinter& printer);

class RxWindow : public QWidget {
  Q_OBJECT

 public:
  // The analysis of a window's record as the program keeps it (computed once per change).
  using AnalysisFn =
      std::function<std::shared_ptr<const analysis::AnalysisResult>(const TMDIChild&)>;
  // store: where the last zones file is remembered (may be null).
  RxWindow(RecordWindow* owner, AnalysisFn analysis, TUserStore* store);

  // Shown centred on its owner, up to date.
  void ShowDiagram();
  // Computes again what changed since (the record, its roles, line data or current direction,
  // the span, the zones) and follows the right marker.
  void Refresh();

  const RxDiagram& Diagram() const { return diagram_; }
  QWidget* Drawing() const { return drawing_; }
  QComboBox* Span() const { return span_; }
  QCheckBox* LoopBox(int loop) const { return loops_[loop]; }
  QPushButton* ZonesButton() const { return zonesButton_; }
  const analysis::ZoneSet& Zones() const { return zones_; }
  const std::string& ZonesFile() const { return zonesFile_; }
  // Zones from the dialog or a file; the file name is remembered for the record's station.
  void SetZones(const analysis::ZoneSet& zones, const std::string& file);
  // The picture at a size, as the drawing shows it.
  QImage Picture(QSize size);
  // Export and Print after their dialogs; the messages are shown.
  bool ExportTo(const QString& path);
  void PrintDiagram();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Key {
    const TMDIChild* model = nullptr;
    uint64_t generation = 0;
    std::string roles, line;
    bool reverse = false;
    bool operator==(const Key&) const = default;
  };
  Key KeyOf(const TMDIChild& m) const;
  void FillSpans();
  void ChooseExport();
  void EditZones();
  void LoadRememberedZones(const TMDIChild& m);

  RecordWindow* owner_;
  AnalysisFn analysisOf_;
  TUserStore* store_;
  // What the diagram was made from: the analysis and location for the key, and the span.
  Key key_;
  std::shared_ptr<const analysis::AnalysisResult> analysis_;
  std::optional<analysis::LineData> line_;
  std::optional<analysis::LocationResult> location_;
  std::string lineProblem_;
  int builtEvent_ = -2;
  double builtFrom_ = 0, builtTo_ = 0;
  uint64_t zonesVersion_ = 0, builtZones_ = ~uint64_t{0};
  RxDiagram diagram_;
  analysis::ZoneSet zones_;
  std::string zonesFile_;
  bool zonesLooked_ = false;

  QComboBox* span_ = nullptr;
  QCheckBox* loops_[6] = {};
  QWidget* drawing_ = nullptr;
  QPushButton* zonesButton_ = nullptr;
  QTimer* watch_ = nullptr;
  bool filling_ = false;
};

// "Relay Zones": the zones as text, one a line, checked as it is typed (the problems with their
// line numbers below it); Open reads a zones file, Save As writes one beside its target and
// renames it into place. OK only while the text reads.
class RxZonesDialog : public QDialog {
  Q_OBJECT

 public:
  RxZonesDialog(const analysis::ZoneSet& zones, const std::string& file, QWidget* parent);

  const analysis::ZoneSet& Zones() const { return zones_; }
  // The file the zones were last read from or written to (empty: none).
  const std::string& File() const { return file_; }
  QPlainTextEdit* Text() const { return text_; }
  QLabel* Problems() const { return problems_; }
  QPushButton* OkButton() const { return ok_; }
  // Open and Save As after their file dialogs; false with the message shown.
  bool OpenFile(const QString& path);
  bool SaveFile(const QString& path);

 private:
  void Check();

  analysis::ZoneSet zones_;
  std::string file_;
  QPlainTextEdit* text_ = nullptr;
  QLabel* problems_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tavlon::ui
