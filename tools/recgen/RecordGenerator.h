// Writes synthetic COMTRADE records (.CFG + .DAT) from signal functions: any data type,
// channel counts, rate segments and length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlon::gen {

enum class DataType { Ascii, Binary, Binary32, Float32 };
const char* DataTypeName(DataType t);

struct AnalogChannel {
  std::string name;
  std::string phase;
  std::string unit;
  std::function<double(double tMs)> signal;  // value in engineering units at a time
  double primary = 1.0;
  double secondary = 1.0;
  char ps = 'P';
};

struct DigitalChannel {
  std::string name;
  std::function<bool(double tMs)> state;
  int normalState = 0;
};

struct RateSegment {
  double rateHz;
  int64_t samples;  // samples in this segment
};

struct RecordPlan {
  std::string station = "Synthetic";
  std::string device = "tavlon-gen";
  int revision = 1999;  // 1991, 1999 or 2013
  DataType type = DataType::Ascii;
  double lineFrequency = 50.0;
  std::vector<RateSegment> segments;
  // When true the CFG gives no rates ("0" rate) and the time stamps carry the timing.
  bool timestampsOnly = false;
  double timeMult = 1.0;
  double firstSampleMs = -100.0;  // first sample relative to the trigger
  // Trigger date and time.
  int year = 2026, month = 3, day = 15, hour = 10, minute = 20, second = 30;
  int microsecond = 250000;
  std::vector<AnalogChannel> analog;
  std::vector<DigitalChannel> digital;
};

// Times of every sample relative to the trigger (ms), as the segments give them.
std::vector<double> SampleTimes(const RecordPlan& plan);

// Writes cfgPath and the .dat beside it (lower-case extension when cfgPath's is). Returns
// an empty string or an error message.
std::string WriteRecord(const RecordPlan& plan, const std::string& cfgPath);

// A record of n analog and m digital channels of plain test signals at one rate.
RecordPlan SimplePlan(DataType type, int analog, int digital, double rateHz, double seconds);

}  // namespace tavlon::gen
