// The interface language: the message catalogues below a "locale" folder (one "default"
// catalogue per language in <code>/LC_MESSAGES/default.mo, the language names in
// languagecodes.mo), the choice kept in the per-user store, and the language in force, which
// Tr follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/UserStore.h"

namespace tavlon {

// The codes that have a "default" catalogue, sorted, with "en" (the program's own texts)
// always among them.
std::vector<std::string> AvailableLanguages(const std::string& localeDir);
// The name to show for a code (from languagecodes.mo); the code itself without one.
std::string LanguageName(const std::string& localeDir, const std::string& code);
// The stored "Language" when it is available (compared without regard to case), else "en";
// the result is written back.
std::string ChooseLanguage(TUserStore& store, const std::vector<std::string>& available);
// Writes the language in force as "Language".
void SaveLanguage(TUserStore& store);

// Puts a language in force: its catalogue is read and Tr translates with it ("en", or a
// catalogue that cannot be used, gives the program's English). False when the catalogue could
// not be used.
bool SetCurrentLanguage(const std::string& localeDir, const std::string& code);
const std::string& CurrentLanguage();
// The program's own (English) words of a text shown in the language in force; the text itself
// when the catalogue does not hold it.
std::string EnglishOf(std::string_view shown);

}  // namespace tavlon
