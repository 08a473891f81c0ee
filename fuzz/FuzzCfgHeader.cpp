// Fuzzes the header reader: the input is a .CFG file, or a combined .CFF when its first byte
// is odd.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzScratch.h"
#include "records/CfgAdat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = ScratchDir() + "/tavlon-fuzz-header-" + std::to_string(getpid());
  const bool combined = size > 0 && (data[0] & 1);
  const std::string path = base + (combined ? ".cff" : ".cfg");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tavlon::TCfgAdat rec(path);
  const std::string message = rec.CmtdFilesRead();
  if (message.empty() && rec.FMintaDb > 0) {
    // A record that reads must be consistent.
    if (rec.Analogok().size() != static_cast<size_t>(rec.FAnDb)) __builtin_trap();
    (void)rec.RelIdo(rec.FMintaDb - 1);
  }
  (void)rec.GetInfo();
  return 0;
}
