// A GNU gettext message catalogue (.mo file) read into memory: the translation of each message,
// and back from a translation to its message (a text shown in one language is found again in
// the program's own words when the interface changes language).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavlon {

class TMoCatalog {
 public:
  // Reads the catalogue; false (and an empty catalogue) for a file that is missing, too large,
  // not a catalogue, or not in UTF-8, with the reason in `error`.
  bool Load(const std::string& path, std::string* error = nullptr);
  // The same from the file's bytes.
  bool Parse(std::string_view bytes, std::string* error = nullptr);

  // The translation of a message; null when the catalogue has none (or an empty one).
  const std::string* Find(std::string_view msgid) const;
  // The message whose translation is `msgstr`; null when none is.
  const std::string* Source(std::string_view msgstr) const;
  size_t Size() const { return FTranslations.size(); }

  static constexpr int64_t kMaxFileSize = 16 * 1024 * 1024;

 private:
  std::unordered_map<std::string, std::string> FTranslations;
  std::unordered_map<std::string, std::string> FSources;
};

}  // namespace tavlon
