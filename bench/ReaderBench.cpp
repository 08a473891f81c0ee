// Reading speed of the data reader: a 16-analog, 16-digital record of 60 s at 10 kHz, in
// ASCII and in BINARY. Reports MB/s of data file, and the time to build the curves of the read
// record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "common/TempDir.h"
#include "curves/RecordCurves.h"
#include "recgen/RecordGenerator.h"
#include "records/CfgAdat.h"
#include "records/CfgAdat2.h"
#include "support/FileNames.h"

namespace {

using tavlon::gen::DataType;

// Generated once per data type for the whole run.
const std::string& RecordPath(DataType type) {
  static tavlon::test::TempDir dir;
  static std::map<DataType, std::string> paths;
  auto it = paths.find(type);
  if (it != paths.end()) return it->second;
  const std::string path = dir.File(std::string("big_") + tavlon::gen::DataTypeName(type) + ".cfg");
  const std::string err =
      tavlon::gen::WriteRecord(tavlon::gen::SimplePlan(type, 16, 16, 10000, 60), path);
  if (!err.empty()) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), err.c_str());
  return paths[type] = path;
}

void ReadRecord(benchmark::State& state, DataType type) {
  const std::string& path = RecordPath(type);
  const int64_t datBytes = tavlon::FileSize(tavlon::ChangeFileExt(path, ".dat"));
  for (auto _ : state) {
    tavlon::TCfgAdat rec(path);
    const std::string message = rec.CmtdFilesRead();
    if (!message.empty()) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(rec.Analogok().data());
  }
  state.SetBytesProcessed(state.iterations() * datBytes);
  state.counters["dat_MB"] = static_cast<double>(datBytes) / 1e6;
}

// Building the curves of a read record (the record window's load after the read).
void BuildCurves(benchmark::State& state, DataType type) {
  tavlon::TCfgAdat2 rec(RecordPath(type));
  const std::string message = rec.CmtdFilesRead();
  if (!message.empty()) state.SkipWithError(message.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    tavlon::TZirCurves curves;
    tavlon::BuildRecordCurves(rec, curves, 100);
    bytes = 0;
    for (int i = 0; i < curves.Count(); ++i) bytes += curves.Items(i).SampleMemoryBytes();
    benchmark::DoNotOptimize(curves.Count());
  }
  state.counters["curve_MB"] = static_cast<double>(bytes) / 1e6;
}

}  // namespace

BENCHMARK_CAPTURE(BuildCurves, Binary, DataType::Binary)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ReadRecord, Ascii, DataType::Ascii)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ReadRecord, Binary, DataType::Binary)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ReadRecord, Binary32, DataType::Binary32)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(ReadRecord, Float32, DataType::Float32)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

BENCHMARK_MAIN();
