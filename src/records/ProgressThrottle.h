// Calls a progress callback at most every 50 ms, looking at the clock only every thousand
// steps (or at each step when the caller's steps are large), so that a long read reports
// progress without slowing down. A part of a longer job reports into its share of the bar
// (from `start`, `share` of the whole). Step and Done return false once the callback asked to
// stop.
#pragma once

#include <chrono>
#include <cstdint>

#include "records/CfgInfo.h"

namespace tavlon {

class ProgressThrottle {
 public:
  ProgressThrottle(const TProgressFn& fn, int64_t total, double start = 0.0, double share = 1.0)
      : fn_(fn), total_(total), start_(start), share_(share) {}
  bool Step(int64_t done, bool largeStep = false) {
    if (!fn_ || (!largeStep && (++calls_ & 1023) != 0)) return go_;
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return go_;
    last_ = now;
    const double f = total_ > 0 ? static_cast<double>(done) / static_cast<double>(total_) : 1.0;
    go_ = fn_(start_ + share_ * f) && go_;
    return go_;
  }
  bool Done() {
    if (fn_) go_ = fn_(start_ + share_) && go_;
    return go_;
  }

 private:
  const TProgressFn& fn_;
  int64_t total_;
  double start_, share_;
  bool go_ = true;
  uint32_t calls_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace tavlon
