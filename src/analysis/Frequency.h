// The power frequency of a record, measured from the zero crossings of the fundamental of its
// voltages (or, without voltages, its currents): the mean over steady windows and a track
// over time.
#pragma once

#include <vector>

#include "analysis/Samples.h"

namespace tavlon::analysis {

struct Span {
  double fromMs;
  double toMs;
};

struct FrequencyPoint {
  double timeMs;
  double hz;
};

// The times (ms) at which the fundamental of x crosses zero, both ways. The fundamental comes
// from a one-cycle cosine filter tuned to nominalHz: it passes any nearby frequency without
// changing its period and removes offsets and harmonics; hysteresis at a quarter of the
// amplitude keeps noise from adding crossings, and stretches below a twentieth of the
// signal's usual live amplitude (a dead line) give none.
std::vector<double> ZeroCrossings(const std::vector<double>& x, double startMs, double stepMs,
                                  double nominalHz);

// The crossings of the signals the frequency is measured from: the phase voltages, or the
// phase currents when no voltage is usable. Empty when none crosses.
std::vector<std::vector<double>> RecordCrossings(const Waveforms& waveforms, double nominalHz);

// The mean frequency of the crossings inside the windows: one least-squares line through the
// crossing times of every signal and window, with a common slope. A crossing counts when the
// cycle before it lies in the window too. NaN with too few crossings.
double MeanFrequency(const std::vector<std::vector<double>>& crossings,
                     const std::vector<Span>& windows);

// The frequency over time: each full period between crossings, the signals merged and
// smoothed over one cycle, placed at the middle of the samples it comes from.
std::vector<FrequencyPoint> FrequencyTrack(const std::vector<std::vector<double>>& crossings);

// The frequency phasors are computed at: the measured one when it differs from the stated one
// by more than 2 %, otherwise the stated one; always the stated one when nominalOnly is set.
double UsedFrequency(double stated, double measured, bool nominalOnly);

}  // namespace tavlon::analysis
