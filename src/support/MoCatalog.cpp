/*
 * Reads gettext .mo catalogues. Load checks that the path is a regular file no larger than
 * kMaxFileSize, reads it and hands the bytes to Parse. Parse reads the header words in either byte
 * order and walks the paired original and translation tables. It keeps the first form of each
 * message and checks the header's charset. It then builds the message-to-translation map and its
 * reverse. Both clear the maps first, so any failure leaves the catalogue empty.
 */
#include "support/MoCatalog.h"

#include <sys/stat.h>

#include <cstring>

#include "support/FileNames.h"

namespace tavlon {

namespace {

// The magic as read in the machine's order; the swapped value means the file has the other byte
// order.
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t Swap(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool TMoCatalog::Load(const std::string& path, std::string* error) {
  FTranslations.clear();
  FSources.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "no such file");
  if (st.st_size > kMaxFileSize) return Fail(error, "the file is too large");
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(error, "the file cannot be read");
  return Parse(bytes, error);
}

bool TMoCatalog::Parse(std::string_view bytes, std::string* error) {
  FTranslations.clear();
  FSources.clear();
  auto word = [&](size_t at, bool swap, uint32_t& v) {
    // Written so that a large offset cannot overflow at + 4.
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swap) v = Swap(v);
    return true;
  };
  uint32_t magic = 0;
  if (!word(0, false, magic) || (magic != kMagic && magic != kMagicSwapped))
    return Fail(error, "not a message catalogue");
  // Once the order is known, every later word is swapped the same way.
  const bool swap = magic == kMagicSwapped;
  uint32_t count = 0, origTable = 0, transTable = 0;
  if (!word(8, swap, count) || !word(12, swap, origTable) || !word(16, swap, transTable))
    return Fail(error, "the catalogue is cut short");
  // Each entry takes 8 bytes in both tables: the count must fit the file.
  if (count > bytes.size() / 16) return Fail(error, "the catalogue is cut short");
  // Entry i sits at table + i * 8 and holds the length, then the offset. size_t keeps the sum from
  // wrapping in 32 bits.
  auto text = [&](uint32_t table, uint32_t i, std::string_view& out) {
    uint32_t length = 0, offset = 0;
    const size_t at = size_t{table} + size_t{i} * 8;
    if (!word(at, swap, length) || !word(at + 4, swap, offset)) return false;
    if (offset > bytes.size() || bytes.size() - offset < size_t{length}) return false;
    out = bytes.substr(offset, length);
    return true;
  };
  // Built aside and moved in only once every entry has passed.
  std::unordered_map<std::string, std::string> translations;
  // Entries may point at the same bytes; a catalogue whose texts add up to more than the file
  // holds is made to blow up memory, not to translate.
  size_t copied = 0;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, str;
    if (!text(origTable, i, id) || !text(transTable, i, str))
      return Fail(error, "the catalogue is cut short");
    // A plural message holds its forms separated by NULs: the first form serves.
    id = id.substr(0, id.find('\0'));
    str = str.substr(0, str.find('\0'));
    // The empty message is the catalogue's header, not a translation.
    if (id.empty()) {
      // The header: only UTF-8 (or plain ASCII) catalogues are used.
      const size_t cs = str.find("charset=");
      if (cs != std::string_view::npos) {
        std::string_view charset = str.substr(cs + 8);
        // "charset=UTF-8\n" yields "UTF-8"; a header without charset= is accepted.
        charset = charset.substr(0, charset.find_first_of(" ;\n"));
        if (charset != "UTF-8" && charset != "utf-8" && charset != "ASCII" && charset != "US-ASCII")
          return Fail(error, "the catalogue is not in UTF-8");
      }
      continue;
    }
    // Empty translations are dropped, so Find returns null for them.
    if (str.empty()) continue;
    copied += id.size() + str.size();
    // Bounds the total copied text by the file size, however entries share bytes.
    if (copied > bytes.size()) return Fail(error, "the catalogue's texts overlap");
    translations.emplace(std::string(id), std::string(str));
  }
  FTranslations = std::move(translations);
  // When several messages share one translation, emplace keeps only the first that the map's
  // iteration order yields.
  for (const auto& [id, str] : FTranslations) FSources.emplace(str, id);
  return true;
}

const std::string* TMoCatalog::Find(std::string_view msgid) const {
  const auto it = FTranslations.find(std::string(msgid));
  return it == FTranslations.end() ? nullptr : &it->second;
}

const std::string* TMoCatalog::Source(std::string_view msgstr) const {
  const auto it = FSources.find(std::string(msgstr));
  return it == FSources.end() ? nullptr : &it->second;
}

}  // namespace tavlon
