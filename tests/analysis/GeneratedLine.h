// The line data of a generated fault case, as the network generator was given it (ohm/km, km),
// for tests that locate its faults or draw its line.
#pragma once

#include "analysis/LineData.h"
#include "recgen/FaultNetwork.h"

namespace tavlon::test {

inline analysis::LineData LineOf(const gen::FaultCase& c) {
  analysis::LineData line;
  line.r1 = c.line.z1PerKm.real();
  line.x1 = c.line.z1PerKm.imag();
  line.r0 = c.line.z0PerKm.real();
  line.x0 = c.line.z0PerKm.imag();
  line.length = c.line.lengthKm;
  return line;
}

}  // namespace tavlon::test
