/*
 * Builds the contents of the record-information dialog from a record window. The first part is one
 * row per curve, taken strip by strip, giving its trigger time as text, whether its strip is
 * hidden, and whether its trigger falls after the window's own trigger. The second part is a list
 * of translated summary lines. Fill clears both lists first, so each call replaces the earlier
 * contents, and without a window both lists stay empty. FileType turns the record state byte into
 * one of those lines.
 */
#include "recordwindow/RogzIdoFrm.h"

#include "curves/CurveText.h"
#include "curves/ZirCurve.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZirGraph.h"
#include "support/Calendar.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

std::string TRogzIdoFrm::FileType(uint8_t value) {
  if (value == 0) return Tr("original");
  if (value == 1) return Tr("edited");
  return Tr("unknown");
}

void TRogzIdoFrm::Fill(const TMDIChild* window) {
  FSorok.clear();
  FInfo.clear();
  if (!window) return;
  for (const auto& g : window->ZirGraphs()) {
    for (int i = 0; i < g->CurveCount(); ++i) {
      const TZirCurve& c = *g->ZirCurve(i);
      // Rows follow the strip order, not the record's curve order. A curve in a hidden strip still
      // gets a row, flagged as hidden.
      FSorok.push_back({c.Name(), RogzIdoSzoveg(c.RogzIdo()), !g->Lathato(),
                        RogzIdoKesobb(c.RogzIdo(), window->MintaIdo()) != 0});
    }
  }
  // The digital count is the difference between these two numbers: 12 curves with 8 analog give 4
  // digital.
  const int n = window->ZirCurves().Count(), analog = window->AnalogDb();
  // Each line is the translated pattern with its single value put in. Numbers are turned into text
  // before the call, so the %d patterns also receive a string.
  auto infoLine = [this](const char* pattern, const std::string& value) {
    FInfo.push_back(FormatMessageText(Tr(pattern), {value}));
  };
  infoLine("File name: %s", window->FajlNev());
  infoLine("Station: %s", window->AllomasNev());
  infoLine("Device: %s", window->DevID());
  infoLine("Channel count: %d", std::to_string(n));
  infoLine("Analog channel count: %d", std::to_string(analog));
  infoLine("Digital channel count: %d", std::to_string(n - analog));
  infoLine("Trigger time: %s", RogzIdoSzoveg(window->MintaIdo()));
  infoLine("Time information: %s", window->TimeInfo());
  infoLine("Time quality: %s", window->TimeQuality());
  infoLine("Record state: %s", FileType(window->FileTipSzerk()));
  // The extension is compared without regard to ASCII case, so ".cfg" and ".CFF" both count as
  // Comtrade. Any other extension, or none at all, is reported as a ZAV file.
  const std::string ext = ExtractFileExt(window->FajlNev());
  FInfo.push_back(SameTextAscii(ext, ".CFG") || SameTextAscii(ext, ".CFF") ? Tr("Comtrade file")
                                                                           : Tr("ZAV file"));
  // These lines appear only when the record has the item: a revision above 0, or a data type or
  // encoding that is not empty.
  if (window->Revision() > 0) infoLine("Revision: %s", std::to_string(window->Revision()));
  if (!window->DataType().empty()) infoLine("Data type: %s", window->DataType());
  if (!window->Encoding().empty()) infoLine("Encoding: %s", window->Encoding());
  infoLine("Line frequency: %s Hz", window->LineFrek().LineFrekStr());
  // The sampling as the first analog curve holds it: its rates, samples and time span.
  const TZirCurve* first = window->ElsoValosCurve();
  // At least one point is needed, because the duration reads both the first and the last sample's
  // X.
  if (first && first->PointCount() > 0) {
    std::string rates;
    int from = 0;
    // Each rate is labelled with the samples from one past the previous rate's count up to its own
    // count. Counts of 1000 and 3000 read "(1-1000)" and "(1001-3000)".
    for (const TFrek& f : window->CmtdInf().InfFrekvenciak) {
      if (!rates.empty()) rates += ", ";
      rates += f.FFrekStr + " Hz (" + std::to_string(from + 1) + "-" +
               std::to_string(f.FFrekMintaDb) + ")";
      from = f.FFrekMintaDb;
    }
    if (!rates.empty()) infoLine("Sampling rates: %s", rates);
    infoLine("Sample count: %s", std::to_string(first->PointCount()));
    // The duration is the last X minus the first X, printed in ms.
    const double span = first->X(first->PointCount() - 1) - first->X(0);
    infoLine("Duration: %s ms", ErtekSzoveg(span));
    infoLine("First sample: %s ms", ErtekSzoveg(first->X(0)));
  }
  // Every warning gets a line of its own, placed after the sampling lines.
  for (const std::string& w : window->Warnings()) infoLine("Warning: %s", w);
  if (window->Formatted())
    FInfo.push_back(Tr("This file contains format information saved by Tavlon"));
}

}  // namespace tavlon
