/*
 * Holds an INF file in memory as sections of trimmed lines, loaded whole, changed in place and
 * written back whole. Parsing drops blank lines, lines beginning with ';' and lines before the
 * first header. Section and key names match without regard to case through folded names; of
 * repeated sections or keys, lookups, writes and erasure reach the first. Keys are found by a line
 * search in short sections and through a per-section map in long ones.
 */
#include "records/KxInfFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/RegularFile.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

namespace tavlon {

namespace {

// A line break inside a name or value would split the line when the file is written and turn
// the rest into a line of its own (or a section header), so it is stored as a blank.
std::string OneLine(std::string_view text) {
  std::string out(TrimView(text));
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return Trim(out);
}

// The name part of a stored line; false for a line without "=".
bool LineName(std::string_view line, std::string_view& name) {
  // The first "=" splits, so a value may itself hold "=": "k=a=b" has the name "k", and ReadString
  // gives "a=b".
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = line.substr(0, eq);
  return true;
}

}  // namespace

TKxInfFileW::TKxInfFileW(std::string fileName) : FFileName(std::move(fileName)) {
  LoadFromFile();
}

void TKxInfFileW::LoadFromFile() {
  Clear();
  if (FFileName.empty()) return;
  TRegularFile file;
  if (!file.Open(FFileName)) {
    // A missing file is not an error: the store stays empty, and a later UpdateFile writes it
    // under this name.
    if (file.Kind() == TFileKind::Missing) return;
    if (file.NotRegular()) throw ExceptionW(file.Refusal());
    const std::string reason = std::strerror(file.Error());
    throw ExceptionW("Cannot open file \"%s\". %s", {FFileName, reason});
  }
  // One byte more than allowed tells a file that grew after it was opened.
  std::string bytes;
  if (file.Size() > static_cast<uint64_t>(kMaxFileSize) ||
      !file.ReadAt(0, static_cast<uint64_t>(kMaxFileSize) + 1, bytes) ||
      bytes.size() > static_cast<size_t>(kMaxFileSize)) {
    // Bytes read past the limit, or a stated size past it, mean the file is too large; otherwise
    // the read itself failed and errno tells why.
    const bool tooLarge = !bytes.empty() || file.Size() > static_cast<uint64_t>(kMaxFileSize);
    const std::string reason = tooLarge ? "The file is too large." : std::strerror(errno);
    throw ExceptionW("Cannot open file \"%s\". %s", {FFileName, reason});
  }
  ParseText(DecodeTextFile(bytes));
}

void TKxInfFileW::ParseText(std::string_view text) {
  Clear();
  size_t current = SIZE_MAX;
  for (std::string_view line : SplitLines(text)) ParseLine(line, current);
}

void TKxInfFileW::ParseLine(std::string_view line, size_t& current) {
  const std::string_view t = TrimView(line);
  // Only a line whose first non-blank character is ';' is a comment; a ';' later in a line stays
  // part of its value.
  if (t.empty() || t.front() == ';') return;
  // The brackets must be the first and last characters after trimming; "[]" makes a section with
  // an empty name.
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
    AddSection(Trim(t.substr(1, t.size() - 2)));
    current = FSections.size() - 1;
    return;
  }
  if (current == SIZE_MAX) return;  // lines before the first section belong nowhere
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    AddLine(FSections[current], std::string(t));
  } else {
    // Blanks around "=" are dropped, so " a = b " is stored as "a=b".
    AddLine(FSections[current], Trim(t.substr(0, eq)) + "=" + Trim(t.substr(eq + 1)));
  }
}

TKxInfFileW::TSection& TKxInfFileW::AddSection(std::string name) {
  // A repeated section name gets a section of its own; the index lists both in file order, and
  // lookups use the first.
  FIndex[FoldTextCase(name)].push_back(FSections.size());
  FSections.push_back(TSection{std::move(name), {}, {}, false, false});
  return FSections.back();
}

void TKxInfFileW::AddLine(TSection& section, std::string line) {
  section.Lines.push_back(std::move(line));
  if (section.Indexed) {
    std::string_view name;
    // emplace keeps an existing entry, so a repeated key keeps pointing at its first line, just as
    // the line search finds the first.
    if (LineName(section.Lines.back(), name))
      section.Keys.emplace(FoldTextCase(name), section.Lines.size() - 1);
  } else if (section.Lines.size() > kLinesSearched) {
    // The 25th line crosses the limit of 24 and turns the section over to the map, built once from
    // all its lines.
    IndexKeys(section);
  }
}

void TKxInfFileW::IndexKeys(TSection& section) {
  section.Keys.clear();
  // After a deletion, a section of 24 lines or fewer loses its map and goes back to the line
  // search.
  section.Indexed = section.Lines.size() > kLinesSearched;
  if (!section.Indexed) return;
  for (size_t i = 0; i < section.Lines.size(); ++i) {
    std::string_view name;
    if (LineName(section.Lines[i], name)) section.Keys.emplace(FoldTextCase(name), i);
  }
}

TKxInfFileW::TSection* TKxInfFileW::FindSection(std::string_view section) {
  const auto it = FIndex.find(FoldTextCase(section));
  return it == FIndex.end() ? nullptr : &FSections[it->second.front()];
}

std::string* TKxInfFileW::FindLine(TSection* section, std::string_view name) {
  if (!section) return nullptr;
  if (!section->Indexed) {
    // The first line of that name, as the map keeps it.
    for (std::string& line : section->Lines) {
      std::string_view lineName;
      if (LineName(line, lineName) && SameTextNoCase(lineName, name)) return &line;
    }
    return nullptr;
  }
  const auto it = section->Keys.find(FoldTextCase(name));
  return it == section->Keys.end() ? nullptr : &section->Lines[it->second];
}

void TKxInfFileW::Clear() {
  FSections.clear();
  FIndex.clear();
}

std::string TKxInfFileW::ReadString(std::string_view section, std::string_view name,
                                    std::string_view def) {
  const std::string* line = FindLine(FindSection(section), name);
  if (!line) return std::string(def);
  return line->substr(line->find('=') + 1);
}

int32_t TKxInfFileW::ReadInteger(std::string_view section, std::string_view name, int32_t def) {
  const std::string s = ReadString(section, name, "");
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    // Up to 32 bits; values above 0x7FFFFFFF wrap to negative numbers as colours do.
    uint32_t u = 0;
    // For example, "0xFF0000" gives 16711680 and "0xFFFFFFFF" gives -1.
    return TryHexToUInt32(std::string_view(s).substr(2), u) ? static_cast<int32_t>(u) : def;
  }
  int32_t v = 0;
  return TryStrToInt(s, v) ? v : def;
}

bool TKxInfFileW::ReadBool(std::string_view section, std::string_view name, bool def) {
  // Stored as an integer: any nonzero value reads as true, and the default goes in as 1 or 0.
  return ReadInteger(section, name, def ? 1 : 0) != 0;
}

double TKxInfFileW::ReadFloat(std::string_view section, std::string_view name, double def) {
  const std::string s = ReadString(section, name, "");
  if (s.empty()) return def;
  double v = 0;
  return TryPontStrToFloat(s, v) ? v : def;
}

void TKxInfFileW::WriteString(std::string_view section, std::string_view name,
                              std::string_view value) {
  TSection* s = FindSection(section);
  if (!s) s = &AddSection(OneLine(section));
  // Stored as a reload would read it back, so memory and file never disagree.
  std::string line = OneLine(name) + "=" + OneLine(value);
  // The first line of that name is replaced in place, keeping its position; later lines of the
  // same name stay untouched.
  if (std::string* existing = FindLine(s, name)) {
    std::string_view before, after;
    LineName(*existing, before);
    LineName(line, after);
    const bool renamed = FoldTextCase(before) != FoldTextCase(after);
    *existing = std::move(line);
    // The map is keyed by folded name, so a name that folds differently after the write needs the
    // map rebuilt.
    if (renamed) IndexKeys(*s);
  } else {
    AddLine(*s, std::move(line));
  }
}

void TKxInfFileW::WriteInteger(std::string_view section, std::string_view name, int32_t value) {
  WriteString(section, name, std::to_string(value));
}

void TKxInfFileW::WriteFloat(std::string_view section, std::string_view name, double value) {
  WriteString(section, name, PontFloatToStr(value));
}

void TKxInfFileW::DeleteKey(std::string_view section, std::string_view name) {
  TSection* s = FindSection(section);
  const std::string* line = FindLine(s, name);
  if (!line) return;
  // Turns the pointer back into a position; the lines after it move up, so the key map is rebuilt.
  s->Lines.erase(s->Lines.begin() + (line - s->Lines.data()));
  IndexKeys(*s);
}

void TKxInfFileW::EraseSection(std::string_view section) {
  const auto it = FIndex.find(FoldTextCase(section));
  if (it == FIndex.end()) return;
  TSection& s = FSections[it->second.front()];
  s.Erased = true;
  // Swapping with an empty vector releases the lines' memory, which clear would keep.
  std::vector<std::string>().swap(s.Lines);
  s.Keys.clear();
  s.Indexed = false;
  // Only the first section of this name goes; it stays in FSections so that positions in FIndex
  // stay valid, and the next one of that name becomes the one found.
  it->second.erase(it->second.begin());
  if (it->second.empty()) FIndex.erase(it);
}

void TKxInfFileW::ReadSection(std::string_view section, std::vector<std::string>& list) {
  list.clear();
  const TSection* s = FindSection(section);
  if (!s) return;
  for (const std::string& line : s->Lines) {
    std::string_view name;
    // A line without "=" gives an empty string, so the list stays aligned line for line with
    // ReadSectionValues.
    list.emplace_back(LineName(line, name) ? name : std::string_view());
  }
}

void TKxInfFileW::ReadSections(std::vector<std::string>& list) {
  list.clear();
  for (const TSection& s : FSections)
    if (!s.Erased) list.push_back(s.Name);
}

void TKxInfFileW::ReadSectionValues(std::string_view section, std::vector<std::string>& list) {
  list.clear();
  if (const TSection* s = FindSection(section)) list = s->Lines;
}

void TKxInfFileW::GetStrings(std::vector<std::string>& list) const {
  list.clear();
  for (const TSection& s : FSections) {
    if (s.Erased) continue;
    list.push_back("[" + s.Name + "]");
    list.insert(list.end(), s.Lines.begin(), s.Lines.end());
    list.emplace_back();
  }
}

void TKxInfFileW::SetStrings(const std::vector<std::string>& list) {
  Clear();
  size_t current = SIZE_MAX;
  for (const std::string& item : list) {
    // An item holding line breaks is several lines.
    for (std::string_view line : SplitLines(item)) ParseLine(line, current);
  }
}

void TKxInfFileW::Rename(std::string fileName, bool reload) {
  FFileName = std::move(fileName);
  // Without a reload the contents stay, so UpdateFile writes them under the new name.
  if (reload) LoadFromFile();
}

void TKxInfFileW::UpdateFile() {
  const std::string bytes = FileBytes();
  const std::string error =
      FFileName.empty() ? std::string("No file name.") : WriteFileAtomically(FFileName, bytes);
  if (!error.empty()) throw ExceptionW("Cannot create file \"%s\". %s", {FFileName, error});
}

std::string TKxInfFileW::FileBytes() const {
  std::string bytes = "\xEF\xBB\xBF";
  for (const TSection& s : FSections) {
    if (s.Erased) continue;
    bytes += "[" + s.Name + "]\r\n";
    for (const std::string& line : s.Lines) {
      bytes += line;
      bytes += "\r\n";
    }
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace tavlon
