// Fuzzes the data reader of one data type (TAVLON_FUZZ_DAT_TYPE): the first two bytes of the
// input choose the sample count and whether the header gives a rate or leaves the timing to
// the time stamps; the rest is the data file.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzScratch.h"
#include "records/CfgAdat.h"

namespace {

void WriteFile(const std::string& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::string base = ScratchDir() + "/tavlon-fuzz-dat-" + std::to_string(getpid());
  const int samples = data[0] | ((data[1] & 0x7F) << 8);
  const bool stampsOnly = (data[1] & 0x80) != 0;
  std::string cfg = "Fuzz,Dev,1999\n21,3A,18D\n";
  for (int i = 1; i <= 3; ++i)
    cfg += std::to_string(i) + ",A" + std::to_string(i) + ",,,V,0.5,1,0,-32767,32767,1,1,P\n";
  for (int i = 1; i <= 18; ++i) cfg += std::to_string(i) + ",D" + std::to_string(i) + ",,,0\n";
  cfg += "50\n1\n";
  cfg += (stampsOnly ? "0," : "1000,") + std::to_string(samples) + "\n";
  cfg += "01/01/2020,00:00:00.000000\n01/01/2020,00:00:00.100000\n" TAVLON_FUZZ_DAT_TYPE "\n0.5\n";
  WriteFile(base + ".cfg", cfg.data(), cfg.size());
  WriteFile(base + ".dat", reinterpret_cast<const char*>(data) + 2, size - 2);
  tavlon::TCfgAdat rec(base + ".cfg");
  if (rec.CmtdFilesRead().empty()) {
    // A data file cut short opens with the samples it holds, and says so.
    if (rec.FMintaDb > samples || (rec.FMintaDb < samples && rec.Warnings().empty()))
      __builtin_trap();
    for (const auto& a : rec.Analogok())
      if (a->Count() != static_cast<size_t>(rec.FMintaDb)) __builtin_trap();
    for (const auto& d : rec.Digits())
      if (d->Count() != static_cast<size_t>(rec.FMintaDb)) __builtin_trap();
    if (rec.FMintaDb > 0) (void)rec.RelIdo(rec.FMintaDb - 1);
  }
  return 0;
}
