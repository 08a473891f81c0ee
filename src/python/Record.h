// A record as the Python module holds it: loaded without a window, with what its header says
// beyond the loaded value, and never changed afterwards, so that any number of Python objects
// and threads may share one.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "curves/Measurements.h"
#include "curves/ZirCurve.h"
#include "records/CfgInfo.h"
#include "records/TimeBase.h"
#include "recordwindow/RecordLoad.h"
#include "recordwindow/RecordSave.h"
#include "support/TextDecoding.h"

namespace tavlon::python {

struct RecordData {
  TLoadedRecord Loaded;
  // The trigger's and the first sample's stamps in microseconds since 1970 (no time zone),
  // when the record gives a real date.
  std::optional<int64_t> Trigger, Start;
  // The curves by kind, in the record's channel order.
  std::vector<const TZirCurve*> Analog, Digital;
  // The record's sample times: those of the analog curves. A record without analog channels
  // keeps its digital channels as their changes only, so its grid is every time at which one
  // of them changes (and its first and last sample).
  std::shared_ptr<const TTimeBase> Grid;
  // The frequency one-cycle quantities are measured at, found on first use (UsedFrequency).
  mutable std::once_flag FrequencyOnce;
  mutable double FrequencyHz = 0;
};

// The frequency a record window measures the record at: its signals' where they are more than
// 2 % off the stated one, else the stated one. Measured once per record, on first use.
double UsedFrequency(const RecordData& record);

// Reads a record as tavlon.open does. `encoding` is the code page a COMTRADE header is in,
// when the reader's detection would take it for another. An empty result on success, else the
// reader's message.
std::string LoadRecord(const std::string& name, std::optional<TCodePage> encoding, bool join,
                       const TProgressFn& progress, RecordData& out);

// The measurement of a marker read-out with the markers at left and right (ms), `second` the
// current curve of the two-curve types; empty when it fails.
std::optional<double> Measure(const RecordData& record, TMerTip type, const TZirCurve& curve,
                              const TZirCurve* second, double left, std::optional<double> right);

// What the phasor diagram shows for markers at left and right (ms).
struct Phasor {
  std::string Name;
  double Re = 0, Im = 0, Magnitude = 0, Angle = 0;
};
struct Sequence {
  std::complex<double> Zero, Positive, Negative;
};
struct PhasorSet {
  std::vector<Phasor> Phasors;
  // Of the three phasors named by `phases`, else of the first three; empty with fewer.
  std::optional<Sequence> Components;
};
// Throws std::invalid_argument for a name in `phases` that is no analog curve of the diagram.
PhasorSet Phasors(const RecordData& record, double left, double right,
                  const std::vector<std::string>& phases);

// Saves the record as the record window saves it: COMTRADE for a .cfg name, one combined
// file (always revision 2013) for a .cff name, ZAV for a .zav name.
TSaveReport SaveRecord(const RecordData& record, const std::string& name, bool revision1999,
                       TCmtdDataType type, const TProgressFn& progress);

}  // namespace tavlon::python
