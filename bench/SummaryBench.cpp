// Speed of the batch summary against reading the same bytes: 1000 fault records of about 1 MB
// (7 analog and 2 digital channels, 10 s at 4 kHz, BINARY) summarised on every core, and the
// same files read by `cat`, and the analysis alone of the same records (each of the ten kinds
// read once, then analysed a hundred times in memory). The goal: the summary at 80 % of the
// speed of `cat` plus the analysis, i.e. its time at most (cat + analysis) / 0.8. All run with
// the files in the page cache.
//
//   build/bench/summary_bench [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recordwindow/RecordLoad.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"
#include "session/Summary.h"

namespace {

namespace fs = std::filesystem;
using tavlon::gen::FaultType;

constexpr int kRecords = 1000;
constexpr int kVariants = 10;

struct Folder {
  tavlon::test::TempDir dir;
  std::string error;
  int64_t bytes = 0;

  Folder() {
    // Ten different faults, each copied a hundred times: every record is a file of its own.
    const FaultType types[] = {FaultType::AG, FaultType::BC,  FaultType::CAG, FaultType::ABC,
                               FaultType::BG, FaultType::ABG, FaultType::CA,  FaultType::CG,
                               FaultType::AB, FaultType::BCG};
    for (int v = 0; v < kVariants && error.empty(); ++v) {
      tavlon::gen::FaultCase c;
      c.type = types[v];
      c.distance = 0.1 + 0.08 * v;
      c.inceptionAngleDeg = 17.0 * v;
      c.durationMs = 10000;
      c.dataType = tavlon::gen::DataType::Binary;
      c.noisePercent = 0.2;
      c.seed = static_cast<uint64_t>(v + 1);
      const std::string cfg = dir.File("v" + std::to_string(v) + ".cfg");
      error = tavlon::gen::WriteFaultRecord(c, cfg, tavlon::gen::LineEnd::S);
    }
    fs::create_directory(dir.File("records"));
    for (int k = 0; k < kRecords && error.empty(); ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "records/r%04d", k);
      const std::string from = dir.File("v" + std::to_string(k % kVariants));
      for (const char* ext : {".cfg", ".dat"}) {
        fs::copy_file(from + ext, dir.File(name) + ext);
        bytes += static_cast<int64_t>(fs::file_size(dir.File(name) + ext));
      }
    }
  }
};

Folder& Records() {
  static Folder folder;
  return folder;
}

void Cat(benchmark::State& state) {
  Folder& f = Records();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  const std::string command = "cat '" + f.dir.File("records") + "'/* > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  state.SetBytesProcessed(f.bytes * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(Cat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The analysis of the thousand records without their reading: what the summary must do beyond
// getting the bytes.
void Analysis(benchmark::State& state) {
  Folder& f = Records();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  std::vector<tavlon::TLoadedRecord> read(kVariants);
  for (int v = 0; v < kVariants; ++v) {
    tavlon::TRecordWindowSettings settings;
    const std::string message = tavlon::LoadRecordDocument(
        f.dir.File("v" + std::to_string(v) + ".cfg"), settings, false, {}, read[v]);
    if (!message.empty()) {
      state.SkipWithError(message.c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (int k = 0; k < kRecords; ++k) {
      const tavlon::TLoadedRecord& r = read[static_cast<size_t>(k % kVariants)];
      tavlon::analysis::AnalysisOptions options;
      options.roles = r.Roles;
      const tavlon::analysis::AnalysisResult result =
          tavlon::analysis::Analyze(tavlon::AnalysisInputFrom(r), options);
      if (result.events.empty()) state.SkipWithError("a fault was not found");
      benchmark::DoNotOptimize(result.events.data());
    }
  }
}
BENCHMARK(Analysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void Summary(benchmark::State& state) {
  Folder& f = Records();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  tavlon::SummaryOptions options;
  options.jobs = static_cast<int>(state.range(0));
  size_t rows = 0;
  for (auto _ : state) {
    const std::vector<tavlon::SummaryRow> summary =
        tavlon::SummaryRows({f.dir.File("records")}, options);
    std::ostringstream csv;
    tavlon::WriteSummaryCsv(csv, summary, true);
    benchmark::DoNotOptimize(csv.str().size());
    rows = summary.size();
  }
  if (rows != kRecords) state.SkipWithError("a record gave no row or several");
  state.SetBytesProcessed(f.bytes * static_cast<int64_t>(state.iterations()));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
// One worker, and one per core (0).
BENCHMARK(Summary)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
