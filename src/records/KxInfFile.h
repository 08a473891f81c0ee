// The INF side files of records and the format templates: a sectioned name=value text store
// that is loaded whole when created, read and changed in memory, and written back whole (as
// UTF-8 with a byte-order mark) only by UpdateFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavlon {

class TKxInfFileW {
 public:
  // Loads the file; a missing file or an empty name gives an empty store. Throws ExceptionW
  // when the file exists but cannot be read.
  explicit TKxInfFileW(std::string fileName);
  virtual ~TKxInfFileW() = default;

  virtual void DeleteKey(std::string_view section, std::string_view name);
  virtual void EraseSection(std::string_view section);
  virtual int32_t ReadInteger(std::string_view section, std::string_view name, int32_t def);
  // The name part of every line of the section (empty for a line without "=").
  virtual void ReadSection(std::string_view section, std::vector<std::string>& list);
  virtual void ReadSections(std::vector<std::string>& list);
  // Every line of the section as stored.
  virtual void ReadSectionValues(std::string_view section, std::vector<std::string>& list);
  virtual double ReadFloat(std::string_view section, std::string_view name, double def);
  virtual std::string ReadString(std::string_view section, std::string_view name,
                                 std::string_view def);
  // Writes the whole store to the file, replacing it; throws ExceptionW when it cannot.
  virtual void UpdateFile();
  // What UpdateFile writes: UTF-8 with a byte-order mark, lines ended by CR LF.
  std::string FileBytes() const;
  virtual void WriteString(std::string_view section, std::string_view name, std::string_view value);
  virtual void WriteFloat(std::string_view section, std::string_view name, double value);
  virtual void WriteInteger(std::string_view section, std::string_view name, int32_t value);

  void Clear();
  // The file image: every section as "[name]", its lines and one empty line.
  void GetStrings(std::vector<std::string>& list) const;
  // Replaces the contents by parsing the lines.
  void SetStrings(const std::vector<std::string>& list);
  bool ReadBool(std::string_view section, std::string_view name, bool def);
  // Sets the file name; reloads from the new file only when asked.
  void Rename(std::string fileName, bool reload);

  const std::string& FileName() const { return FFileName; }

  // Files larger than this are refused when loading: real INF files are a few hundred
  // kilobytes, and a parsed line costs several times its bytes.
  static constexpr int64_t kMaxFileSize = 16 * 1024 * 1024;

 private:
  struct TSection {
    std::string Name;
    std::vector<std::string> Lines;  // "name=value" or a line without "="
    // The folded name of each key to the index of its first line, so that a lookup costs the
    // same in a section of a thousand keys as in one of three. A section of a few lines (a
    // curve's has a dozen) is searched line by line instead: the map would cost more to
    // build than the search, and there are as many sections as curves.
    std::unordered_map<std::string, size_t> Keys;
    bool Indexed = false;  // Keys holds every key of Lines
    bool Erased = false;
  };
  // The most lines a section holds before its keys go into a map.
  static constexpr size_t kLinesSearched = 24;

  void LoadFromFile();
  void ParseText(std::string_view text);
  void ParseLine(std::string_view line, size_t& current);
  TSection& AddSection(std::string name);
  void AddLine(TSection& section, std::string line);
  static void IndexKeys(TSection& section);
  TSection* FindSection(std::string_view section);
  // The first line of the section whose name matches; nullptr when none.
  std::string* FindLine(TSection* section, std::string_view name);

  std::string FFileName;
  // Erased sections stay in place, marked, so that erasing many costs no moving of the rest.
  std::vector<TSection> FSections;
  // The folded name of each section to the sections of that name in file order.
  std::unordered_map<std::string, std::vector<size_t>> FIndex;
};

}  // namespace tavlon
