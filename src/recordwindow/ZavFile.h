// Legacy ZAV records: an 86-byte header, then for every channel its 97-byte descriptor and
// its samples as pairs of six-byte reals (time in ms from the trigger, value). A long
// recording continues in numbered files beside the first (.Z01 … .Z99). Reading fills a record
// being loaded (on any thread); joining appends a continuation to its curves; writing takes a
// record window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/CfgInfo.h"
#include "records/RogzIdo.h"
#include "recordwindow/RecordLoad.h"
#include "recordwindow/RecordSave.h"

namespace tavlon {

class TMDIChild;
class TZirCurves;

inline constexpr size_t kZavFejSize = 86;
inline constexpr size_t kZavAllomasSize = 33;  // the station's field, with its zero byte
inline constexpr size_t kZavMintaSize = 12;    // one sample: time and value
inline constexpr uint8_t kZavFormazott = 12;   // the format byte of a file with its format

struct TZavFej {
  uint8_t Verzio = 1;
  std::string Allomas;  // as stored (bytes of the field up to its zero byte)
  TRogzIdo RogzIdo;
  uint16_t CsatDb = 0;
  uint8_t XFelbIx = 0;
  uint8_t FileTip = 0;     // 0 original, 1 edited
  uint8_t FormatByte = 0;  // 12: display format present
  double MegjPoz = -1e10, BalMarker = -1e10, JobbMarker = -1e10;
  uint16_t JelIDMax = 0;
  uint16_t EredetiJelDb = 0;
};

std::array<uint8_t, kZavFejSize> EncodeZavFej(const TZavFej& fej);
// False for fewer than 86 bytes, another magic than "ZM" and a zero byte, or a version
// other than 1.
bool DecodeZavFej(std::string_view bytes, TZavFej& fej);

// A text field of a ZAV file as the program's UTF-8: taken as it is when it is valid UTF-8
// (files this program writes), else read in the legacy code page (older files).
std::string ZavSzoveg(std::string_view stored);
// The bytes of a text field of `room` bytes (without its zero byte), as older readers of the
// format expect them: in the legacy code page when it holds every character and the bytes read
// back as the same text, else UTF-8; cut at a character boundary to fit.
std::string ZavFieldText(std::string_view utf8, size_t room);
// The stored channel names: each cut to its field, and a name whose cut form another name has
// already gets a number ("~2") that keeps it apart. `cut` receives the names that did not fit
// as they were.
std::vector<std::string> ZavChannelNames(const std::vector<std::string>& names,
                                         std::vector<std::string>& cut);

// Reads a ZAV file into `out`, with the COMTRADE data of its INF side file attached. "" on
// success, else why the read failed (the caller reports "Read error (code: %d)").
std::string ZavRecordLoad(const std::string& path, const TRecordWindowSettings& settings,
                          const TProgressFn& progress, TLoadedRecord& out);

enum class TFolytEredmeny { Ok, ReadError, CannotJoin };
// Appends a continuation file's samples to the curves of the first file, whose station and
// original channel count are given. All or nothing: on any failure the curves are as they
// were; `detail` says why.
TFolytEredmeny ZavFolytatas(const std::string& path, const std::string& station, int eredetiJelDb,
                            const TRecordWindowSettings& settings, TZirCurves& curves,
                            const TProgressFn& progress, std::string& detail);

// A ".ZAV" name or one of its continuations' (".Z01" … ".Z99"), in any letter case.
bool IsZavFileName(const std::string& path);

// The n-th continuation file of a ZAV path (.Z01 … .Z99) as spelled on disk; empty when it
// does not exist.
std::string ZavFolytFajl(const std::string& path, int n);

// Writes the window as a ZAV file with its INF side file, both put in place together.
TSaveReport ZavMent(TMDIChild& window, const std::string& path, int defAnalogHigh,
                    const TProgressFn& progress);
// Deletes the continuation files of a path, from .Z01 up to the first that is missing or
// cannot be deleted.
void FolytFajlokTorol(const std::string& path);

}  // namespace tavlon
