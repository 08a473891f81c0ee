// tavlon-gen: writes synthetic COMTRADE records for tests, benchmarks and demos.
#include <cstdlib>
#include <iostream>
#include <string>

#include "recgen/FaultScenario.h"
#include "recgen/RecordGenerator.h"

namespace {
constexpr const char* kUsage =
    "usage: tavlon-gen demo OUT.cfg\n"
    "       tavlon-gen simple OUT.cfg TYPE ANALOG DIGITAL RATE_HZ SECONDS\n"
    "TYPE is ASCII, BINARY, BINARY32 or FLOAT32.\n";
}

int main(int argc, char** argv) {
  using namespace tavlon::gen;
  if (argc >= 3 && std::string(argv[1]) == "demo" && argc == 3) {
    std::string err = WriteRecord(DemoRecordSpec(), argv[2]);
    if (!err.empty()) std::cerr << err << '\n';
    return err.empty() ? 0 : 1;
  }
  if (argc == 8 && std::string(argv[1]) == "simple") {
    const std::string t = argv[3];
    DataType type = t == "BINARY"     ? DataType::Binary
                    : t == "BINARY32" ? DataType::Binary32
                    : t == "FLOAT32"  ? DataType::Float32
                                      : DataType::Ascii;
    RecordSpec plan = SimpleSpec(type, std::atoi(argv[4]), std::atoi(argv[5]), std::atof(argv[6]),
                                 std::atof(argv[7]));
    std::string err = WriteRecord(plan, argv[2]);
    if (!err.empty()) std::cerr << err << '\n';
    return err.empty() ? 0 : 1;
  }
  std::cerr << kUsage;
  return 2;
}
