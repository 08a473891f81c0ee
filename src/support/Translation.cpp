#include "support/Translation.h"

#include <memory>
#include <utility>

namespace tavlon {
namespace {
// Read by any thread (a record loading in the background builds its messages), replaced by
// the interface thread when the language changes: swapped as a whole.
std::shared_ptr<const TranslatorFn>& Translator() {
  static std::shared_ptr<const TranslatorFn> fn;
  return fn;
}
}  // namespace

std::string Tr(std::string_view key) {
  const std::shared_ptr<const TranslatorFn> fn = std::atomic_load(&Translator());
  return fn && *fn ? (*fn)(key) : std::string(key);
}

void SetTranslator(TranslatorFn fn) {
  std::atomic_store(&Translator(), fn ? std::make_shared<const TranslatorFn>(std::move(fn))
                                      : std::shared_ptr<const TranslatorFn>());
}

}  // namespace tavlon
