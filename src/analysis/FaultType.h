// The type of a shunt fault (which phases, whether to earth) from the change it made to the
// phase currents or voltages.
#pragma once

#include <array>
#include <complex>

namespace tavlon::analysis {

enum class FaultType { None, AG, BG, CG, AB, BC, CA, ABG, BCG, CAG, ABC };

const char* FaultTypeName(FaultType type);  // "AG", ...; "" for None
std::array<bool, 3> FaultPhases(FaultType type);
bool IsEarthed(FaultType type);

// Types from the superimposed (fault minus prefault) phasors of the three phases and of the
// residual (3I0 or the neutral channel). Working on changes keeps load out of the decision.
//  - Earth: the residual change exceeds 5 % of the largest phase change. A balanced
//    three-phase fault drives no residual, so three phases with earth come out as ABC.
//  - The phase-to-phase differences drop the zero sequence whatever its share between the
//    line ends: one phase to earth leaves the loop of the two healthy phases unchanged (BC
//    for AG); two phases make their own loop the largest; three make all three equal.
//  - Two phases to earth through a small zero-sequence impedance make the three loops nearly
//    equal; then the angle of the residual change against the positive-sequence change
//    (180 degrees for BCG, 60 for CAG, -60 for ABG) picks the pair.
// `floor` is the change that means nothing (noise); None when no phase changes more.
FaultType ClassifyFault(const std::array<std::complex<double>, 3>& change,
                        std::complex<double> residualChange, double floor);

// Types of a fault energized from rest (a line closed onto a fault): the change is the whole
// current, load included, which blurs the loops; the faulted phases are those carrying more
// than half the largest current, with earth as above.
FaultType ClassifyFromRest(const std::array<std::complex<double>, 3>& current,
                           std::complex<double> residual, double floor);

}  // namespace tavlon::analysis
