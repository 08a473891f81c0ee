// tavlon-cli render: the record window's view drawn into a PNG through the window's own
// drawing code, without a display.
#pragma once

#include <iosfwd>

namespace tavlon::cli {

// argv holds RECORD, OUT.png and the options after "render".
int RunRender(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tavlon::cli
