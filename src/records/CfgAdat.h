// A whole COMTRADE record in memory: the rest of the header (channels, rates, first-sample
// time) and the raw samples of the data file in ASCII, BINARY, BINARY32 or FLOAT32.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/CfgInfo.h"
#include "records/RawSamples.h"
#include "records/SampleColumn.h"
#include "records/TimeBase.h"

namespace tavlon {

class TLineSource;
class TRecordSource;

// One analog channel. Its raw (unscaled) samples live in one shared column sized once from
// the sample count; a sample that is not valid reads as 0.
class TAnalog {
 public:
  TAnalog();
  virtual ~TAnalog();

  std::string FAnalogNev;  // ch_id
  std::string FAnalogDim;  // unit
  std::string FPhase;      // ph: the phase the channel measures, as written
  std::string FCircuit;    // ccbm: the circuit component being monitored
  double FSzorzo = 1.0;    // multiplier a
  double FTag = 0.0;       // offset b
  int32_t FMintaDb = 0;
  // COMTRADE scaling data kept for a later save.
  double FSkew = 0.0;
  std::string FPrimRatio = "1.0";
  std::string FSecRatio = "1.0";
  std::string FPrimer = "P";
  // The channel's declared code range leaves out 99999: an ASCII value of 99999 is then the
  // mark of a missing sample (as writers of text data files put it), not a value.
  bool F99999Missing = false;

  // The samples; the curves of a record window share the column once the record is read.
  const std::shared_ptr<TSampleColumn>& Column() const { return FColumn; }
  TRawSamples& Samples() { return FColumn->Samples(); }

  size_t Count() const { return FColumn->Count(); }
  double Ertek(size_t i) const { return FColumn->Value(i); }
  bool NotValid(size_t i) const { return FColumn->NotValid(i); }
  void SetErtek(size_t i, double v) { Samples().Set(i, v); }
  void SetNotValid(size_t i, bool nv) {
    if (nv)
      Samples().SetNotValid(i);
    else if (FColumn->NotValid(i))
      Samples().Set(i, 0.0);
  }
  // Appends one sample.
  void AnalogErtekAdd(bool notValid, double value) { Samples().Append(notValid, value); }
  // The largest magnitude of the valid scaled samples (raw x a + b); 0 without one.
  double MaxAbsScaled() const;

 private:
  std::shared_ptr<TSampleColumn> FColumn;
};

// One digital channel, held as its change points: the sample index and byte of the first
// sample and of every sample whose byte differs from the one before.
class TDigit {
 public:
  virtual ~TDigit() = default;

  std::string FDigitNev;
  std::string FPhase;    // ph
  std::string FCircuit;  // ccbm
  bool FNormalState = false;

  size_t Count() const { return FCount; }
  bool Ertek(size_t i) const { return Byte(i) != 0; }
  uint8_t Byte(size_t i) const;
  // Appends one sample.
  void DigitErtekAdd(uint8_t b) {
    Valtozas(FCount, b);
    ++FCount;
  }
  // The byte from sample `index` on (after every change so far), for readers that look only at
  // the samples where something may have changed; SetCount then gives the number of samples.
  void Valtozas(size_t index, uint8_t b) {
    if (FValtozasErtek.empty() || b != FValtozasErtek.back()) {
      FValtozasIx.push_back(static_cast<uint32_t>(index));
      FValtozasErtek.push_back(b);
    }
  }
  void SetCount(size_t n) { FCount = n; }
  void Clear();
  // The change points: sample indexes in rising order and the byte from each on.
  const std::vector<uint32_t>& ValtozasIx() const { return FValtozasIx; }
  const std::vector<uint8_t>& ValtozasErtek() const { return FValtozasErtek; }

 private:
  size_t FCount = 0;
  std::vector<uint32_t> FValtozasIx;
  std::vector<uint8_t> FValtozasErtek;
};

// One sampling-rate segment.
struct TFrek {
  TFrek(const std::string& rateText, int32_t endSample);
  int32_t FFrekvencia = 0;   // the rate rounded to whole Hz
  int32_t FFrekMintaDb = 0;  // last sample number (1-based) of the segment
  std::string FFrekStr;      // the rate as written
  double FCorrectFrek = 0;   // the rate used for times, to six decimals
};

class TCfgAdat : public TCfgInfo {
 public:
  explicit TCfgAdat(std::string fileName, std::string outFileName = std::string());
  ~TCfgAdat() override;

  // Reads header and samples: a ".CFG" with its data file, or a combined ".CFF". An empty
  // result on success, else the message.
  std::string CmtdFilesRead();
  std::string DatBeolvas();
  std::string DatBeolvasBinaris();

  // Time of a sample (0-based) in ms from the record's time origin.
  double RelIdo(int64_t index) const;
  // The times of all samples, in order (one pass over the segments).
  std::vector<double> RelIdok() const;
  // The times of the samples as the curves share them: the rate segments, or the time stamps
  // as one array. Valid once the samples are read.
  std::shared_ptr<TTimeBase> TimeBase() const;

  const std::vector<std::unique_ptr<TAnalog>>& Analogok() const { return FAnalogok; }
  const std::vector<std::unique_ptr<TDigit>>& Digits() const { return FDigits; }
  const std::vector<TFrek>& Frekvenciak() const { return FFrekvenciak; }
  const TRawVector<int64_t>& RelIdokRaw() const { return FRelIdok; }

 protected:
  std::string ReszletBeolvas() override;
  virtual bool AnalogBeolvas(std::string& message);
  virtual bool DigitBeolvas(std::string& message);
  // Factories of the channel objects, so that derived records add their attributes.
  virtual std::unique_ptr<TAnalog> NewAnalog() const;
  virtual std::unique_ptr<TDigit> NewDigit() const;

  std::vector<std::unique_ptr<TAnalog>> FAnalogok;
  std::vector<std::unique_ptr<TDigit>> FDigits;
  std::vector<TFrek> FFrekvenciak;
  // The time stamp column as stored, in units of FTimeMult microseconds.
  TRawVector<int64_t> FRelIdok;
  mutable std::shared_ptr<TTimeBase> FTimeBase;
  // The data file (or the combined file) being read, for the places of failures.
  std::string FDatPath;

 private:
  // Finds the data (the data file, or the data section of a combined file) and keeps it open;
  // refuses it when it cannot hold one sample of the header's channels, before a channel is
  // built.
  std::string OpenData();
  // Bytes of one record of a binary data file; the fewest bytes of one row of a text one.
  uint64_t RecordBytes() const;
  uint64_t LeastRowBytes() const;
  // The record holds fewer samples than its header says: the warning, and the rates and
  // channels told of the samples that are there.
  void NoteSamplesMissing(int64_t declared);
  void CloseData();
  bool FrekvBeolvas(std::string& message);
  bool KezdIdoBeolvas(std::string& message);
  bool KezdoIdoSzamol();
  void AllocateSamples(TRawSamples::TKind kind);
  // Builds the columns' envelopes (in parallel over channels); false when stopped.
  bool FinishColumns();
  // Heap bytes the samples of this record take, for the message when they do not fit.
  uint64_t SampleBytesNeeded(TRawSamples::TKind kind) const;
  std::string ReadAsciiRows(TLineSource& lines);
  std::string DecodeBinary(TRecordSource& source, uint64_t recSize, const std::string& path);

  // Set while a whole record is read (not only its header): the data are then looked at
  // before the channels are built.
  bool FWithData = false;
  TRegularFile FDataFile;
  int FDataFd = -1;
  uint64_t FDataBegin = 0, FDataEnd = 0;
};

}  // namespace tavlon
