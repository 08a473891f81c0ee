// Counts of the steps that some operations take, so that a test can hold an operation's cost
// to a bound that grows with its data without timing it: run the operation on a large case and
// compare the count's growth with the size of the data. Every thread counts on its own; the
// counts only grow. Counting costs one addition, so the operations count in batches (a scan
// adds the slots it went over once it ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavlon {

enum class TStep : uint8_t {
  IniFileRead,  // an INI file (settings, units) read from disk
  ListSlot,     // a slot of a window's curve or strip list visited, shifted or searched
  NameCompare,  // two names compared without regard to case
};
inline constexpr size_t kStepKinds = 3;

inline thread_local std::array<uint64_t, kStepKinds> tStepCounts{};

inline void CountSteps(TStep step, uint64_t n = 1) {
  tStepCounts[static_cast<size_t>(step)] += n;
}

// The count of this thread so far.
inline uint64_t StepCount(TStep step) {
  return tStepCounts[static_cast<size_t>(step)];
}

}  // namespace tavlon
