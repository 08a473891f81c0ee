/*
 * Keeps the interface language in one static holding the code in force and its catalogue, and
 * installs a matching translator through SetTranslator. AvailableLanguages and ChooseLanguage pick
 * a code from the locale folder and the per-user store. SetCurrentLanguage must then load that
 * code before CurrentLanguage, SaveLanguage and EnglishOf see it.
 */
#include "shell/Language.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "support/MoCatalog.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLanguageKey = "Language";

// Code keeps a requested code even when its catalogue failed to load; Catalog is null then, and
// also for English.
struct TCurrent {
  std::string Code = "en";
  std::shared_ptr<const TMoCatalog> Catalog;
};

TCurrent& Current() {
  static TCurrent current;
  return current;
}

}  // namespace

std::vector<std::string> AvailableLanguages(const std::string& localeDir) {
  std::vector<std::string> codes;
  std::error_code ec;
  // An error opening or advancing the folder ends the scan, so a missing locale folder yields only
  // "en".
  for (fs::directory_iterator it(localeDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    if (fs::is_regular_file(it->path() / "LC_MESSAGES" / "default.mo", ec))
      codes.push_back(it->path().filename().string());
  }
  if (std::none_of(codes.begin(), codes.end(),
                   [](const std::string& c) { return SameTextAscii(c, "en"); }))
    codes.push_back("en");
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::string LanguageName(const std::string& localeDir, const std::string& code) {
  TMoCatalog names;
  if (!names.Load((fs::path(localeDir) / "languagecodes.mo").string())) return code;
  const std::string* name = names.Find(code);
  return name ? *name : code;
}

std::string ChooseLanguage(TUserStore& store, const std::vector<std::string>& available) {
  const std::string stored = store.ReadString(kLanguageKey).value_or("");
  std::string chosen = "en";
  // The last match wins and keeps the available spelling: a stored "DE" with "de" available gives
  // "de". An empty or unknown stored value gives "en".
  for (const std::string& code : available)
    if (SameTextAscii(code, stored)) chosen = code;
  store.WriteString(kLanguageKey, chosen);
  return chosen;
}

void SaveLanguage(TUserStore& store) {
  store.WriteString(kLanguageKey, CurrentLanguage());
}

bool SetCurrentLanguage(const std::string& localeDir, const std::string& code) {
  TCurrent& current = Current();
  std::shared_ptr<TMoCatalog> catalog;
  bool usable = true;
  if (!SameTextAscii(code, "en")) {
    catalog = std::make_shared<TMoCatalog>();
    usable = catalog->Load((fs::path(localeDir) / code / "LC_MESSAGES" / "default.mo").string());
    if (!usable) catalog.reset();
  }
  current.Code = code;
  current.Catalog = catalog;
  if (!catalog) {
    SetTranslator(TranslatorFn());
  } else {
    // The lambda holds its own reference, so the catalogue lives as long as this translator stays
    // installed, even after Current() is replaced.
    SetTranslator([catalog](std::string_view key) {
      const std::string* t = catalog->Find(key);
      return t ? *t : std::string(key);
    });
  }
  return usable;
}

const std::string& CurrentLanguage() {
  return Current().Code;
}

std::string EnglishOf(std::string_view shown) {
  // A local copy keeps the catalogue alive for this call even if the language is switched
  // meanwhile.
  const std::shared_ptr<const TMoCatalog> catalog = Current().Catalog;
  const std::string* source = catalog ? catalog->Source(shown) : nullptr;
  return source ? *source : std::string(shown);
}

}  // namespace tavlon
