// File name helpers. The file system tells letter case apart while record files name each
// other as if it did not, so companions are found by looking in the folder.
#pragma once

#include <cstdint>
#include <string>

namespace tavlon {

// The extension with its dot ("" when none), as written.
std::string ExtractFileExt(const std::string& path);
// The path with its extension replaced (ext includes the dot).
std::string ChangeFileExt(const std::string& path, const std::string& ext);
bool FileExists(const std::string& path);
// The existing file whose name equals path's without regard to case (the exact spelling
// first); empty when none exists.
std::string FindFileIgnoringCase(const std::string& path);
// The name a file written beside `path` gets for the extension ext (".DAT"): an existing file
// of that name in another letter case is the one meant; a new one takes the letter case of
// path's extension.
std::string CompanionFile(const std::string& path, const std::string& ext);
// The size of a regular file, -1 when it cannot be read.
int64_t FileSize(const std::string& path);

// The header file that opens the record named by path: a ".DAT" or ".INF" name gives the
// ".CFG" beside it (as spelled on disk when it exists); other names are returned as they are.
std::string CmtdRecordPath(const std::string& path);

// Whether two names name the same file (also through links); names of files that do not
// exist are compared as absolute paths.
bool SameFile(const std::string& a, const std::string& b);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes a file through a temporary file beside it and a rename, so a failed write leaves the
// old file as it was. Returns an empty string or the system's message.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace tavlon
