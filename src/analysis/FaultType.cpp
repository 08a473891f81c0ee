#include "analysis/FaultType.h"

#include <algorithm>
#include <cmath>

namespace tavlon::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Loop k joins phase k and phase k+1: AB, BC, CA.
constexpr FaultType kPairs[3] = {FaultType::AB, FaultType::BC, FaultType::CA};
constexpr FaultType kPairsEarthed[3] = {FaultType::ABG, FaultType::BCG, FaultType::CAG};
constexpr FaultType kSingles[3] = {FaultType::AG, FaultType::BG, FaultType::CG};

}  // namespace

const char* FaultTypeName(FaultType type) {
  switch (type) {
    case FaultType::None:
      return "";
    case FaultType::AG:
      return "AG";
    case FaultType::BG:
      return "BG";
    case FaultType::CG:
      return "CG";
    case FaultType::AB:
      return "AB";
    case FaultType::BC:
      return "BC";
    case FaultType::CA:
      return "CA";
    case FaultType::ABG:
      return "ABG";
    case FaultType::BCG:
      return "BCG";
    case FaultType::CAG:
      return "CAG";
    case FaultType::ABC:
      return "ABC";
  }
  return "";
}

std::array<bool, 3> FaultPhases(FaultType type) {
  switch (type) {
    case FaultType::None:
      return {false, false, false};
    case FaultType::AG:
      return {true, false, false};
    case FaultType::BG:
      return {false, true, false};
    case FaultType::CG:
      return {false, false, true};
    case FaultType::AB:
    case FaultType::ABG:
      return {true, true, false};
    case FaultType::BC:
    case FaultType::BCG:
      return {false, true, true};
    case FaultType::CA:
    case FaultType::CAG:
      return {true, false, true};
    case FaultType::ABC:
      return {true, true, true};
  }
  return {false, false, false};
}

bool IsEarthed(FaultType type) {
  switch (type) {
    case FaultType::AG:
    case FaultType::BG:
    case FaultType::CG:
    case FaultType::ABG:
    case FaultType::BCG:
    case FaultType::CAG:
      return true;
    default:
      return false;
  }
}

FaultType ClassifyFault(const std::array<std::complex<double>, 3>& d, std::complex<double> residual,
                        double floor) {
  const double largest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  if (!(largest > floor) || !std::isfinite(largest)) return FaultType::None;
  const std::array<double, 3> loop = {std::abs(d[0] - d[1]), std::abs(d[1] - d[2]),
                                      std::abs(d[2] - d[0])};
  std::array<int, 3> order = {0, 1, 2};  // loops, largest first
  std::sort(order.begin(), order.end(), [&](int a, int b) { return loop[a] > loop[b]; });
  const double l1 = loop[order[0]], l2 = loop[order[1]], l3 = loop[order[2]];
  const bool earthed = std::abs(residual) > 0.05 * largest;
  // The phase outside the smallest loop: loop BC (1) leaves A (0). One phase alone leaves
  // that loop at nothing and the other two equal; two phases to earth through a resistance
  // can come near that (loops 1 : 0.8 : 0.3), hence the tight bounds.
  const int lone = (order[2] + 2) % 3;
  const bool single = l3 < 0.2 * l1 && l2 > 0.8 * l1;

  if (!earthed) {
    if (l3 > 0.75 * l1) return FaultType::ABC;
    // A one-phase pattern without residual (an unearthed or compensated network) still
    // names the phase.
    if (single) return kSingles[lone];
    return kPairs[order[0]];
  }
  if (single) return kSingles[lone];
  if (l2 < 0.87 * l1) return kPairsEarthed[order[0]];
  const double smallest = std::min({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  if (l3 > 0.87 * l1 && smallest > 0.75 * largest) return FaultType::ABC;
  // Nearly equal loops: the healthy phase from the residual's angle against the positive
  // sequence change.
  const std::complex<double> a = std::polar(1.0, 2 * kPi / 3);
  const std::complex<double> positive = (d[0] + a * d[1] + a * a * d[2]) / 3.0;
  if (std::abs(positive) == 0) return kPairsEarthed[order[0]];
  const double angle = std::arg(residual / positive) * 180 / kPi;
  // Healthy A (BCG): 180; healthy B (CAG): 60; healthy C (ABG): -60.
  const double expected[3] = {-60, 180, 60};  // for the pairs AB, BC, CA
  int best = 0;
  double bestGap = 1e9;
  for (int k = 0; k < 3; ++k) {
    const double gap = std::abs(std::remainder(angle - expected[k], 360.0));
    if (gap < bestGap) bestGap = gap, best = k;
  }
  return kPairsEarthed[best];
}

FaultType ClassifyFromRest(const std::array<std::complex<double>, 3>& current,
                           std::complex<double> residual, double floor) {
  const double largest =
      std::max({std::abs(current[0]), std::abs(current[1]), std::abs(current[2])});
  if (!(largest > floor) || !std::isfinite(largest)) return FaultType::None;
  std::array<bool, 3> faulted;
  int count = 0;
  for (int p = 0; p < 3; ++p) count += faulted[p] = std::abs(current[p]) > 0.5 * largest;
  const bool earthed = std::abs(residual) > 0.05 * largest;
  if (count == 3) return FaultType::ABC;
  if (count == 1)
    for (int p = 0; p < 3; ++p)
      if (faulted[p]) return kSingles[p];
  for (int k = 0; k < 3; ++k)
    if (faulted[k] && faulted[(k + 1) % 3]) return earthed ? kPairsEarthed[k] : kPairs[k];
  return FaultType::None;
}

}  // namespace tavlon::analysis
