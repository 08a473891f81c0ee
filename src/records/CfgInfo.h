// Reader of the configuration (header) of a COMTRADE record: a .CFG file or the configuration
// section of a combined .CFF file. The data reader builds on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/LineFrek.h"
#include "support/TextDecoding.h"

namespace tavlon {

// Fraction done (0..1) of a long read; called a few times a second at most. Returning false
// stops the read, which then ends with the cancel message.
using TProgressFn = std::function<bool(double)>;

class TCfgInfo {
 public:
  explicit TCfgInfo(std::string fileName);
  virtual ~TCfgInfo();
  TCfgInfo(const TCfgInfo&) = delete;
  TCfgInfo& operator=(const TCfgInfo&) = delete;

  // Reads the header; an empty result on success, else the message. Never throws for bad
  // input.
  std::string Beolvasas();
  // A four-line summary for display.
  std::vector<std::string> GetInfo() const;

  bool Revision1999() const { return FRevision1999; }
  void SetRevision1999(bool v) { FRevision1999 = v; }
  // 1991, 1999 or 2013 as the header classifies itself.
  int RevisionClass() const { return FRevision2013 ? 2013 : FRevision1999 ? 1999 : 1991; }
  double TimeMult() const { return FTimeMult; }
  bool Binaris() const { return FBinaris; }
  TLineFrek& LineFrek() { return FLineFrek; }
  const TLineFrek& LineFrek() const { return FLineFrek; }
  const std::string& TimeInfo() const { return FTimeInfo; }
  const std::string& TimeQuality() const { return FTimeQuality; }
  // "ASCII", "BINARY", "BINARY32" or "FLOAT32".
  const char* DataTypeName() const;

  void SetProgressCallback(TProgressFn fn) { FProgress = std::move(fn); }
  // The encoding the header's text was in.
  TCodePage Encoding() const { return FEncoding; }
  // What the reader noticed and worked around (shown to the user; the record still opens).
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  // The trigger time could not be used as the time origin (it lies too far from the first
  // sample): times count from the first sample instead.
  bool TriggerUnusable() const { return FTriggerUnusable; }

  std::string FFileName;
  std::string FAllomasNev;
  std::string FDevID;
  int32_t FCsatDb = 0;
  int32_t FAnDb = 0;
  int32_t FDigitDb = 0;
  int32_t FMintaDb = 0;
  int16_t FREv = 0, FRHo = 0, FRNap = 0, FROra = 0, FRPerc = 0, FRMp = 0;
  int32_t FRMicroSec = 0;
  int16_t FKEv = 0, FKHo = 0, FKNap = 0, FKOra = 0, FKPerc = 0, FKMp = 0;
  int32_t FKMicroSec = 0;
  double FKezdoIdo = 0;
  bool FRevision1999 = false;
  bool FRevision2013 = false;
  double FTimeMult = 1.0;
  int32_t FKIdoIx = 0;
  bool FBinaris = false;
  bool FBin32 = false;
  bool FFloat32 = false;
  TLineFrek FLineFrek;
  std::string FTimeInfo;
  std::string FTimeQuality;
  bool FCFFFile = false;

 protected:
  // Continues the header after the trigger line; an empty result on success.
  virtual std::string ReszletBeolvas();

  // A header line by 0-based index; throws EConvertError beyond the header.
  const std::string& Sor(int64_t index) const;

  // Parses "date" and "time" fields of a time line (with the revision's date order). Throws
  // nothing; false when either part is not valid.
  bool IdoSorKonv(const std::string& dateText, const std::string& timeText, int16_t& year,
                  int16_t& month, int16_t& day, int16_t& hour, int16_t& minute, int16_t& second,
                  int32_t& micro) const;

  // The header lines; they exist only while Beolvasas runs.
  std::vector<std::string> FCfgSorok;
  // The bytes of a combined file, kept from Beolvasas until its data are read.
  std::string FCffBytes;
  TProgressFn FProgress;
  std::vector<std::string> FWarnings;
  bool FTriggerUnusable = false;
  TCodePage FEncoding = TCodePage::Utf8;
};

}  // namespace tavlon
