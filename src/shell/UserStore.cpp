/*
 * Gives the abstract store its boolean reading and writing on top of its text values.
 */
#include "shell/UserStore.h"

#include "support/TextHelpers.h"

namespace tavlon {

bool TryStoreTextToBool(std::string_view text, bool& value) {
  // Surrounding blanks are trimmed, so " yes " reads as true; value is left untouched when nothing
  // matches.
  const std::string_view t = TrimView(text);
  for (const char* yes : {"TRUE", "YES", "Y"}) {
    if (SameTextAscii(t, yes)) {
      value = true;
      return true;
    }
  }
  for (const char* no : {"FALSE", "NO", "N"}) {
    if (SameTextAscii(t, no)) {
      value = false;
      return true;
    }
  }
  return false;
}

bool TUserStore::ReadBool(std::string_view path, bool def) {
  const std::optional<std::string> text = ReadString(path);
  bool value = def;
  return text && TryStoreTextToBool(*text, value) ? value : def;
}

void TUserStore::WriteBool(std::string_view path, bool value) {
  // Both words are ones ReadBool accepts, so a written value reads back.
  WriteString(path, value ? "TRUE" : "FALSE");
}

}  // namespace tavlon
