// The --derive option of tavlon-cli's csv, measure and render: quantities over time (RMS,
// harmonics, THD, sequence components, power, frequency) computed from a record window's
// curves and added to it as curves of their own.
#pragma once

#include <string>
#include <vector>

#include "recordwindow/MDIChild.h"

namespace tavlon::cli {

// Checks the texts before a record is read: false with the message of the first bad one.
bool CheckDerived(const std::vector<std::string>& texts, std::string& message);

// Computes the curve of each "KIND:CHANNELS[:PARAM]" text from the window's curves at the
// frequency its one-cycle measurements use (UsedFrequency) and adds it, named as the quantity
// ("RMS(UA)", "P(UA,IA)", …), in a strip of its own after the window's strips; `made` gets them in
// order. Channel numbers are the curves' identifiers, as those of --calc are: the record's channels
// from 1, then the curves added before (--calc, then earlier --derive texts). False with a message
// when a text is bad, names a channel the window lacks or a digital one, or cannot be computed.
bool AddDerivedCurves(TMDIChild& window, const std::vector<std::string>& texts,
                      std::vector<const TZirCurve*>& made, std::string& message);

}  // namespace tavlon::cli
