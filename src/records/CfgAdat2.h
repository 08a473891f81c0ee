// The record class the program creates for a COMTRADE record: the data record plus the
// per-channel display attributes, the COMTRADE scaling data kept for a later save, one channel
// index space over analog and digital channels, and the INF side file's store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/CfgAdat.h"
#include "records/ChannelDefaults.h"
#include "records/KxInfFile.h"
#include "records/RogzIdo.h"
#include "records/StoredDescriptors.h"

namespace tavlon {

// "None" for a stored marker time or view position.
inline constexpr double kNincsIdo = -1e10;

class TAnalog2 : public TAnalog {
 public:
  int32_t FJelID = 0;
  double FMin = -1.0;
  double FMax = 1.0;
  int32_t FFuggFelb = 0;
  int32_t FSzin = 0;
  bool FNemLathato = false;
  bool FElozoGorben = false;
  TKepzesLeiro FKepzLeiro;
};

class TDigit2 : public TDigit {
 public:
  int32_t FJelID = 0;
  int32_t FSzin = 0;
  bool FNemLathato = false;
};

class TCfgAdat2 : public TCfgAdat {
 public:
  // fileName: the .CFG or .CFF. originalInf: when not empty, the store is loaded from that
  // name's .INF and renamed to this record's INF without reloading (so its contents go to the
  // new place on the next write).
  TCfgAdat2(std::string fileName, std::string originalInf = std::string(),
            const TChannelDefaults& defaults = TChannelDefaults());
  ~TCfgAdat2() override;

  // Channel numbers Csat: analog channels 0..AnDb-1, then digital ones.
  int32_t CsatDb() const { return FCsatDb; }
  int32_t AnDb() const { return FAnDb; }
  int32_t DigitDb() const { return FDigitDb; }
  int32_t MintaDb() const { return FMintaDb; }
  const std::string& AllomasNev() const { return FAllomasNev; }
  const std::string& DevID() const { return FDevID; }
  // The trigger time as written; a two-digit year goes through the century window.
  TRogzIdo RogzIdo() const;
  // The time stamp of time 0 of the samples: the trigger, or the first sample when the
  // trigger cannot be used.
  TRogzIdo IdoOrigo() const;

  TJelTip GetJelTip(int32_t csat) const;
  std::string GetNev(int32_t csat) const;
  std::string GetDimenzio(int32_t csat) const;
  int32_t GetSzin(int32_t csat) const;
  void SetSzin(int32_t csat, int32_t color);
  int32_t GetJelID(int32_t csat) const;
  void SetJelID(int32_t csat, int32_t id);
  bool GetNemLathato(int32_t csat) const;
  void SetNemLathato(int32_t csat, bool hidden);
  bool GetElozoGorben(int32_t csat) const;
  void SetElozoGorben(int32_t csat, bool value);
  int32_t GetFuggFelb(int32_t csat) const;
  void SetFuggFelb(int32_t csat, int32_t value);
  double GetMin(int32_t csat) const;
  void SetMin(int32_t csat, double value);
  double GetMax(int32_t csat) const;
  void SetMax(int32_t csat, double value);
  TKepzesLeiro GetKepzLeiro(int32_t csat) const;
  void SetKepzLeiro(int32_t csat, const TKepzesLeiro& leiro);
  bool GetNormalState(int32_t csat) const;
  int32_t GetJel100Szazal(int32_t csat) const;
  // Scaled value (raw x a + b) of an analog sample; 0 and notValid when not valid.
  void GetSkalazottErtek(int32_t analogIndex, int32_t sampleIndex, bool& notValid,
                         double& value) const;
  // The largest magnitude of the valid scaled samples, at least 1.
  double GetAnalMax(int32_t csat) const;

  const TAnalog2* Analog2(int32_t csat) const;
  const TDigit2* Digit2(int32_t csat) const;

  uint8_t FormazottFileByte() const { return FFormazottFileByte; }
  uint8_t FileTip() const { return FFileTip; }
  int32_t EredetiJelDB() const { return FEredetiJelDB; }
  void SetEredetiJelDB(int32_t v) { FEredetiJelDB = v; }
  int32_t JelIDMax() const { return FJelIDMax; }
  void SetJelIDMax(int32_t v) { FJelIDMax = v; }
  int32_t VizFelbMut() const { return FVizFelbMut; }
  double MegjPozIdo() const { return FMegjPozIdo; }
  double BalMarkerIdo() const { return FBalMarkerIdo; }
  double JobbMarkerIdo() const { return FJobbMarkerIdo; }
  // --- Format information of the INF side file (CfgAdat2Inf.cpp) -----------------------------
  // The matching test: the station equals the record's (a "," written as a blank on either
  // side) and the trigger text's date and time equal t to the millisecond (the year may also
  // be t's in its two-digit window, as older side files wrote it). `parsed` receives the
  // stamp the text holds.
  bool ThisData(const TRogzIdo& t, const std::string& station, const std::string& triggerText,
                TRogzIdo& parsed) const;
  // Whether the display format belongs to this record; false also for an incorrect INF
  // (the warning is added).
  bool IsZavInfData();
  // Applies the display format to the channels and the window-state fields.
  void LoadZavInf();
  // Whether the COMTRADE data belong to a record of this station, trigger and channel count
  // whose window holds `curves` curves (used by the legacy reader).
  bool IsCmtdInfData(const std::string& station, const TRogzIdo& trigger, int32_t count,
                     int32_t curves);
  // The analog channel count the COMTRADE data were written for (after IsCmtdInfData).
  int32_t InfAnDb() const { return FInfAnDb; }
  // The Calc text of a calculated-curve descriptor, and back (all zero for a text that does
  // not hold one, or names a source above maxId).
  static std::string KepzLeiroSzoveg(const TKepzesLeiro& leiro);
  static TKepzesLeiro KepzLeiroKepz(const std::string& text, int32_t maxId);
  // Adds "Incorrect INF file." to the warnings (once).
  void IncorrectInf();
  bool InfIncorrect() const { return FInfIncorrect; }
  // The station at the time of the last load, as the Sample section wrote it.
  static std::string FieldsToStr(std::string text);

  const TChannelDefaults& Defaults() const { return FDefaults; }
  const std::string& InfName() const { return FInfName; }
  // The INF side file exists but could not be read: the store is empty, and the file must
  // not be written over.
  bool InfUnreadable() const { return FInfUnreadable; }
  // The file that could not be read.
  const std::string& InfUnreadableName() const { return FInfUnreadableName; }
  TKxInfFileW& InfFile() { return *FInfFile; }
  const TKxInfFileW& InfFile() const { return *FInfFile; }

 protected:
  std::unique_ptr<TAnalog> NewAnalog() const override;
  std::unique_ptr<TDigit> NewDigit() const override;
  bool AnalogBeolvas(std::string& message) override;
  bool DigitBeolvas(std::string& message) override;

  int32_t FJel100Szazal = -1;
  uint8_t FFormazottFileByte = 0;
  uint8_t FFileTip = 0;
  int32_t FEredetiJelDB = 0;
  int32_t FJelIDMax = 0;
  int32_t FVizFelbMut = 0;
  double FMegjPozIdo = kNincsIdo;
  double FBalMarkerIdo = kNincsIdo;
  double FJobbMarkerIdo = kNincsIdo;
  std::string FInfName;
  std::unique_ptr<TKxInfFileW> FInfFile;
  bool FInfUnreadable = false;
  std::string FInfUnreadableName;
  bool FInfIncorrect = false;
  int32_t FInfAnDb = -1;
  int32_t FInfCsatDb = -1;
  TChannelDefaults FDefaults;

 private:
  TAnalog2* A2(int32_t csat) const;
  TDigit2* D2(int32_t csat) const;
};

}  // namespace tavlon
