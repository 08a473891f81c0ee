// The per-user store on QSettings: the organisation and application names of the program
// choose the place (~/.config/Velmora/Tavlon.conf on Linux); paths such as "Recent/Item0" are
// the keys.
#pragma once

#include "shell/UserStore.h"

namespace tavlon::ui {

class SettingsUserStore : public TUserStore {
 public:
  std::optional<std::string> ReadString(std::string_view path) override;
  void WriteString(std::string_view path, std::string_view value) override;
  void Remove(std::string_view path) override;
};

}  // namespace tavlon::ui
