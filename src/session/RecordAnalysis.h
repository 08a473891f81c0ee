// The fault analysis of a record document: its channels handed to the analysis as the analysis
// reads them (scaled values on demand, digital channels as changes on the sample grid).
#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisInput.h"
#include "analysis/Derived.h"
#include "recordwindow/DerivedCurves.h"
#include "recordwindow/RecordLoad.h"

namespace tavlon {

// The analysis input of curves as a record or a record window holds them (edited and
// calculated curves included), with the record's stated line frequency and the stamp of its
// time 0 (whole milliseconds, and the microseconds time 0 lies after it). The curves must
// outlive the input (their samples are read when the analysis asks).
analysis::RecordInput AnalysisInputFrom(const TZirCurves& curves, double statedHz,
                                        const TRogzIdo& timeZero, int micros = 0);
// The same for a loaded record.
analysis::RecordInput AnalysisInputFrom(const TLoadedRecord& record);

// Measures the frequency of a loaded record's signals into record.MeasuredFrequency (NaN when
// they give none), for the measurements of a record that states another.
void MeasureFrequency(TLoadedRecord& record);

// The frequency a record window's one-cycle measurements use for a loaded record with the
// default settings: the signals' own when it is more than 2 % off the stated one.
double MeasuringFrequency(const TLoadedRecord& record);

}  // namespace tavlon
