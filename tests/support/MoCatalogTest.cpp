// Reading message catalogues: translations and their sources, and files that are no usable
// catalogue.
#include "support/MoCatalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "common/MoFile.h"

using namespace tavlon;
using tavlon::test::MoBytes;

TEST(MoCatalog, TranslationsAndTheWayBack) {
  TMoCatalog c;
  std::string plural = "File";
  plural += '\0';
  plural += "Files";
  std::string forms = "Fájl";
  forms += '\0';
  forms += "Fájlok";
  // Each pair is an original and its translation; a plural original and its forms hold their forms
  // separated by a zero byte.
  ASSERT_TRUE(c.Parse(MoBytes({{"Open", "Megnyitás"}, {plural, forms}, {"Empty", ""}})));
  ASSERT_NE(c.Find("Open"), nullptr);
  EXPECT_EQ(*c.Find("Open"), "Megnyitás");
  EXPECT_EQ(*c.Find("File"), "Fájl");   // a plural message: its first form
  EXPECT_EQ(c.Find("Empty"), nullptr);  // an empty translation is none
  EXPECT_EQ(c.Find("Close"), nullptr);
  // Source maps a translation back to its original; an original looked up there finds nothing.
  ASSERT_NE(c.Source("Megnyitás"), nullptr);
  EXPECT_EQ(*c.Source("Megnyitás"), "Open");
  EXPECT_EQ(c.Source("Open"), nullptr);
}

TEST(MoCatalog, WhatIsNoUsableCatalogue) {
  const std::string good = MoBytes({{"Open", "Megnyitás"}});
  std::string error;
  TMoCatalog c;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each corruption keeps the good catalogue's length: the magic number's first byte, two bytes of
  // the message count read at offset 8, and two bytes at offsets 32 and 33.
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string hugeCount = good;
  hugeCount[8] = '\xff';
  hugeCount[9] = '\xff';
  std::string badOffset = good;
  badOffset[32] = '\xff';
  badOffset[33] = '\xff';
  // Besides broken headers, a catalogue declared in ISO-8859-2 is refused; the cut case keeps only
  // 20 bytes, fewer than the 28 bytes after which the tables start in the next test.
  const Case cases[] = {{"empty", ""},
                        {"magic", badMagic},
                        {"cut", good.substr(0, 20)},
                        {"count", hugeCount},
                        {"offset", badOffset},
                        {"charset", MoBytes({{"Open", "Megnyit\xe1s"}}, "ISO-8859-2")}};
  for (const Case& k : cases) {
    EXPECT_FALSE(c.Parse(k.bytes, &error)) << k.name;
    EXPECT_FALSE(error.empty()) << k.name;
    EXPECT_EQ(c.Size(), 0u) << k.name;
  }
  EXPECT_FALSE(c.Load("/nowhere/default.mo", &error));
}

// Every entry points at the same long text: read as it says, the catalogue would take many
// times its own size in memory.
TEST(MoCatalog, TextsThatOverlapAreRefused) {
  // Traced layout: tables at 28 and 16028 with 8 bytes per entry, ids at 32028 with 6 bytes each,
  // the shared text at 44028, a file of 52028 bytes whose 2000 translations would claim 16,000,000
  // bytes.
  const uint32_t count = 2000, longText = 8000;
  const uint32_t origTable = 28, transTable = origTable + count * 8;
  const uint32_t idsAt = transTable + count * 8, textAt = idsAt + count * 6;
  std::string bytes(textAt + longText, 'x');
  auto put = [&bytes](uint32_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  // Header fields are the magic, revision 0, the count and the two table offsets, each in the
  // machine's byte order.
  put(0, 0x950412de);
  put(4, 0);
  put(8, count);
  put(12, origTable);
  put(16, transTable);
  for (uint32_t i = 0; i < count; ++i) {
    // snprintf writes five digits and a zero byte; six bytes are copied, so each id of length 5
    // ends with its terminator.
    char id[7];
    std::snprintf(id, sizeof id, "%05u", i);
    std::memcpy(&bytes[idsAt + i * 6], id, 6);
    put(origTable + i * 8, 5);
    put(origTable + i * 8 + 4, idsAt + i * 6);
    put(transTable + i * 8, longText);
    put(transTable + i * 8 + 4, textAt);
  }
  TMoCatalog c;
  std::string error;
  EXPECT_FALSE(c.Parse(bytes, &error));
  EXPECT_NE(error.find("overlap"), std::string::npos) << error;
  EXPECT_EQ(c.Size(), 0u);
}
