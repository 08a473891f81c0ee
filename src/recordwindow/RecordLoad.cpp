/*
 * Reads a record into a TLoadedRecord off the GUI thread. COMTRADE names go through TCfgAdat2,
 * which fills out with header data, the analysis sections of the side file, curves and the stored
 * view. ZAV names go to ZavRecordLoad and, with join, continuation parts 1 to 99 are appended
 * until one is missing or fails. Running out of memory is caught on both paths: the curve
 * collection is swapped for an empty one and the message reports the samples and the size needed.
 */
#include "recordwindow/RecordLoad.h"

#include <algorithm>
#include <new>

#include "curves/RecordCurves.h"
#include "records/CfgAdat2.h"
#include "records/InfKeys.h"
#include "records/RecordErrors.h"
#include "recordwindow/RecordWindowSettings.h"
#include "recordwindow/ZavFile.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextDecoding.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

void ReadAnalysisInf(TKxInfFileW& inf, TLoadedRecord& out) {
  out.Roles = inf.ReadString(kInfRoles, "Roles", "");
  out.LineJson = inf.ReadString(kInfLine, kInfLineKey, "");
  // Any non-zero integer means reversed; an absent key reads as 0.
  out.ReverseCurrent = inf.ReadInteger(kInfLine, kInfReverseKey, 0) != 0;
}

std::string CmtdRecordLoad(const std::string& name, const TRecordWindowSettings& settings,
                           const TProgressFn& progress, TLoadedRecord& out) {
  // A local copy gets the analog height override, so the caller's settings stay untouched.
  TChannelDefaults defaults = settings.ChannelDefaults;
  defaults.AnalogHeight = settings.DefAnalogHigh;
  // These are declared outside try so the handler can report them; both stay 0 if allocation fails
  // before MintaDb is read.
  uint64_t needed = 0;
  int64_t samples = 0;
  try {
    TCfgAdat2 rec(name, std::string(), defaults);
    rec.SetProgressCallback(progress);
    const std::string message = rec.CmtdFilesRead();
    if (!message.empty()) return message;
    // The display format of the side file, when it belongs to the record.
    rec.LoadZavInf();
    samples = rec.MintaDb();
    // The product is computed in 64 bits to avoid overflow: 1,000,000 samples on 40 channels give
    // 80,000,000.
    needed = static_cast<uint64_t>(rec.MintaDb()) * static_cast<uint64_t>(rec.CsatDb()) * 2;
    out.FileName = name;
    out.MintaIdo = rec.IdoOrigo();
    out.TimeInfo = rec.TimeInfo();
    out.TimeQuality = rec.TimeQuality();
    out.AllomasNev = rec.AllomasNev();
    out.DevID = rec.DevID();
    out.TimeMultiplier = rec.TimeMult();
    out.FileTipSzerk = rec.FileTip();
    out.Revision = rec.RevisionClass();
    out.DataType = rec.DataTypeName();
    out.Encoding = CodePageName(rec.Encoding());
    ReadAnalysisInf(rec.InfFile(), out);
    out.LineFrek.SetLineFrekStr(rec.LineFrek().LineFrekStr());
    out.EredetiJelDb = rec.EredetiJelDB();
    int32_t jelIDMax = rec.JelIDMax();
    CsatornakBeolvas(rec, *out.Curves);
    CurveAttributesFromRecord(rec, *out.Curves, 0, settings.DefAnalogHigh, jelIDMax);
    out.JelIDMax = jelIDMax;
    // An edited record keeps no derived curves, as it keeps no calculated ones: their sources
    // may be gone. The others are computed again once the record's frequency is known.
    if (rec.FormazottFileByte() == 12 && rec.FileTip() != 1)
      GetDerivedTexts(rec.InfFile(), out.EredetiJelDb, *out.Curves);
    CmtdDataToInfData(rec, *out.Curves, out.CmtdInf);
    out.Warnings = rec.Warnings();
    out.Formatted = rec.FormazottFileByte() == 12;
    out.ZoomIx = rec.VizFelbMut();
    out.ViewStart = rec.MegjPozIdo();
    out.BalIdo = rec.BalMarkerIdo();
    out.JobbIdo = rec.JobbMarkerIdo();
    return "";
  } catch (const std::bad_alloc&) {
    // The curves are replaced so the window never adopts a partly built collection.
    out.Curves = std::make_unique<TZirCurves>();
    return NotEnoughMemoryText(samples, needed);
  }
}

std::string RecordFileLoad(const std::string& name, const TRecordWindowSettings& settings,
                           bool join, const TProgressFn& progress, TLoadedRecord& out) {
  // Non-ZAV names are read as COMTRADE, and join is ignored.
  if (!IsZavFileName(name)) return CmtdRecordLoad(name, settings, progress, out);
  std::string message;
  try {
    message = ZavRecordLoad(name, settings, progress, out);
  } catch (const std::bad_alloc&) {
    out.Curves = std::make_unique<TZirCurves>();
    // Every sample of the file takes two doubles.
    const int64_t samples =
        std::max<int64_t>(0, FileSize(name)) / static_cast<int64_t>(kZavMintaSize);
    return NotEnoughMemoryText(samples, static_cast<uint64_t>(samples) * 16);
  }
  out.DataType = "ZAV";
  // Joining starts only after the main file has loaded without a message.
  if (!message.empty() || !join) return message;
  bool last = false;
  for (int i = 1; i <= 99; ++i) {
    const std::string part = ZavFolytFajl(name, i);
    if (part.empty()) break;
    std::string detail;
    const TFolytEredmeny r = ZavFolytatas(part, out.AllomasNev, out.EredetiJelDb, settings,
                                          *out.Curves, progress, detail);
    // last tracks only the most recent part. Parts 1 and 2 joined with part 3 missing leave it
    // true; a failure at part 2 leaves it false.
    last = r == TFolytEredmeny::Ok;
    if (last) continue;
    const std::string code = FormatMessageText(Tr("Read error (code: %d)"), {"0"});
    // A CannotJoin result adds its detail as a separate notice; a ReadError result appends its
    // detail to the code notice.
    if (r == TFolytEredmeny::CannotJoin) out.Notices.push_back(detail);
    out.Notices.push_back(code + "\n" + part +
                          (r == TFolytEredmeny::ReadError ? "\n" + detail : ""));
    break;
  }
  out.Osszefuzott = last;
  // Failed continuations are reported only through Notices; the load itself still counts as
  // successful.
  return "";
}

}  // namespace tavlon
