// The fault analysis of a long record: a 60 s, 10 kHz record of 16 analog and 2 digital
// channels (the generator's AG fault, its seven channels and nine more of its waveforms) read
// as tavlon-cli analyze reads it, then analysed. The goal is the whole command under 200 ms;
// the benchmark shows the read and the analysis apart.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/Analysis.h"
#include "common/TempDir.h"
#include "recgen/FaultNetwork.h"
#include "recgen/RecordGenerator.h"
#include "recordwindow/RecordLoad.h"
#include "session/RecordAnalysis.h"
#include "session/RecordDocument.h"

namespace {

const std::string& LongRecord() {
  static tavlon::test::TempDir dir;
  static const std::string path = [] {
    tavlon::gen::FaultCase c;
    c.sampleRate = 10000;
    c.prefaultMs = 1000;
    c.durationMs = 60000;
    c.inceptionMs = 30000;
    c.dataType = tavlon::gen::DataType::Binary;
    tavlon::gen::RecordPlan plan = tavlon::gen::FaultRecordPlan(c, tavlon::gen::LineEnd::S);
    for (int extra = 0; plan.analog.size() < 16; ++extra) {
      tavlon::gen::AnalogChannel copy = plan.analog[static_cast<size_t>(extra % 7)];
      copy.name = "AUX" + std::to_string(extra + 1);
      copy.phase.clear();
      plan.analog.push_back(copy);
    }
    const std::string cfg = dir.File("long.cfg");
    tavlon::gen::WriteRecord(plan, cfg);
    return cfg;
  }();
  return path;
}

void BM_ReadRecord(benchmark::State& state) {
  for (auto _ : state) {
    tavlon::TLoadedRecord r;
    tavlon::TRecordWindowSettings settings;
    settings.MeasuredFrequency = false;
    const std::string message = tavlon::LoadRecordDocument(LongRecord(), settings, false, {}, r);
    if (!message.empty()) state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

void BM_Analyze(benchmark::State& state) {
  tavlon::TLoadedRecord r;
  tavlon::TRecordWindowSettings settings;
  settings.MeasuredFrequency = false;
  const std::string message = tavlon::LoadRecordDocument(LongRecord(), settings, false, {}, r);
  if (!message.empty()) state.SkipWithError(message.c_str());
  for (auto _ : state) {
    const tavlon::analysis::AnalysisResult result =
        tavlon::analysis::Analyze(tavlon::AnalysisInputFrom(r));
    if (result.events.size() != 1) state.SkipWithError("the fault was not found");
    benchmark::DoNotOptimize(result.events.data());
  }
}
BENCHMARK(BM_Analyze)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
