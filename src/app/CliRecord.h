// Reading a record for tavlon-cli exactly as a record window reads it: the extended record
// with the channel defaults of the user's settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "records/CfgAdat2.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/RecordLoad.h"

namespace tavlon::cli {

// Reads the record named on the command line (a .DAT or .INF name opens its .CFG) and applies
// the display format of its INF side file. Returns the record, or null with the reader's
// message.
std::unique_ptr<TCfgAdat2> ReadRecord(const std::string& name, std::string& message);

// Reads the record as a document, without a window, with the user's settings (a .ZAV with its
// continuation files too). False with the reader's message.
bool ReadDocument(const std::string& name, TLoadedRecord& record, std::string& message);

// Reads the record into a record window with the user's settings (a .ZAV too). Returns null
// with the reader's message.
std::unique_ptr<TMDIChild> ReadWindow(const std::string& name, std::string& message);

// The period (ms) a record window measures one-cycle quantities over: of the signals'
// frequency where they are more than 2 % off the record's stated one and the user's settings
// say to use it, else of the stated one.
double MeasuringPeriod(const TZirCurves& curves, const TCfgAdat2& record);

// The calculated curves of --calc texts ("TYPE,ID1,ID2,A,B,C", the operation and identifiers
// as a record's INF side file holds them), made by the window and appended after its strips
// as calc1, calc2, …. False with a message when one names an unknown operation or source, or
// cannot be computed.
bool AddCalcCurves(TMDIChild& window, const std::vector<std::string>& calcs,
                   std::vector<const TZirCurve*>& made, std::string& message);

// --template FILE.inf and --units FILE.dim: what Open Template File and Change Units do to a
// window, for the commands that read one.
struct TWindowOptions {
  std::string Template;
  std::string Units;
  bool Any() const { return !Template.empty() || !Units.empty(); }
};
// Takes the option and its value when it is one of them.
bool ParseWindowOption(const std::string& option, const std::string& value, TWindowOptions& o);
// Applies the template, then the units file; false with the message (the template's refusal,
// the units file's fault). `unitsChanged` counts the curves the units file changed.
bool ApplyWindowOptions(TMDIChild& window, const TWindowOptions& o, std::string& message,
                        int* unitsChanged = nullptr);
// The usage lines of the two options.
inline constexpr const char* kWindowOptionsUsage = "[--template FILE.inf] [--units FILE.dim]";

}  // namespace tavlon::cli
