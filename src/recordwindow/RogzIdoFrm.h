// The "Record Information" dialog's contents: the trigger time of every curve (strip by
// strip), and the record's summary lines. It only reads the record window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlon {

class TMDIChild;

class TRogzIdoFrm {
 public:
  struct TSor {
    std::string Nev, Ido;
    bool Rejtett = false;  // its strip is hidden
    bool Kesobb = false;   // later than the record's trigger: shown in red
  };

  // "original", "edited" or "unknown" for a record state byte.
  static std::string FileType(uint8_t value);
  // Fills the rows and lines from the window (nothing without one).
  void Fill(const TMDIChild* window);
  const std::vector<TSor>& Sorok() const { return FSorok; }
  const std::vector<std::string>& Info() const { return FInfo; }

 private:
  std::vector<TSor> FSorok;
  std::vector<std::string> FInfo;
};

}  // namespace tavlon
