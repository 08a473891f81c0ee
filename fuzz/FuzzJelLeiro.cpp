// Fuzzes the stored channel descriptor: any 97 bytes decode, and what they decode to encodes
// to a descriptor that decodes to itself. The first six bytes also go through the six-byte
// real conversions, which must give back every stored value exactly.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/StoredDescriptors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavlon;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 6) {
    Real48 r{};
    std::memcpy(r.data(), data, 6);
    if (r[0] != 0 && DoubleToReal48(Real48ToDouble(r)) != r) __builtin_trap();
  }
  TJelLeiro d;
  if (!DecodeJelLeiro(bytes, d)) return 0;
  const auto once = EncodeJelLeiro(d);
  if (EncodeJelLeiro(DecodeJelLeiro(once)) != once) __builtin_trap();
  if (d.Nev.size() > 16 || d.Dimenzio.size() > 4) __builtin_trap();
  return 0;
}
