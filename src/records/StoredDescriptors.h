// The binary layouts that legacy ZAV files store byte for byte: the six-byte real, the
// calculated-curve descriptor (23 bytes) and the channel descriptor (97 bytes). The structs
// hold normal C++ types; Encode/Decode write and read the fixed little-endian layouts field by
// field, so the result is the same on any host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/RogzIdo.h"

namespace tavlon {

// Digital or analog channel; stored as one byte. The underlying type keeps any byte a file
// holds, so a descriptor read and written back is unchanged.
enum TJelTip : uint8_t { JelTip_digit = 0, JelTip_valos = 1 };

// A six-byte real as stored: byte 0 the exponent biased by 129 (0 means the value 0), bytes 1
// to 5 the 39-bit fraction least significant byte first, and the sign in the top bit of byte 5.
// Descriptors keep the raw bytes so that reading and writing back never changes a value.
using Real48 = std::array<uint8_t, 6>;

double Real48ToDouble(const Real48& bytes);
// Rounds to the nearest six-byte real (ties to even). Magnitudes below 2^-128 and NaN give 0;
// magnitudes beyond the largest six-byte real (about 1.7e38) give the largest, with the sign.
Real48 DoubleToReal48(double value);

inline constexpr size_t kKepzesLeiroSize = 23;
inline constexpr size_t kJelLeiroSize = 97;

// How a calculated curve is made from one or two source curves.
struct TKepzesLeiro {
  uint8_t KepzesTipus = 0;  // 0: not a calculated curve
  uint16_t ForrasID1 = 0;   // JelID of the first source curve
  uint16_t ForrasID2 = 0;   // JelID of the second source curve, 0 with one source
  Real48 KonstA{};
  Real48 KonstB{};
  Real48 KonstC{};
};

// The description of one channel.
struct TJelLeiro {
  TJelTip JelTip = JelTip_digit;
  TRogzIdo RogzIdo;
  // Name and unit as 8-bit characters of the legacy code page (the callers convert). At most
  // 16 and 4 bytes are stored; longer texts are cut when encoding. Bytes after a terminating
  // zero inside the field carry nothing and are written back as zeros.
  std::string Nev;
  std::string Dimenzio;
  int32_t Darab = 0;  // number of samples
  Real48 Min{};
  Real48 Max{};
  int16_t JelElott = 0;  // written for old readers, ignored on reading
  int16_t JelUtan = 0;
  int16_t Jel100Szazal = 0;
  int16_t FuggFelb = 0;    // vertical zoom in percent; below 1: the default analog height
  int32_t Szin = -1;       // 0x00BBGGRR; -1: the default colour of the channel's kind
  uint8_t NemLathato = 0;  // hidden, 0 or 1
  uint16_t JelID = 0;
  TKepzesLeiro KepzesLeiro;
  uint8_t ElozoGorben = 0;              // 1: drawn in the strip of the channel before it
  std::array<uint8_t, 5> Fenntartva{};  // reserved, kept as read
};

inline constexpr size_t kJelLeiroNevSize = 17;
inline constexpr size_t kJelLeiroDimenzioSize = 5;

std::array<uint8_t, kKepzesLeiroSize> EncodeKepzesLeiro(const TKepzesLeiro& leiro);
TKepzesLeiro DecodeKepzesLeiro(std::span<const uint8_t, kKepzesLeiroSize> bytes);

std::array<uint8_t, kJelLeiroSize> EncodeJelLeiro(const TJelLeiro& leiro);
TJelLeiro DecodeJelLeiro(std::span<const uint8_t, kJelLeiroSize> bytes);
// Decodes the first 97 bytes of a buffer read from a file; false when it is shorter.
bool DecodeJelLeiro(std::string_view bytes, TJelLeiro& leiro);

}  // namespace tavlon
