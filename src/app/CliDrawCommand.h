// The commands of tavlon-cli that draw with the GUI toolkit run in tavlon-draw, a program of
// its own beside tavlon-cli, so that every other command starts without loading the toolkit.
#pragma once

#include <iosfwd>

namespace tavlon::cli {

// Replaces this process with tavlon-draw and the same arguments; returns only when that
// cannot start (status 1, the reason on err).
int RunDrawCommand(int argc, char** argv, std::ostream& err);

}  // namespace tavlon::cli
