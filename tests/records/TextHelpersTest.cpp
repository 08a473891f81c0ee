/*
 * Checks that SorFelbont keeps empty and blank fields, leaves the rest joined in the last field at
 * a limit, and pads to the limit.
 */
#include "records/TextHelpers.h"

#include <gtest/gtest.h>

using namespace tavlon;

TEST(SorFelbont, KeepsEmptyMiddleFieldsAndPads) {
  EXPECT_EQ(SorFelbont("a, ,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SorFelbont("a,b,c,d", ',', 3), (std::vector<std::string>{"a", "b", "c,d"}));
  EXPECT_EQ(SorFelbont("a,b", ',', 4), (std::vector<std::string>{"a", "b", "", ""}));
}
