// The per-user store in memory, for tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/UserStore.h"

namespace tavlon::test {

class TMemoryStore : public TUserStore {
 public:
  // A path that was never written, or was removed, reads as nullopt.
  std::optional<std::string> ReadString(std::string_view path) override {
    auto it = Values.find(std::string(path));
    return it == Values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void WriteString(std::string_view path, std::string_view value) override {
    Values[std::string(path)] = std::string(value);
  }
  // Remove drops the path itself and every key beneath it. Removing "a" drops "a" and "a/b" but
  // keeps "ab", since only keys that start with "a/" match.
  void Remove(std::string_view path) override {
    const std::string group = std::string(path) + "/";
    std::erase_if(Values, [&](const auto& kv) {
      return kv.first == path || kv.first.compare(0, group.size(), group) == 0;
    });
  }
  // The map is public and keyed by full path, so tests can seed or inspect it directly.
  std::map<std::string, std::string> Values;
};

}  // namespace tavlon::test
