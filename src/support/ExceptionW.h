// The program's own exception class. Its message is UTF-8 like every text inside the program,
// so MessageW is the same text as what(); the name is kept for the callers that show it.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavlon {

class ExceptionW : public std::runtime_error {
 public:
  // Create(Msg)
  explicit ExceptionW(const std::string& msg);
  // CreateFmt(Msg, Args): every "%s" (or "%d") of the pattern takes the next argument in turn;
  // "%%" is a percent sign.
  ExceptionW(std::string_view pattern, std::initializer_list<std::string_view> args);

  const std::string& MessageW() const { return FMessageW; }

 private:
  std::string FMessageW;
};

// Fills a message pattern as ExceptionW's CreateFmt does.
std::string FormatMessageText(std::string_view pattern,
                              std::initializer_list<std::string_view> args);

}  // namespace tavlon
