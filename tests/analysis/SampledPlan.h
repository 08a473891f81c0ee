// A generated record's plan as analysis input, sampled directly at its segments' times
// without writing files: each channel's signal at those times.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/AnalysisInput.h"
#include "recgen/RecordGenerator.h"

namespace tavlon::analysis {

// The record's times come from the plan's sampling, and each channel's values are computed once at
// those times.
inline RecordInput Sampled(const gen::RecordPlan& plan) {
  RecordInput r;
  r.timesMs = gen::SampleTimes(plan);
  r.statedFrequency = plan.lineFrequency;
  // The trigger text has six-digit microseconds; 64 bytes holds it for any four-digit year.
  char trigger[64];
  std::snprintf(trigger, sizeof trigger, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", plan.year,
                plan.month, plan.day, plan.hour, plan.minute, plan.second, plan.microsecond);
  r.triggerTime = trigger;
  for (const gen::AnalogChannel& a : plan.analog) {
    AnalogInput in;
    in.name = a.name;
    in.unit = a.unit;
    in.phase = a.phase;
    in.primary = a.primary;
    in.secondary = a.secondary;
    in.ps = a.ps;
    // A shared_ptr keeps the samples alive for every copy of the read callback after the plan is
    // gone; a read copies them into v and leaves valid empty.
    auto values = std::make_shared<std::vector<double>>();
    for (double t : r.timesMs) values->push_back(a.signal(t));
    in.read = [values](std::vector<double>& v, std::vector<uint8_t>& valid) {
      v = *values;
      valid.clear();
    };
    r.analog.push_back(std::move(in));
  }
  for (const gen::DigitalChannel& d : plan.digital) {
    DigitalInput in;
    in.name = d.name;
    // Starting from -1, the first sample is always recorded as a change at index 0; after that
    // only transitions are kept. For example, states 0,0,1,1,0 give indices 0, 2, 4 with values 0,
    // 1, 0.
    int last = -1;
    for (size_t i = 0; i < r.timesMs.size(); ++i) {
      const int v = d.state(r.timesMs[i]) ? 1 : 0;
      if (v == last) continue;
      in.changeIndex.push_back(static_cast<uint32_t>(i));
      in.changeValue.push_back(static_cast<uint8_t>(v));
      last = v;
    }
    r.digital.push_back(std::move(in));
  }
  return r;
}

}  // namespace tavlon::analysis
