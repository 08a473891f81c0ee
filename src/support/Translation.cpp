#include "support/Translation.h"

#include <utility>

namespace tavlon {
namespace {
TranslatorFn& Translator() {
  static TranslatorFn fn;
  return fn;
}
}  // namespace

std::string Tr(std::string_view key) {
  const TranslatorFn& fn = Translator();
  return fn ? fn(key) : std::string(key);
}

void SetTranslator(TranslatorFn fn) {
  Translator() = std::move(fn);
}

}  // namespace tavlon
