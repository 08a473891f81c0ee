// Fuzzes the fault analysis on arbitrary channels: the first bytes choose the channel count,
// the sampling step, the stated frequency and a role text; the rest are the samples as 16-bit
// values (with every 97th one not valid). Whatever comes in, the analysis answers with events
// or notes, and its JSON is made.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/Analysis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const size_t channels = 1 + data[0] % 9;
  const double stepMs = 0.05 + (data[1] % 64) * 0.05;  // 0.05 ms … 3.2 ms
  const double stated = data[2] % 3 == 0 ? 50.0 : data[2] % 3 == 1 ? 60.0 : data[2];
  const bool roles = (data[3] & 1) != 0;
  const bool jitter = (data[3] & 2) != 0;
  data += 4;
  size -= 4;
  const size_t samples = size / (2 * channels);
  tavlon::analysis::RecordInput in;
  in.statedFrequency = stated;
  in.triggerTime = "2024-01-01T10:00:00.000000";
  in.timesMs.resize(samples);
  for (size_t i = 0; i < samples; ++i)
    in.timesMs[i] = static_cast<double>(i) * stepMs + (jitter && i % 7 == 3 ? stepMs * 0.9 : 0);
  static const char* const names[] = {"VA", "VB", "VC", "IA", "IB", "IC", "IN", "VN", "X"};
  static const char* const units[] = {"kV", "kV", "kV", "A", "A", "A", "A", "kV", ""};
  for (size_t c = 0; c < channels; ++c) {
    tavlon::analysis::AnalogInput a;
    a.name = names[c];
    a.unit = units[c];
    a.index = static_cast<int>(c + 1);
    a.read = [data, c, channels, samples](std::vector<double>& v, std::vector<uint8_t>& valid) {
      v.resize(samples);
      valid.assign(samples, 1);
      for (size_t i = 0; i < samples; ++i) {
        int16_t x;
        std::memcpy(&x, data + 2 * (i * channels + c), 2);
        v[i] = x;
        if (i % 97 == 96) valid[i] = 0;
      }
    };
    in.analog.push_back(std::move(a));
  }
  tavlon::analysis::DigitalInput trip;
  trip.name = "TRIP";
  trip.index = 1;
  trip.changeIndex = {0, static_cast<uint32_t>(samples / 2)};
  trip.changeValue = {0, 1};
  in.digital.push_back(trip);
  tavlon::analysis::AnalysisOptions options;
  if (roles) options.roles = "VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1";
  const tavlon::analysis::AnalysisResult r = tavlon::analysis::Analyze(in, options);
  const std::string json = tavlon::analysis::ToJson(r).dump();
  if (json.empty()) __builtin_trap();
  return 0;
}
