// Fuzzes the legacy ZAV reader: the first two bytes give the length of a ZAV file, the bytes
// after it are a continuation file joined onto it. The record is opened in a window with its
// markers and measurements, saved as ZAV and read back.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzScratch.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/ZavFile.h"

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t firstLen = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  firstLen = std::min(firstLen, size);
  static const std::string base = ScratchDir() + "/tavlon-fuzz-zav-" + std::to_string(getpid());
  WriteFile(base + ".zav", data, firstLen);
  WriteFile(base + ".z01", data + firstLen, size - firstLen);

  tavlon::TLoadedRecord rec;
  const std::string message = tavlon::RecordFileLoad(base + ".zav", tavlon::TRecordWindowSettings(),
                                                     true, tavlon::TProgressFn(), rec);
  if (!message.empty()) return 0;
  tavlon::TMDIChild window;
  window.SetCurveAreaSize(640, 400);
  window.Adopt(std::move(rec));
  window.SetMertip(0, tavlon::mtRMS);
  window.JobbMarkerCreate(true, 420);
  window.BalMarkerCreate(true, 210);
  window.MarkersUpdate();

  // What was read is written again and must read back with as many curves.
  static const std::string saved = base + "-saved.zav";
  if (window.SaveAs(saved, tavlon::TSaveOptions()).Saved) {
    tavlon::TMDIChild again;
    again.SetCurveAreaSize(640, 400);
    if (!again.ZavMegnyit(saved).empty()) __builtin_trap();
    if (again.ZirCurves().Count() != window.ZirCurves().Count()) __builtin_trap();
  }
  return 0;
}
