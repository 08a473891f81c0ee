// Loading a record for a record window as one finished value: read on a worker thread (the
// files, the samples, the curves and the window's fields), adopted by the window on the GUI
// thread in one step, so that no command ever meets a half-loaded window.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "curves/ZirCurves.h"
#include "records/CfgInfo.h"
#include "records/LineFrek.h"
#include "records/RogzIdo.h"
#include "recordwindow/InfFormat.h"
#include "recordwindow/RecordWindowSettings.h"

namespace tavlon {

class TKxInfFileW;

struct TLoadedRecord {
  std::string FileName;
  std::string AllomasNev, DevID;
  TRogzIdo MintaIdo;
  std::string TimeInfo, TimeQuality;
  double TimeMultiplier = 1.0;
  TLineFrek LineFrek;
  uint8_t FileTipSzerk = 0;
  // The COMTRADE revision (1991, 1999, 2013; 0 for a legacy record), the data file's type
  // ("ASCII", "BINARY", "BINARY32", "FLOAT32"; "ZAV") and the header's encoding.
  int Revision = 0;
  std::string DataType;
  std::string Encoding;
  // The channel roles of the side file's "Roles" section (empty when none was stored).
  std::string Roles;
  // The line data (JSON text, empty when none) and the current direction kept with the record.
  std::string LineJson;
  bool ReverseCurrent = false;
  // The frequency the signals have, measured after reading (NaN when it was not, or could
  // not be).
  double MeasuredFrequency = std::numeric_limits<double>::quiet_NaN();
  int EredetiJelDb = 0;
  int JelIDMax = 0;
  // What the reader worked around, for the user (the record opened all the same).
  std::vector<std::string> Warnings;
  TCmtdInfAdat CmtdInf;
  std::unique_ptr<TZirCurves> Curves = std::make_unique<TZirCurves>();
  // The stored view: used when the format information belongs to the record.
  bool Formatted = false;
  int ZoomIx = 0;
  double ViewStart = -1e10;
  double BalIdo = -1e10, JobbIdo = -1e10;
  // A legacy record joined from continuation files.
  bool Osszefuzott = false;
  // Messages of continuation files that could not be joined, each one error box.
  std::vector<std::string> Notices;
};

// The fault analysis' sections of a side file that belongs to the record: the channel roles,
// the line data and the current direction (left empty and false where the file has none).
void ReadAnalysisInf(TKxInfFileW& inf, TLoadedRecord& out);

// Reads a COMTRADE record (.CFG or .CFF) with the window's settings into `out`. An empty
// result on success, else the reader's message (also when progress asked to stop: then
// HibaSzoveg(kErrCancelled)). Safe to run on any thread; touches nothing shared.
std::string CmtdRecordLoad(const std::string& name, const TRecordWindowSettings& settings,
                           const TProgressFn& progress, TLoadedRecord& out);

// Reads a record by its extension: a ".ZAV" as a legacy record (and, with `join`, its
// continuation files .Z01 … onto it, up to the first missing one or the first that fails,
// whose messages go to out.Notices), anything else as COMTRADE.
std::string RecordFileLoad(const std::string& name, const TRecordWindowSettings& settings,
                           bool join, const TProgressFn& progress, TLoadedRecord& out);

}  // namespace tavlon
