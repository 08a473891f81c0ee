// The base of tests that run tavlon-cli's commands in-process: the commands read the user's
// settings, so each test keeps them inside a scratch home, and Run gives a command's exit
// status and output.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace tavlon::test {

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("HOME");
    oldHome_ = old ? old : "";
    setenv("HOME", home_.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override { setenv("HOME", oldHome_.c_str(), 1); }

  struct Result {
    int status;
    std::string out, err;
  };
  using Command = int (*)(int, char**, std::ostream&, std::ostream&);
  static Result Run(Command command, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = command(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
  }

  TempDir home_;
  std::string oldHome_;
};

}  // namespace tavlon::test
