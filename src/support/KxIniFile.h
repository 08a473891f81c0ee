// INI files: the settings file (TKxIniFile) and the units files (TKxIniFileW). Every call goes
// to the file: a read reads the file, a write reads it, changes it and replaces it atomically;
// nothing is cached. A caller that reads many keys at once (the settings at start, the rules
// of a units file) reads the file once into a TIniIndex and looks the keys up there.
//
// The format is the classic one: "[section]" header lines, "key=value" lines below them, names
// compared without regard to case, lines starting with ";" taken as comments. A value read has
// its surrounding blanks removed, and one pair of matching quotes around it too. A key that
// exists is replaced where it stands, a new key goes after the last line of its section, a new
// section at the end of the file; every other line is written back as it was.
//
// Encodings: a file this program creates is UTF-16 little-endian with a byte-order mark. A file
// written by hand keeps its encoding: UTF-16 (either byte order) and UTF-8 with a mark stay so,
// UTF-8 without a mark (plain ASCII too) stays UTF-8 without one, and a file in the legacy
// 8-bit code page stays in it until a value needs a character the code page lacks; then the
// whole file becomes UTF-8 with a mark, which loses nothing and is read back the same. A file
// keeps its line breaks (CR LF or LF); new files get CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/ExceptionW.h"

namespace tavlon {

// A write the file system refused: "Unable to write to %s" with the file's path.
class EIniFileExceptionW : public ExceptionW {
 public:
  using ExceptionW::ExceptionW;
};

// Days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

// The bytes of a stream and the position where reading and writing happen.
struct TByteStream {
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
};

class TKxCustomIniFileW {
 public:
  // Binds the object to the file; a missing file is created holding only the mark FF FE (a
  // failure is ignored: the first write reports it).
  explicit TKxCustomIniFileW(std::string fileName);
  virtual ~TKxCustomIniFileW() = default;
  TKxCustomIniFileW(const TKxCustomIniFileW&) = delete;
  TKxCustomIniFileW& operator=(const TKxCustomIniFileW&) = delete;

  const std::string& FileName() const { return FFileName; }

  // The value (at most 2047 characters), or def when the key is missing.
  virtual std::string ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def) = 0;
  // Throws EIniFileExceptionW when the file cannot be written.
  virtual void WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) = 0;
  // Decimal, "0x" or "$" followed by hexadecimal digits; anything else gives def.
  virtual int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def);
  virtual void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  // An integer with the default 1 or 0; non-zero is true.
  virtual bool ReadBool(std::string_view section, std::string_view ident, bool def);
  virtual void WriteBool(std::string_view section, std::string_view ident, bool value);
  // Decodes the hexadecimal value into the stream at its position (overwriting and growing it),
  // leaves the position unchanged and returns the size minus the position; an empty value
  // returns 0 and leaves the stream alone. Decoding stops at the first pair that is not two
  // hexadecimal digits.
  virtual int64_t ReadBinaryStream(std::string_view section, std::string_view name,
                                   TByteStream& stream);
  // Dates and times in the locale's short date and long time formats; empty or unreadable
  // values give def.
  virtual TDateTime ReadDate(std::string_view section, std::string_view ident, TDateTime def);
  virtual TDateTime ReadDateTime(std::string_view section, std::string_view ident, TDateTime def);
  // The locale's decimal separator; empty or unreadable values give def.
  virtual double ReadFloat(std::string_view section, std::string_view ident, double def);
  virtual TDateTime ReadTime(std::string_view section, std::string_view ident, TDateTime def);
  // The bytes from the stream's position to its end as upper-case hexadecimal digits.
  virtual void WriteBinaryStream(std::string_view section, std::string_view name,
                                 const TByteStream& stream);
  virtual void WriteDate(std::string_view section, std::string_view ident, TDateTime value);
  virtual void WriteDateTime(std::string_view section, std::string_view ident, TDateTime value);
  // General format, up to 15 significant digits, the locale's decimal separator.
  virtual void WriteFloat(std::string_view section, std::string_view ident, double value);
  virtual void WriteTime(std::string_view section, std::string_view ident, TDateTime value);
  // The section's key names in file order.
  virtual void ReadSection(std::string_view section, std::vector<std::string>& strings) = 0;
  // All section names in file order.
  virtual void ReadSections(std::vector<std::string>& strings) = 0;
  // One "key=value" line per key.
  virtual void ReadSectionValues(std::string_view section, std::vector<std::string>& strings);
  // Removes the section with its header; throws EIniFileExceptionW when the file cannot be
  // written.
  virtual void EraseSection(std::string_view section) = 0;
  // Removes one key; a failure is not reported.
  virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
  // Every write already reached the file; kept for the callers that flush.
  virtual void UpdateFile() = 0;

  // True when the section has at least one key.
  bool SectionExists(std::string_view section);
  bool ValueExists(std::string_view section, std::string_view ident);

 private:
  std::string FFileName;
};

class TKxIniFileW : public TKxCustomIniFileW {
 public:
  using TKxCustomIniFileW::TKxCustomIniFileW;
  ~TKxIniFileW() override;

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view def) override;
  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override;
  void ReadSection(std::string_view section, std::vector<std::string>& strings) override;
  void ReadSections(std::vector<std::string>& strings) override;
  void ReadSectionValues(std::string_view section, std::vector<std::string>& strings) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view ident) override;
  void UpdateFile() override;

  // The integer (def when missing or unreadable) raised to min, then lowered to max.
  int32_t ReadInterval(std::string_view section, std::string_view ident, int32_t def, int32_t min,
                       int32_t max);
  // Deletes the section's keys, listed first, one by one; the header stays.
  void EraseSectionKeys(std::string_view section);

  // The longest value a read returns, in characters.
  static constexpr size_t kMaxValueLength = 2047;
};

// The settings file's class. The wide class already reads and writes every encoding, so this
// one adds nothing to it.
class TKxIniFile : public TKxIniFileW {
 public:
  using TKxIniFileW::TKxIniFileW;
};

// One reading of an INI file, indexed: the file is read once, when the index is made, and
// every look-up answers from that reading, as TKxIniFileW's reads of the same name would have
// answered then (sections and keys without regard to case, the first of a repeated key,
// values without their blanks and one pair of quotes, cut to kMaxValueLength). The lines are
// sorted by section once; a section's keys are indexed at its first look-up, so a look-up
// costs the same in a file of any size, and the sections never asked for cost only their
// reading. A missing or unreadable file answers every read with its default. The index never
// creates or writes the file; it is not for use by several threads at once.
class TIniIndex {
 public:
  explicit TIniIndex(const std::string& fileName);
  TIniIndex(const TIniIndex&) = delete;
  TIniIndex& operator=(const TIniIndex&) = delete;

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view def) const;
  // As TKxCustomIniFileW reads them: decimal, "0x" or "$" and hexadecimal digits; non-zero is
  // true.
  int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

 private:
  struct TSpan {
    size_t Begin = 0, Size = 0;  // of a line in text_
  };
  struct TSection {
    std::vector<TSpan> Lines;  // of every section of that name, in file order
    // Each folded key to the value of its first line, made at the first look-up.
    mutable std::unordered_map<std::string, TSpan> Keys;
    mutable bool Indexed = false;
  };

  std::string text_;  // the file as UTF-8
  // The folded section name to its lines.
  std::unordered_map<std::string, TSection> sections_;
};

}  // namespace tavlon
