// The commands of tavlon-cli. Each returns the process exit status.
#pragma once

#include <iosfwd>
#include <string>

namespace tavlon::cli {

int RunInfo(const std::string& record, std::ostream& out, std::ostream& err);
int RunCsv(const std::string& record, std::ostream& out, std::ostream& err);
// argv holds RECORD and the options after "measure".
int RunMeasure(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tavlon::cli
