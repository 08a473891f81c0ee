// The --derive option of tavlon-cli's csv, measure and render: quantities over time (RMS,
// harmonics, THD, sequence components, power, frequency, loop impedances) computed from a record
// window's curves and added to it as curves of their own, with --line (the line data whose kL
// the earth loops need) and --reverse-current beside it.
#pragma once

#include <string>
#include <vector>

#include "analysis/Derived.h"
#include "recordwindow/MDIChild.h"

namespace tavlon::cli {

struct TDeriveOptions {
  std::vector<std::string> Texts;    // each --derive
  std::string Line;                  // --line "R1,X1,R0,X0,LENGTH" (ohm/km, km); empty: none
  bool ReverseCurrent = false;       // --reverse-current
  analysis::DerivedOptions Options;  // what CheckDerived made of --line and --reverse-current
  double LineOhms = 0;               // the line's |Z1|, for the scale of loop impedances
};

// Takes --derive TEXT or --line TEXT (true), else leaves the option to the caller.
bool TakeDeriveOption(const std::string& option, const std::string& value, TDeriveOptions& o);

// Checks the texts and the line data before a record is read, and fills o.Options: false with
// the message of the first fault (a bad text, a bad line).
bool CheckDerived(TDeriveOptions& o, std::string& message);

// Computes the curve of each "KIND:CHANNELS[:PARAM]" text from the window's curves at the
// frequency its one-cycle measurements use (UsedFrequency) and adds it, named as the quantity
// ("RMS(UA)", "P(UA,IA)", "Z(AG)", …), in a strip of its own after the window's strips; `made`
// gets them in order. Channel numbers are the curves' identifiers, as those of --calc are: the
// record's channels from 1, then the curves added before (--calc, then earlier --derive texts).
// Without --line the earth loops take the line the window's record keeps; the record's reversed
// current direction counts as --reverse-current. False with a message when a text names a
// channel the window lacks or a digital one, an earth loop has no line, or a curve cannot be
// computed.
bool AddDerivedCurves(TMDIChild& window, const TDeriveOptions& o,
                      std::vector<const TZirCurve*>& made, std::string& message);

}  // namespace tavlon::cli
