// The format information of an INF side file on the record window's side: the COMTRADE data
// a window keeps for a later COMTRADE save, taken from a freshly read record or from a side
// file, and the writing of the display format and of the COMTRADE data from a window. Each
// operation takes the record (its INF store) and the window explicitly.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "curves/ZirCurves.h"
#include "records/CfgAdat.h"
#include "records/RogzIdo.h"

namespace tavlon {

class TCfgAdat2;
class TKxInfFileW;
class TMDIChild;
class TZirGraph;

// The COMTRADE data of a record window: the rate segments of the file it came from, and
// whether the INF or the file gave any (the curves carry their own scaling).
struct TCmtdInfAdat {
  std::vector<TFrek> InfFrekvenciak;
  bool VanCmtdAdat = false;
  // The header's time stamps finer than the window's stamp, which holds whole milliseconds,
  // so that a save writes them as they were: the trigger as written (the window's stamp is
  // the first sample's when the trigger could not be the time origin) with its microseconds
  // below the millisecond, and the microseconds by which the curves' time 0 lies after the
  // window's stamp. Only a COMTRADE record read from its file has them.
  bool HasStamps = false;
  TRogzIdo Trigger;
  int TriggerMicros = 0;
  int OriginMicros = 0;
};

// After a COMTRADE record was read into curves: its rate segments and time stamps, and each
// analog curve that is still its channel (same identifier and name) takes the channel's a, b,
// skew, primary, secondary and PS flag.
void CmtdDataToInfData(const TCfgAdat2& rec, TZirCurves& curves, TCmtdInfAdat& adat);

// Applies the side file's COMTRADE data to a window (its rate segments, device ID, time
// multiplier and the analog curves' scaling); false for an incorrect INF (the record's
// warning says so).
bool LoadCmtdInf(TCfgAdat2& rec, TMDIChild& window);
// The same into the parts of a record being loaded.
bool LoadCmtdInf(TCfgAdat2& rec, TCmtdInfAdat& adat, std::string& devID, double& timeMultiplier,
                 TZirCurves& curves);

// The texts of derived curves a side file keeps (its curve sections' key kInfDerived), given to
// the analog curves of the same identifier and name; never to a channel of the record as it
// was recorded (an identifier up to originalChannels).
void GetDerivedTexts(TKxInfFileW& inf, int originalChannels, TZirCurves& curves);

// Write the window's display format / COMTRADE data into the record's INF store and the file.
// Throw ExceptionW when the file cannot be written (it is then left as it was).
void WriteZavInf(TCfgAdat2& rec, const TMDIChild& window);
void WriteCmtdInf(TCfgAdat2& rec, const TMDIChild& window);
// The same into the store alone, for a caller that writes the file with others.
void PutZavInf(TKxInfFileW& inf, const TMDIChild& window);
void PutCmtdInf(TKxInfFileW& inf, const TMDIChild& window);
// The display format as a format template holds it: the curve sections in display order
// (strip by strip), which is the order a template gives the curves when it is applied.
void PutTemplateInf(TKxInfFileW& inf, const TMDIChild& window);
// Throws ExceptionW when writing the record's side file would lose what the store does not
// hold: a side file that could not be read, or the combined record file itself.
void CheckInfWritable(const TCfgAdat2& rec);

// The curves of a window in display order: strip by strip from the top, within a strip from
// its top curve.
std::vector<const TZirCurve*> CurvesInDisplayOrder(const TMDIChild& window);
// The curves in the order a saved record holds its channels, which is also the order of the
// side file's curve sections: the analog curves in display order, then the digital ones.
std::vector<const TZirCurve*> CurvesInChannelOrder(const TMDIChild& window);
// The strip that shows each curve of a window, found in one pass over the strips; a curve that
// no strip shows is not in the map. A save asks it of every curve, so one look-up costs the
// same however many strips there are.
std::unordered_map<const TZirCurve*, const TZirGraph*> StripOfEachCurve(const TMDIChild& window);

}  // namespace tavlon
