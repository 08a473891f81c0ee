/*
 * Reads, writes and applies unit-change rules. Loading reads the "Unit" section once through an
 * index and turns its numbered keys into rules until the first empty old unit. Saving copies the
 * existing file to a temporary file beside it, rewrites only that section there, and renames the
 * temporary over the original. Applying goes through the rules in order and, for each rule,
 * through every curve of every strip, renaming matching analog units and rescaling their samples
 * and scale. The window is refreshed once, after all rules have run.
 */
#include "recordwindow/DimFrm.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "recordwindow/MDIChild.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/KxIniFile.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

constexpr const char* kSection = "Unit";

// Key("OldUnit", 3) gives "OldUnit3"; the rules are numbered from 1.
std::string Key(const char* name, int n) {
  return std::string(name) + std::to_string(n);
}

std::string NotAFloat(const std::string& text) {
  return FormatMessageText(Tr("'%s' is not a valid floating point value"), {text});
}

}  // namespace

std::string LoadDimFile(const std::string& name, std::vector<TDimRule>& rules) {
  rules.clear();
  // A file to read must exist (a missing one would read as one without rules).
  if (::access(name.c_str(), R_OK) != 0)
    return FormatMessageText(Tr("The file %s does not exist."), {name});
  try {
    // Read once, then every key looked up: a file of any size costs one reading.
    const TIniIndex ini(name);
    // Only the first kMaxDimRules rules are read; any later ones in the file are ignored.
    for (int n = 1; n <= kMaxDimRules; ++n) {
      TDimRule r;
      r.RegiDim = ini.ReadString(kSection, Key("OldUnit", n), "");
      // An empty or absent old unit ends the list, so a gap in the numbering hides every rule
      // after it.
      if (r.RegiDim.empty()) break;
      // Missing keys take their defaults: new unit "kV", multiplier "1", offset "0".
      r.UjDim = ini.ReadString(kSection, Key("NewUnit", n), "kV");
      const std::string mul = ini.ReadString(kSection, Key("Multi", n), "1");
      const std::string add = ini.ReadString(kSection, Key("Add", n), "0");
      // On a bad number the rules already pushed stay in `rules`, and the rule being read is
      // dropped.
      if (!TryPontStrToFloat(mul, r.Mul)) return NotAFloat(mul);
      if (!TryPontStrToFloat(add, r.AddTag)) return NotAFloat(add);
      rules.push_back(std::move(r));
    }
  } catch (const ExceptionW& e) {
    return e.what();
  }
  return std::string();
}

std::string SaveDimFile(const std::string& name, const std::vector<TDimRule>& rules) {
  // Written beside the file and renamed into place: a failed save keeps the old one whole.
  const std::string temp = name + "." + std::to_string(::getpid()) + ".tmp";
  std::string old;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // The old contents are copied first so that the file's other sections survive. When the file
    // cannot be read, the temporary starts empty.
    if (ReadWholeFile(name, old)) out << old;
    if (!out) {
      std::remove(temp.c_str());
      return FormatMessageText(Tr("Cannot create file \"%s\". %s"), {name, "write error"});
    }
  }
  try {
    {
      TKxIniFileW ini(temp);
      // Erasing the section first removes keys beyond the new count, so a shorter list leaves no
      // old numbered rules for LoadDimFile to pick up.
      ini.EraseSection(kSection);
      int n = 1;
      for (const TDimRule& r : rules) {
        ini.WriteString(kSection, Key("OldUnit", n), r.RegiDim);
        ini.WriteString(kSection, Key("NewUnit", n), r.UjDim);
        ini.WriteString(kSection, Key("Multi", n), PontFloatToStr(r.Mul));
        ini.WriteString(kSection, Key("Add", n), PontFloatToStr(r.AddTag));
        ++n;
      }
      ini.UpdateFile();
    }
    // When the rename fails, the catch removes the temporary and the original stays as it was.
    if (std::rename(temp.c_str(), name.c_str()) != 0)
      throw ExceptionW("Cannot create file \"%s\". %s", {name, "rename failed"});
  } catch (const ExceptionW& e) {
    std::remove(temp.c_str());
    return e.what();
  }
  return std::string();
}

int ApplyDimRules(TMDIChild& window, const std::vector<TDimRule>& rules) {
  int count = 0;
  bool values = false;
  for (const TDimRule& rule : rules) {
    if (SameTextNoCase(rule.RegiDim, rule.UjDim)) continue;
    // A non-finite multiplier or offset is taken as 1 or 0, so such a rule may only rename the
    // unit.
    const double a = std::isfinite(rule.Mul) ? rule.Mul : 1;
    const double b = std::isfinite(rule.AddTag) ? rule.AddTag : 0;
    for (const auto& g : window.ZirGraphs()) {
      for (int i = 0; i < g->CurveCount(); ++i) {
        TZirCurve& c = *g->ZirCurve(i);
        // The units change at once, so a later rule whose old unit is this rule's new unit
        // converts the same curve again.
        if (c.JelTip() != JelTip_valos || !SameTextNoCase(c.Units(), rule.RegiDim)) continue;
        c.SetUnits(rule.UjDim);
        ++count;
        // With the identity rule only the unit text changes; the samples and scale stay.
        if (a == 1 && b == 0) continue;
        // The bounds are computed from the scale before the samples change. Example: a scale of
        // −10..20 with a = −2 and b = 0 gives lo 20 and hi −40, and SetMinMaxValue receives 40.
        const double lo = b + a * c.MinValue(), hi = b + a * c.MaxValue();
        c.ValuesLinear(a, b);
        c.SetMinMaxValue(std::max(std::fabs(lo), std::fabs(hi)));
        values = true;
      }
    }
  }
  // Markers are updated only when sample values moved; the edit and relayout happen whenever any
  // unit changed.
  if (values) window.MarkersUpdate();
  if (count > 0) {
    window.EditDone();
    window.SetCurves(false);
  }
  return count;
}

}  // namespace tavlon
