// Reader messages: the message text on the first line, the file and the place on the second.
#pragma once

#include <string>

namespace tavlon::test {

inline std::string FirstLine(const std::string& message) {
  return message.substr(0, message.find('\n'));
}

inline std::string SecondLine(const std::string& message) {
  const size_t nl = message.find('\n');
  return nl == std::string::npos ? std::string() : message.substr(nl + 1);
}

}  // namespace tavlon::test
