// Curve names within a record window: whether one is taken, and a free one made from it.
#pragma once

#include <cstddef>
#include <string>

namespace tavlon {

class TZirCurves;

// Whether a curve of the collection (hidden ones included) has the name, without regard to
// case.
bool FindCurveName(const TZirCurves& curves, const std::string& name);
// `name` when no curve has it; otherwise `name` cut to leave room for a number n (0, 1, 2, …)
// within maxLength characters, followed by n, for the first n that gives a free name.
std::string SetUniqueName(const TZirCurves& curves, const std::string& name, size_t maxLength);
// At most n characters (not bytes) of a UTF-8 text.
std::string CutCharacters(const std::string& text, size_t n);

}  // namespace tavlon
