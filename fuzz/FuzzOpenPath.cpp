// Fuzzes the whole open path of a record window: the header, the data file and the INF side
// file as one input (the first four bytes give the lengths of the header and of the INF text,
// the rest after them is the data file; with the top bit of the second byte set, everything
// after the four bytes is one combined .CFF file instead), then the curves, the first layout, the
// picture and the measurements at two markers — what opening a record does before the user sees it
// — the fault analysis of it, and then a save as COMTRADE that must read back.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzScratch.h"
#include "analysis/Analysis.h"
#include "recordwindow/CmtdGen.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/RecordView.h"
#include "session/RecordAnalysis.h"

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A canvas that only measures text.
class TNullCanvas : public tavlon::TCanvas {
 public:
  tavlon::TCanvasPen Pen() const override { return pen_; }
  void SetPen(const tavlon::TCanvasPen& pen) override { pen_ = pen; }
  tavlon::TCanvasColor BrushColor() const override { return 0; }
  void SetBrushColor(tavlon::TCanvasColor) override {}
  tavlon::TCanvasColor FontColor() const override { return 0; }
  void SetFontColor(tavlon::TCanvasColor) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(int, int, int, int) override {}
  void Rectangle(int, int, int, int) override {}
  void TextOut(int, int, const std::string&) override {}
  void TextRect(int, int, int, int, const std::string&) override {}
  int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const std::string&) override { return 13; }
  void SetFont(tavlon::TCanvasFont) override {}
  void Save() override {}
  void Restore() override {}
  void Translate(int, int) override {}
  void IntersectClip(int, int, int, int) override {}

 private:
  tavlon::TCanvasPen pen_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const bool combined = (data[1] & 0x80) != 0;
  const bool saveRevision = (data[0] & 1) != 0;
  size_t cfgLen = data[0] | ((data[1] & 0x7F) << 8);
  size_t infLen = data[2] | (data[3] << 8);
  data += 4;
  size -= 4;
  static const std::string base = ScratchDir() + "/tavlon-fuzz-open-" + std::to_string(getpid());
  std::string record = base + ".cfg";
  if (combined) {
    record = base + ".cff";
    WriteFile(record, data, size);
  } else {
    cfgLen = std::min(cfgLen, size);
    infLen = std::min(infLen, size - cfgLen);
    WriteFile(base + ".cfg", data, cfgLen);
    WriteFile(base + ".inf", data + cfgLen, infLen);
    WriteFile(base + ".dat", data + cfgLen + infLen, size - cfgLen - infLen);
  }

  tavlon::TMDIChild window;
  window.SetCurveAreaSize(640, 400);
  if (!window.CfgMegnyit(record).empty()) return 0;
  // The fault analysis of whatever opened: an answer or notes, never a crash.
  {
    const tavlon::analysis::RecordInput input = tavlon::AnalysisInputFrom(
        window.ZirCurves(), window.LineFrek().LineFrek(), window.MintaIdo());
    const std::string json = tavlon::analysis::ToJson(tavlon::analysis::Analyze(input)).dump();
    if (json.empty()) __builtin_trap();
  }
  TNullCanvas canvas;
  tavlon::TRecordViewOptions view;
  view.NamesWidth = 120;
  view.NamesHeight = 400;
  tavlon::PaintRecordView(canvas, window, view);
  // Markers at a third and two thirds of the view, with measurements of every kind.
  window.SetMertip(0, tavlon::mtRMS);
  window.SetMertip(1, tavlon::mtFFT3);
  window.SetKetMeres(true);
  window.JobbMarkerCreate(true, 420);
  window.BalMarkerCreate(true, 210);
  window.SetMertip(0, tavlon::mtZ);
  window.SetKiv2Ix(window.RowCount() - 1);
  window.MarkersUpdate();
  window.Szethuz();
  tavlon::PaintRecordView(canvas, window, view);
  window.Osszenyom();
  window.Osszenyom();
  tavlon::PaintRecordView(canvas, window, view);

  // Saved as COMTRADE and read back: the writer must cope with whatever the reader took in,
  // and what it writes must read.
  static const std::string saved = base + "-saved.cfg";
  tavlon::TCmtdGen gen(window, saved, saveRevision);
  if (gen.FileKonvertal()) {
    tavlon::TMDIChild again;
    again.SetCurveAreaSize(640, 400);
    if (!again.CfgMegnyit(saved).empty()) __builtin_trap();
    if (again.ZirCurves().Count() != window.ZirCurves().Count()) __builtin_trap();
  }
  return 0;
}
