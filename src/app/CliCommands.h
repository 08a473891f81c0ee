// The commands of tavlon-cli. Each returns the process exit status.
#pragma once

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

#include "curves/Measurements.h"

namespace tavlon::cli {

// With `withInf`, the object also holds "inf": the window state the record opens with.
int RunInfo(const std::string& record, bool withInf, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "info" (--inf, --template FILE, --units FILE).
int RunInfo(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "csv" (--calc TEXT, repeatable).
int RunCsv(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "phasor".
int RunPhasor(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds IN, OUT and the options after "convert".
int RunConvert(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "analyze" (--roles TEXT, --nominal-frequency,
// --half-cycle).
int RunAnalyze(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "locate" (--line R1,X1,R0,X0,LEN, --line-name NAME,
// --miles, --total, --secondary-ohms, --other-end RECORD, --roles TEXT, --other-roles TEXT,
// --reverse-current, --other-reverse-current, --local-source R1,X1,R0,X0, --remote-source ...).
int RunLocate(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds the paths and options after "summary" (--recursive, --out FILE, --jobs N,
// --roles TEXT, --line R1,X1,R0,X0,LEN, --priority); `terminal` shows progress on err.
int RunSummary(int argc, char** argv, std::ostream& out, std::ostream& err, bool terminal = false);
// argv holds RECORD, OUT.pdf and the options after "report" (--roles TEXT, --line
// R1,X1,R0,X0,LEN, --other-end RECORD, --cycles N, --lang CODE); tavlon-draw runs it.
int RunReport(int argc, char** argv, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "measure".
int RunMeasure(int argc, char** argv, std::ostream& out, std::ostream& err);
// Takes one option with its value (empty for a flag); false for an unknown option or a bad
// value.
using TOptionFn = std::function<bool(const std::string& option, const std::string& value)>;
// Reads argv[first] … as options: those in `flags` stand alone, every other one takes the next
// argument as its value. False, with the message on err, for a missing value or an option
// that `take` refuses.
bool ReadOptions(int argc, char** argv, int first, std::initializer_list<std::string_view> flags,
                 const TOptionFn& take, std::ostream& err);
// A measuring type by its command-line name: value, rms, p, q, s, r, x, z, fft1 ... fft7.
bool ParseMerTip(const std::string& name, TMerTip& tip);
// The names as a list for usage and error texts.
inline constexpr const char* kMerTipNames =
    "value, rms, p, q, s, r, x, z, fft1, fft2, fft3, fft5, fft7";

}  // namespace tavlon::cli
