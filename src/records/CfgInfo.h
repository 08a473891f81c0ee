// Reader of the configuration (header) of a COMTRADE record: a .CFG file or the configuration
// section of a combined .CFF file. The data reader builds on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/CffLayout.h"
#include "records/LineFrek.h"
#include "support/RegularFile.h"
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

  // Reads the header; an empty result on success, else the message, with a second line that
  // names the file and where in it the reading failed. Never throws for bad input.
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
  // The largest configuration text and line count read: far beyond any real header, and a
  // bound on what a hostile file costs.
  static constexpr int64_t kMaxHeaderBytes = 64 * 1024 * 1024;
  static constexpr size_t kMaxHeaderLines = 2000000;
  // The longest name, unit or other text kept from a file, in bytes: the format's fields hold
  // 64 characters, and a file that writes more gets more, but not without bound.
  static constexpr size_t kMaxTextBytes = 256;
  // A text from a file cut to kMaxTextBytes (never inside a character).
  static std::string FieldText(const std::string& text);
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
  // Beolvasas without the place of a failure.
  std::string FejlecBeolvas();

  // A header line by 0-based index; throws EConvertError beyond the header. The line is the
  // place of a failure that follows.
  std::string_view Sor(int64_t index) const;
  bool HasLine(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(FCfgSorok.size());
  }
  // The message of a header that ends before line `index` its counts call for: the part of
  // the header that line belongs to, and the place "the header ends after line n".
  std::string HeaderEndsBefore(int64_t index);
  // Field k of a line's fields, remembered as the place of a conversion that fails.
  const std::string& Mezo(const std::vector<std::string>& fields, int k) const {
    FHelyMezo = k;
    return fields[static_cast<size_t>(k)];
  }
  // The message with a second line: the file and where in it (the header line and field, or
  // what a data reader put in FHely).
  std::string Hol(const std::string& message) const;
  // A quoted piece of a file, cut to a readable length.
  static std::string Idezet(std::string_view text);

  // Parses the time field of a time line, "hh:mm:ss.ssssss"; false when it is not valid.
  static bool IdoKonv(const std::string& text, int16_t& hour, int16_t& minute, int16_t& second,
                      int32_t& micro);
  // Parses "date" and "time" fields of a time line (with the revision's date order). Throws
  // nothing; false when either part is not valid.
  bool IdoSorKonv(const std::string& dateText, const std::string& timeText, int16_t& year,
                  int16_t& month, int16_t& day, int16_t& hour, int16_t& minute, int16_t& second,
                  int32_t& micro) const;

  // The header's text and its lines; they exist only while Beolvasas runs.
  std::string FCfgText;
  std::vector<std::string_view> FCfgSorok;
  // The rate lines the header has (its rate count, and one "0,endsamp" line for a count of 0).
  int64_t FRateLines = 1;
  // A combined file stays open from its header to its data, with where its sections are: what
  // is read is what was checked, whatever happens to the name meanwhile.
  TRegularFile FRecordFile;
  TCffLayout FCffLayout;
  TProgressFn FProgress;
  std::vector<std::string> FWarnings;
  bool FTriggerUnusable = false;
  // Where the reading is: the header line (0-based) and field, or a place a data reader
  // describes (which wins when set); FSorEltolas file lines stand before the header's first.
  mutable int64_t FHelySor = -1;
  mutable int FHelyMezo = -1;
  std::string FHely;
  int FSorEltolas = 0;
  TCodePage FEncoding = TCodePage::Utf8;
};

}  // namespace tavlon
