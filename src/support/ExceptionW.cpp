/*
 * Fills "%s", "%d" and "%%" patterns with string arguments, and builds ExceptionW either from a
 * finished message or from a pattern that first goes through Tr.
 */
#include "support/ExceptionW.h"

#include "support/Translation.h"

namespace tavlon {

std::string FormatMessageText(std::string_view pattern,
                              std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A '%' at the end, or one before another letter, is copied as it is. A "%s" or "%d" with no
    // argument left is dropped.
    if (c == '%' && i + 1 < pattern.size()) {
      const char k = pattern[i + 1];
      if (k == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (k == 's' || k == 'd') {
        if (next != args.end()) out.append(*next++);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

ExceptionW::ExceptionW(const std::string& msg) : std::runtime_error(msg), FMessageW(msg) {}

ExceptionW::ExceptionW(std::string_view pattern, std::initializer_list<std::string_view> args)
    : ExceptionW(FormatMessageText(Tr(pattern), args)) {}

}  // namespace tavlon
