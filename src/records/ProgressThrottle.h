// Calls a progress callback at most every 50 ms, looking at the clock only every thousand
// steps (or at each step when the caller's steps are large), so that a long read reports
// progress without slowing down.
#pragma once

#include <chrono>
#include <cstdint>

#include "records/CfgInfo.h"

namespace tavlon {

class ProgressThrottle {
 public:
  ProgressThrottle(const TProgressFn& fn, int64_t total) : fn_(fn), total_(total) {}
  void Step(int64_t done, bool largeStep = false) {
    if (!fn_ || (!largeStep && (++calls_ & 1023) != 0)) return;
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return;
    last_ = now;
    fn_(total_ > 0 ? static_cast<double>(done) / static_cast<double>(total_) : 1.0);
  }
  void Done() {
    if (fn_) fn_(1.0);
  }

 private:
  const TProgressFn& fn_;
  int64_t total_;
  uint32_t calls_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace tavlon
