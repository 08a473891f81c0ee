/*
 * Turns a RecordPlan into a COMTRADE configuration file and its data file. Sample times come from
 * the rate segments, and every analog signal is evaluated at every time. Each channel gets a
 * multiplier so its integer samples fit the data type. The CFG text is then built line by line,
 * and the DAT as ASCII lines or little-endian binary records. Both files are written with
 * WriteFileAtomically, the CFG first and the DAT only if that succeeded. The plan's signal and
 * state functions are called only from WriteRecord, once per sample.
 */
#include "recgen/RecordGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/Calendar.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"

namespace tavlon::gen {

const char* DataTypeName(DataType t) {
  switch (t) {
    case DataType::Ascii:
      return "ASCII";
    case DataType::Binary:
      return "BINARY";
    case DataType::Binary32:
      return "BINARY32";
    case DataType::Float32:
      return "FLOAT32";
  }
  return "ASCII";
}

// Example: segments {2000 Hz, 2} and {1000 Hz, 2} from -100 ms give -100, -99.5, -98.5 and -97.5.
// A segment with zero samples adds nothing.
std::vector<double> SampleTimes(const RecordPlan& plan) {
  std::vector<double> times;
  double t = plan.firstSampleMs;
  for (const RateSegment& seg : plan.segments) {
    for (int64_t i = 0; i < seg.samples; ++i) {
      // The first sample of a later segment is one new-rate interval after the last one.
      if (!times.empty()) t += 1000.0 / seg.rateHz;
      times.push_back(t);
    }
  }
  return times;
}

namespace {

// Applies the offset to a single microsecond count before splitting it back into fields, so a
// negative offset can move the text into the previous second or day. Revision 1991 writes
// mm/dd/yy, and later revisions write dd/mm/yyyy.
std::string DateTimeText(const RecordPlan& s, double offsetMs) {
  int64_t micros =
      DateTimeToMicros(s.year, s.month, s.day, s.hour, s.minute, s.second, s.microsecond) +
      static_cast<int64_t>(std::llround(offsetMs * 1000.0));
  int64_t y;
  int mo, d, h, mi, se, us;
  MicrosToDateTime(micros, y, mo, d, h, mi, se, us);
  char buf[64];
  if (s.revision == 1991)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d,%02d:%02d:%02d.%06d", mo, d,
                  static_cast<int>(y % 100), h, mi, se, us);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d,%02d:%02d:%02d.%06d", d, mo, static_cast<int>(y),
                  h, mi, se, us);
  return buf;
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Writes the low bytes first; with bytes = 2, 0x1234 becomes 0x34, 0x12, and a negative value cast
// to uint32 keeps its two's-complement low half.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WriteRecord(const RecordPlan& plan, const std::string& cfgPath) {
  const std::vector<double> times = SampleTimes(plan);
  const size_t n = times.size();
  const size_t nA = plan.analog.size(), nD = plan.digital.size();

  // Values in engineering units, and one scale per channel so that integers fit.
  std::vector<std::vector<double>> values(nA, std::vector<double>(n));
  std::vector<double> scale(nA, 1.0);
  // The limits stay just below the ±32767 and ±2147483647 ranges written in the CFG.
  const double limit = plan.type == DataType::Binary32 ? 2.0e9 : 32000.0;
  for (size_t j = 0; j < nA; ++j) {
    double maxAbs = 0;
    for (size_t i = 0; i < n; ++i) {
      values[j][i] = plan.analog[j].signal(times[i]);
      maxAbs = std::max(maxAbs, std::fabs(values[j][i]));
    }
    if (plan.type != DataType::Float32 && maxAbs > 0) {
      // Three significant digits, rounded up, as recorders write their factors.
      const double raw = maxAbs / limit;
      // Example: maxAbs 155.6 with limit 32000 gives raw 0.0048625 and unit 1e-5, so the scale is
      // ceil(486.25)·1e-5 = 0.00487. The largest sample is then 155.6/0.00487 ≈ 31951. An all-zero
      // channel, and every Float32 channel, keeps a scale of 1.
      const double unit = std::pow(10.0, std::floor(std::log10(raw)) - 2);
      scale[j] = std::ceil(raw / unit) * unit;
    }
  }

  std::string cfg;
  cfg += plan.station + "," + plan.device;
  // Revision 1991 has no revision-year field on the first line.
  if (plan.revision != 1991) cfg += "," + std::to_string(plan.revision);
  cfg += "\r\n";
  cfg += std::to_string(nA + nD) + "," + std::to_string(nA) + "A," + std::to_string(nD) + "D\r\n";
  for (size_t j = 0; j < nA; ++j) {
    const AnalogChannel& a = plan.analog[j];
    const bool isFloat = plan.type == DataType::Float32;
    // Fields are index, name, phase, an empty component, unit, multiplier, offset 0, skew 0, and
    // the minimum and maximum of the data type; revisions after 1991 add primary, secondary and
    // the P/S flag.
    cfg += std::to_string(j + 1) + "," + a.name + "," + a.phase + ",," + a.unit + "," +
           ShortestFloatText(scale[j]) + ",0,0," +
           (isFloat                           ? "-3.4028235E+38,3.4028235E+38"
            : plan.type == DataType::Binary32 ? "-2147483647,2147483647"
                                              : "-32767,32767");
    if (plan.revision != 1991)
      cfg += "," + ShortestFloatText(a.primary) + "," + ShortestFloatText(a.secondary) + "," + a.ps;
    cfg += "\r\n";
  }
  for (size_t k = 0; k < nD; ++k)
    cfg += std::to_string(k + 1) + "," + plan.digital[k].name + ",,," +
           std::to_string(plan.digital[k].normalState) + "\r\n";
  cfg += ShortestFloatText(plan.lineFrequency) + "\r\n";
  if (plan.timestampsOnly) {
    cfg += "0\r\n0," + std::to_string(n) + "\r\n";
  } else {
    cfg += std::to_string(plan.segments.size()) + "\r\n";
    // The CFG gives cumulative end sample numbers: segments of 1000 and 500 samples are written as
    // ends 1000 and 1500.
    int64_t end = 0;
    for (const RateSegment& seg : plan.segments) {
      end += seg.samples;
      cfg += ShortestFloatText(seg.rateHz) + "," + std::to_string(end) + "\r\n";
    }
  }
  // The first-sample time (trigger plus firstSampleMs) comes before the trigger time itself.
  cfg += DateTimeText(plan, plan.firstSampleMs) + "\r\n";
  cfg += DateTimeText(plan, 0) + "\r\n";
  cfg += std::string(DataTypeName(plan.type)) + "\r\n";
  if (plan.revision != 1991) cfg += ShortestFloatText(plan.timeMult) + "\r\n";
  if (plan.revision == 2013) cfg += "+0h00,+0h00\r\n0,0\r\n";

  std::string dat;
  const bool ascii = plan.type == DataType::Ascii;
  const size_t width = plan.type == DataType::Binary ? 2 : 4;
  // Digital states are packed 16 per word, so 17 channels need 2 words; the reserve is only a size
  // estimate.
  const size_t words = (nD + 15) / 16;
  dat.reserve(ascii ? n * (16 + nA * 8 + nD * 2) : n * (8 + nA * width + words * 2));
  std::vector<uint16_t> bits(words);
  for (size_t i = 0; i < n; ++i) {
    // Time stamps count timeMult-microsecond units from the first sample: with timeMult 1 at 2 kHz
    // they run 0, 500, 1000, and so on.
    const int64_t stamp = std::llround((times[i] - plan.firstSampleMs) * 1000.0 / plan.timeMult);
    if (ascii) {
      AppendInt(dat, static_cast<int64_t>(i + 1));
      dat += ',';
      AppendInt(dat, stamp);
      for (size_t j = 0; j < nA; ++j) {
        dat += ',';
        AppendInt(dat, std::llround(values[j][i] / scale[j]));
      }
      for (size_t k = 0; k < nD; ++k) {
        dat += ',';
        dat += plan.digital[k].state(times[i]) ? '1' : '0';
      }
      dat += "\r\n";
      continue;
    }
    // Each binary record starts with the 4-byte sample number and 4-byte time stamp, like the
    // first two ASCII fields.
    PutLe(dat, static_cast<uint32_t>(i + 1), 4);
    PutLe(dat, static_cast<uint32_t>(stamp), 4);
    for (size_t j = 0; j < nA; ++j) {
      if (plan.type == DataType::Float32) {
        // The float's bit pattern is copied unscaled, which is why Float32 channels kept a scale
        // of 1.
        float f = static_cast<float>(values[j][i]);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        PutLe(dat, u, 4);
      } else {
        const int64_t raw = std::llround(values[j][i] / scale[j]);
        PutLe(dat, static_cast<uint32_t>(raw), static_cast<int>(width));
      }
    }
    std::fill(bits.begin(), bits.end(), 0);
    for (size_t k = 0; k < nD; ++k)
      if (plan.digital[k].state(times[i])) bits[k / 16] |= static_cast<uint16_t>(1u << (k % 16));
    for (uint16_t w : bits) PutLe(dat, w, 2);
  }

  const std::string ext = ExtractFileExt(cfgPath);
  // The DAT extension follows the case of the character after the first in cfgPath's extension, so
  // "x.cfg" gives "x.dat" and "x.CFG" gives "x.DAT".
  const bool lower = !ext.empty() && ext[1] >= 'a' && ext[1] <= 'z';
  std::string err = WriteFileAtomically(cfgPath, cfg);
  if (err.empty()) err = WriteFileAtomically(ChangeFileExt(cfgPath, lower ? ".dat" : ".DAT"), dat);
  return err;
}

// Channel j is a 50 Hz sine of amplitude 100·(j+1) shifted by j·120°, with units alternating kV
// and A. Digital channel k is high for the first 10·(k+1) ms of every 20·(k+1) ms, mirrored around
// t = 0 by fabs. The sample count is rounded, so 0.5 s at 2000 Hz gives 1000 samples.
RecordPlan SimplePlan(DataType type, int analog, int digital, double rateHz, double seconds) {
  RecordPlan plan;
  plan.type = type;
  plan.segments = {{rateHz, static_cast<int64_t>(std::llround(seconds * rateHz))}};
  plan.firstSampleMs = -100.0;
  constexpr double kPi = 3.14159265358979323846;
  for (int j = 0; j < analog; ++j) {
    AnalogChannel a;
    a.name = "A" + std::to_string(j + 1);
    a.unit = j % 2 ? "A" : "kV";
    const double amp = 100.0 * (j + 1);
    const double phase = j * 2 * kPi / 3;
    a.signal = [amp, phase, kPi](double t) {
      return amp * std::sin(2 * kPi * 50 * t / 1000 + phase);
    };
    plan.analog.push_back(a);
  }
  for (int k = 0; k < digital; ++k) {
    const double period = 10.0 * (k + 1);
    plan.digital.push_back(
        {"D" + std::to_string(k + 1),
         [period](double t) { return std::fmod(std::fabs(t), 2 * period) < period; }, 0});
  }
  return plan;
}

}  // namespace tavlon::gen
