// Saving speed of the COMTRADE writer: the 16-analog, 16-digital record of 60 s at 10 kHz
// (BINARY) opened in a record window and saved as COMTRADE (header, ASCII data file and side
// file, all put in place). Reports MB/s of data file written.
//
// Goal: at least 200 MB/s of data file.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/CmtdGen.h"
#include "recordwindow/MDIChild.h"
#include "support/FileNames.h"

namespace {

void SaveRecord(benchmark::State& state) {
  static tavlon::test::TempDir dir;
  const std::string source = dir.File("big.cfg");
  const std::string err = tavlon::gen::WriteRecord(
      tavlon::gen::SimplePlan(tavlon::gen::DataType::Binary, 16, 16, 10000, 60), source);
  if (!err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  tavlon::TMDIChild window;
  window.SetCurveAreaSize(1600, 1000);
  const std::string message = window.CfgMegnyit(source);
  if (!message.empty()) {
    state.SkipWithError(message.c_str());
    return;
  }
  const std::string target = dir.File("copy.cfg");
  int64_t bytes = 0;
  for (auto _ : state) {
    tavlon::TCmtdGen gen(window, target, true);
    if (!gen.FileKonvertal()) state.SkipWithError(gen.Eredmeny().c_str());
    bytes += tavlon::FileSize(gen.DatFileName());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(SaveRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
