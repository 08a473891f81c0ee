// The per-user store: what the program keeps for the user rather than in the settings file
// (the interface language, the page setup, the recent-files list). Values are texts under
// paths such as "Recent/Item0"; the Qt layer keeps them with QSettings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlon {

class TUserStore {
 public:
  virtual ~TUserStore() = default;
  // The value at path, or nothing when there is none.
  virtual std::optional<std::string> ReadString(std::string_view path) = 0;
  virtual void WriteString(std::string_view path, std::string_view value) = 0;
  // Removes a value, or a group with everything below it.
  virtual void Remove(std::string_view path) = 0;

  // Booleans are stored as text: "TRUE", "YES", "Y" read as true and "FALSE", "NO", "N" as
  // false, in any letter case; anything else, or no value, gives def.
  bool ReadBool(std::string_view path, bool def);
  void WriteBool(std::string_view path, bool value);
};

// The text rule of ReadBool; false when the text is none of the words.
bool TryStoreTextToBool(std::string_view text, bool& value);

}  // namespace tavlon
