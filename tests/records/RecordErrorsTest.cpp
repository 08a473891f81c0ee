// The messages of the record files' error codes (the English texts are the catalogue keys).
#include "records/RecordErrors.h"

#include <gtest/gtest.h>

using namespace tavlon;

TEST(HibaSzoveg, MessagesOfEveryCode) {
  EXPECT_EQ(HibaSzoveg(1), "File name is missing.");
  EXPECT_EQ(HibaSzoveg(2), "CFG file does not exist.");
  EXPECT_EQ(HibaSzoveg(3), "DAT file does not exist.");
  EXPECT_EQ(HibaSzoveg(4), "Error in frequency data.");
  EXPECT_EQ(HibaSzoveg(7), "Error in analog channel data (CFG).");
  EXPECT_EQ(HibaSzoveg(8), "Error in digital channel data (CFG).");
  EXPECT_EQ(HibaSzoveg(9), "DAT file type is neither ASCII nor BINARY.");
  EXPECT_EQ(HibaSzoveg(10), "Wrong file type.");
  EXPECT_EQ(HibaSzoveg(11), "Count of rows is incorrect in DAT file.");
  EXPECT_EQ(HibaSzoveg(12), "CFG file read error.");
  EXPECT_EQ(HibaSzoveg(13), "DAT file read error.");
  // Without the extra arguments code 14 gives the plain message.
  EXPECT_EQ(HibaSzoveg(14), "Incorrect time value in CFG file.");
  // With a text and a flag, code 14 names the expected pattern instead, day-first with a
  // four-digit year when the flag is true and month-first with a two-digit year when false, and
  // appends the text after a colon.
  EXPECT_EQ(HibaSzoveg(14, "a,b", true),
            "Date and time is not in dd/mm/yyyy,hh:mm:ss.ssssss format: a,b");
  EXPECT_EQ(HibaSzoveg(14, "a,b", false),
            "Date and time is not in mm/dd/yy,hh:mm:ss.ssssss format: a,b");
  EXPECT_EQ(HibaSzoveg(15), "Incorrect INF file.");
}
