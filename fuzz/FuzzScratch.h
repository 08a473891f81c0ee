// Where the harnesses put the files they read back: TMPDIR when set (the smoke runs point it at
// a folder they remove), else /tmp.
#pragma once

#include <cstdlib>
#include <string>

inline std::string ScratchDir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}
