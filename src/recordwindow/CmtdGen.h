// Writes a record window as a COMTRADE record: a .CFG of revision 1999 or 2013, a .DAT of any
// data type (ASCII, BINARY, BINARY32, FLOAT32) and the .INF side file with the window's format
// and COMTRADE data, or all of them in one combined .CFF of revision 2013. The curves are
// written as the window holds them (edited, calculated, in other units): the rates come from
// the sample times of the first analog curve, every analog curve gets the coding that keeps
// its values as well as the data type can (the codes, a and b it came with where they still
// give its values, else a scaling of its own), and the digital curves, which the window holds
// only at their changes, are sampled and held on the rows. The files are written beside their
// targets and put in place together, so a failed or cancelled save leaves the old files as
// they were.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "records/CfgInfo.h"
#include "records/RogzIdo.h"
#include "recordwindow/RecordSave.h"
#include "support/TextHelpers.h"

namespace tavlon {

class TMDIChild;
class TOutFile;
class TZirCurve;

// The names of the curves a COMTRADE save writes without values: those recorded more than
// 10 s from the window's trigger (pasted from another record), which the record's time base
// cannot hold.
std::vector<std::string> CurvesWithoutValues(const TMDIChild& window);

class TCmtdGen {
 public:
  // fileName: the output; its extension is replaced by .CFG, .DAT and .INF, or by .CFF for a
  // combined file (which is always of revision 2013).
  TCmtdGen(TMDIChild& window, const std::string& fileName, bool rev1999,
           TCmtdDataType dataType = TCmtdDataType::Ascii, bool combined = false);

  // Progress from 0 to 1 a few times a second while the rows are written; false stops the
  // save (nothing is written then).
  void SetProgress(TProgressFn progress) { FProgress = std::move(progress); }

  // Writes the files; Eredmeny holds the text to show either way.
  bool FileKonvertal();
  const std::string& Eredmeny() const { return FEredmeny; }

  // For a combined file all three are its name.
  const std::string& CfgFileName() const { return FCfgFileName; }
  const std::string& DatFileName() const { return FDatFileName; }
  const std::string& InfFileName() const { return FInfFileName; }

  // The values one after the other (integers in decimal, floating values in the "." form,
  // texts as they are) with every "," turned into a blank, so that a field never splits a
  // comma-separated line.
  template <typename... T>
  static std::string FieldsToStr(const T&... values) {
    std::string s;
    (AppendField(s, values), ...);
    for (char& c : s)
      if (c == ',') c = ' ';
    return s;
  }

  // The multiplier a of a curve whose largest magnitude is m, so that every value codes into
  // -maxCode … maxCode.
  static double ScaleFor(double m, double maxCode = 32767);

  // A rate segment: the rate as written and its last sample number (1-based).
  struct TSegment {
    std::string Text;
    double Rate = 0;
    int64_t EndSamp = 0;
  };
  const std::vector<TSegment>& FrekvList() const { return FFrekvList; }
  double KezdRelativIdo() const { return FKezdRelativIdo; }
  int64_t JelekDbSzama() const { return FJelekDbSzama; }
  // The rows carry time stamps instead of rates.
  bool TimeStamped() const { return FIdobelyeg; }

 private:
  // How an analog channel's values become the data file's codes.
  enum class TCoding : uint8_t {
    Whole,  // (value - b) / a rounded to a whole number
    Exact,  // ASCII: a number that gives the value back bit for bit, whole where one does
    Float,  // (value - b) / a as a 32-bit float
  };
  struct TAnal {
    const TZirCurve* Curve = nullptr;
    std::string Name, Dimenzio;
    double Szorzo = 0, Tag = 0, Skew = 0;
    // a and b as the header writes them; the reader's values are Szorzo and Tag.
    std::string SzorzoText = "0", TagText = "0";
    TCoding Coding = TCoding::Whole;
    double CodeLimit = 32767;  // the largest magnitude of a whole code
    std::string MinText = "-32767", MaxText = "32767";
    bool MissingEmpty = false;  // ASCII: a missing sample is an empty field, not 99999
    std::string Primer, PrimRatio, SecRatio;
    bool Irhato = false;  // within 10 s of the trigger: its values are written
    bool Racson = false;  // on the grid curve's times
    int Cursor = 0;
  };
  struct TDigital {
    const TZirCurve* Curve = nullptr;
    std::string Name;
    bool NormalState = false;
    bool Irhato = false;
    int Index = 0;
    int64_t EErt = 0;
    bool Van = false;  // a stored point lies at or before the row
  };

  template <typename V>
  static void AppendField(std::string& s, const V& v) {
    if constexpr (std::is_same_v<V, char>)
      s += v;
    else if constexpr (std::is_integral_v<V>)
      s += std::to_string(v);
    else if constexpr (std::is_floating_point_v<V>)
      s += PontFloatToStr(static_cast<double>(v));
    else
      s += std::string(v);
  }

  void Sorszamoz();
  bool CsatornaTerv();
  // Chooses the coding, a and b of a channel; `kept` when the curve carries the a and b of the
  // record it came from.
  void PlanCoding(TAnal& a, bool kept) const;
  bool EredetiFrekv(const TZirCurve& curve);
  bool FrekvKeres(const TZirCurve& curve);

  bool SorokTerv();
  void TimeMultiplierSzamol();
  std::string CfgSzoveg() const;
  // The bytes of one data row, binary rows included.
  size_t RecordSize() const;
  bool DatIr(TOutFile& out);
  // The sample time (ms from the trigger) and half interval of row p.
  void SorIdo(int64_t p, double& t, double& h) const;
  // The largest distance between the curve's sample times and those the segments give.
  static double Elteres(const std::vector<TSegment>& list, const TZirCurve& g);
  static bool Reproduces(const std::vector<TSegment>& list, const TZirCurve& g, double tol);

  TMDIChild& FMdi;
  bool FRev1999;
  TCmtdDataType FDataType;
  bool FCombined;
  std::string FCfgFileName, FDatFileName, FInfFileName;
  std::vector<TAnal> AnalList;
  std::vector<TDigital> DigitList;
  std::vector<TSegment> FFrekvList;
  const TZirCurve* FRacsGorbe = nullptr;  // the curve the rates come from
  int64_t FRacsElott = 0;                 // rows before its first sample
  double FKezdRelativIdo = 0;
  // The rows carry the grid curve's own times as time stamps (no rate gives them).
  bool FIdobelyeg = false;
  double FIv0 = 1, FIvN = 1;  // mean intervals before and after the grid curve
  int64_t FJelekDbSzama = 0;
  double FMultiplier = 1;
  std::vector<std::string> FUresCsatornak;  // written without values
  std::string FEredmeny;
  TProgressFn FProgress;
};

}  // namespace tavlon
