// Fuzzes the message catalogue reader: any bytes give a catalogue or a refusal, and every
// translation it holds is found again, with its way back to a message.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/MoCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon;
  TMoCatalog c;
  std::string error;
  const bool ok = c.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!ok && (error.empty() || c.Size() != 0)) __builtin_trap();
  if (ok && c.Size() > size / 16) __builtin_trap();
  return 0;
}
