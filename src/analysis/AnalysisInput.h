// The record as the fault analysis sees it: sample times, scaled analog channels read on
// demand, and digital channels as lists of changes; filled by an adapter from the document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlon::analysis {

struct AnalogInput {
  std::string name;
  std::string unit;
  std::string phase;    // the record's phase field: "A", "L1", "N", ... or empty
  std::string circuit;  // the record's circuit field, empty when not given
  int index = 0;        // the channel's number in the record, for messages
  double primary = 1.0;
  double secondary = 1.0;
  char ps = 'P';
  // Fills the scaled values (engineering units) and a valid mask for every sample; an empty
  // mask means every sample is valid. Only called for channels the analysis needs.
  std::function<void(std::vector<double>& values, std::vector<uint8_t>& valid)> read;
};

struct DigitalInput {
  std::string name;
  int index = 0;
  // The channel holds changeValue[k] from sample changeIndex[k] on, and 0 before the first
  // change; the adapter lists the value at sample 0 as a change at index 0.
  std::vector<uint32_t> changeIndex;
  std::vector<uint8_t> changeValue;
};

struct RecordInput {
  std::vector<double> timesMs;  // per sample, ms from the record's time 0 (the trigger)
  double statedFrequency = 50.0;
  std::string triggerTime;  // ISO "2024-01-01T10:00:00.101211" of time 0; may be empty
  std::vector<AnalogInput> analog;
  std::vector<DigitalInput> digital;
};

}  // namespace tavlon::analysis
