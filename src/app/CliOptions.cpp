/*
 * Reads the arguments from index first onward and hands each option to take. A name listed in
 * flags takes no value and is passed with an empty string. Every other option uses the next
 * argument as its value.
 */
#include <algorithm>
#include <ostream>
#include <string>

#include "app/CliCommands.h"

namespace tavlon::cli {

bool ReadOptions(int argc, char** argv, int first, std::initializer_list<std::string_view> flags,
                 const TOptionFn& take, std::ostream& err) {
  for (int i = first; i < argc; ++i) {
    const std::string option = argv[i];
    if (std::find(flags.begin(), flags.end(), option) != flags.end()) {
      if (!take(option, std::string())) {
        err << "bad option: " << option << '\n';
        return false;
      }
      continue;
    }
    // A valued option at the very end has no value to read, so it is refused.
    if (i + 1 >= argc) {
      err << "missing value after " << option << '\n';
      return false;
    }
    const std::string value = argv[++i];
    if (!take(option, value)) {
      err << "bad option: " << option << ' ' << value << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace tavlon::cli
