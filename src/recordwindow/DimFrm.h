// The units change: rules that turn the units of analog curves into others with a linear
// rule (new value = offset + multiplier x old value), kept as a list for the program's run,
// stored in ".dim" files and applied to a record window all at once.
#pragma once

#include <string>
#include <vector>

namespace tavlon {

class TMDIChild;

struct TDimRule {
  std::string RegiDim;  // old unit
  std::string UjDim;    // new unit
  double Mul = 1;       // multiplier
  double AddTag = 0;    // offset
  bool operator==(const TDimRule&) const = default;
};

// At most this many rules are read from a file.
inline constexpr int kMaxDimRules = 100;

// Reads the rules of a ".dim" file (section "Unit", keys OldUnit<n>, NewUnit<n>, Multi<n>,
// Add<n> from n = 1 until the first empty old unit). "" on success; else the message, with the
// rules read before the fault in `rules`.
std::string LoadDimFile(const std::string& name, std::vector<TDimRule>& rules);
// Writes the rules into the file's "Unit" section (other sections stay); the file is replaced
// only when it was written completely. "" or the message.
std::string SaveDimFile(const std::string& name, const std::vector<TDimRule>& rules);

// Applies the rules in order to every analog curve of the window (hidden strips too) whose
// units equal a rule's old unit (without regard to case); a rule whose two units are the same
// is skipped. Returns the number of curves changed (a curve changed twice counts twice).
int ApplyDimRules(TMDIChild& window, const std::vector<TDimRule>& rules);

}  // namespace tavlon
