/*
 * Reads the number n back out of a section name built as prefix + n, accepting only plain decimal
 * digits.
 */
#include "records/InfKeys.h"

#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

namespace tavlon {

bool InfSectionNumber(std::string_view name, std::string_view prefix, int32_t& n) {
  if (name.size() <= prefix.size() || !SameTextNoCase(name.substr(0, prefix.size()), prefix))
    return false;
  const std::string_view digits = name.substr(prefix.size());
  // So "KX ZCh07" is refused, while "KX ZCh0" gives 0.
  if (digits.size() > 1 && digits[0] == '0') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return TryStrToInt(digits, n);
}

}  // namespace tavlon
