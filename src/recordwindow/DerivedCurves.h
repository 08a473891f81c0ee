// Derived curves of a record window: quantities over time (analysis/Derived.h) computed from the
// window's curves, made into curves of their own that keep the text they were computed from, and
// computed again from that text when a record is opened or a template applied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/Derived.h"
#include "curves/ZirCurves.h"
#include "records/CfgInfo.h"
#include "recordwindow/RecordLoad.h"
#include "recordwindow/RecordWindowSettings.h"

namespace tavlon {

// The frequency a record window's one-cycle measurements use: the stated one, or the measured
// one when it is more than 2 % away and the settings allow (useMeasured).
double WindowFrequency(double stated, double measured, bool useMeasured);

// A derived quantity of analog curves given in the order analysis::DerivedChannels names them,
// their samples read as a record window shows them; the values lie at the first curve's sample
// times. On a fault, error holds the message.
analysis::DerivedCurve DeriveFromCurves(const analysis::DerivedRequest& request,
                                        const std::vector<const TZirCurve*>& curves,
                                        double frequency, std::string& error,
                                        const analysis::DerivedOptions& options = {});

// The options a window's record gives: kL from its line data (JSON of analysis::LineData; none
// when empty or when it does not describe a line) and its current direction.
analysis::DerivedOptions DerivedOptionsOf(const std::string& lineJson, bool reverseCurrent);

// The size of the whole line's positive-sequence impedance, ohm, of line data as
// DerivedOptionsOf reads them; 0 without.
double LineImpedanceOf(const std::string& lineJson);

// The curves of a collection a request takes, by identifier as TMDIChild::GetZirCurveByID finds
// them; empty with the message when one is missing or digital.
std::vector<const TZirCurve*> DerivedSources(const analysis::DerivedRequest& request,
                                             const TZirCurves& curves, std::string& message);

// A new analog curve of a request computed from the collection's curves: named and with the
// unit as the quantity is, its samples at the first source's times from the end of the first
// cycle on (not valid where the quantity is not), a scale that shows the quantity, and the
// request's text kept. Null with the message when it cannot be made. `color` is the pen's;
// `lineOhms` (LineImpedanceOf, 0: none) sets the scale of a loop impedance.
std::unique_ptr<TZirCurve> MakeDerivedCurve(const analysis::DerivedRequest& request,
                                            const TZirCurves& curves, double frequency,
                                            const analysis::DerivedOptions& options, int32_t color,
                                            std::string& message, double lineOhms = 0);

// A derived curve's samples computed again from its text on the curves of `curves`; name, pen,
// scale and identifier stay. Where the unit computed is the curve's with another decimal prefix
// (kW for MW), the values are given in the curve's unit. False with the message (the curve as
// it was) when the text or its sources do not fit or the computation fails.
bool RecomputeDerivedCurve(TZirCurve& curve, const TZirCurves& curves, double frequency,
                           const analysis::DerivedOptions& options, std::string& message);
// The same from the request of its text and the sources it names, found by the caller.
bool RecomputeDerivedCurve(TZirCurve& curve, const analysis::DerivedRequest& request,
                           const std::vector<const TZirCurve*>& sources, double frequency,
                           const analysis::DerivedOptions& options, std::string& message);

// Every derived curve of a loaded record computed again, at the frequency a window with these
// settings measures at, with the record's line data and current direction. A curve that cannot
// be keeps the values it was saved with, and a warning says why. False when progress asked to
// stop.
bool RecomputeDerivedCurves(TLoadedRecord& record, const TRecordWindowSettings& settings,
                            const TProgressFn& progress);

}  // namespace tavlon
