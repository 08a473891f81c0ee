// Run-time translation of user-visible texts. The English text is the catalogue key; until a
// language layer installs a catalogue, texts come back unchanged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Marks a text for the message catalogue where it is stored (a table, a constant); it is
// translated with Tr where it is shown.
#define N_(text) text

namespace tavlon {

using TranslatorFn = std::function<std::string(std::string_view)>;

// Looks the text up in the current catalogue.
std::string Tr(std::string_view key);

// Installs the translator; an empty function restores the identity.
void SetTranslator(TranslatorFn fn);

}  // namespace tavlon
