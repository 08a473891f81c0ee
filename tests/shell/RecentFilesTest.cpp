/*
 * Checks the recent-files list over an in-memory store. Entries are kept newest first, a repeated
 * path moves to the top instead of appearing twice, and at most ten are kept. The list is saved
 * under a count key and numbered item keys, and damaged stored values are skipped when it loads.
 * The store's boolean reads and writes are checked here as well.
 */
#include "shell/RecentFiles.h"

#include <gtest/gtest.h>

#include <map>

#include "common/MemoryStore.h"

using namespace tavlon;

namespace {

using test::TMemoryStore;

using Names = std::vector<std::string>;

}  // namespace

TEST(RecentFilesTest, NewestFirstWithoutDuplicatesAndAtMostTen) {
  TMemoryStore store;
  TRecentFiles recent(store);
  recent.Load();
  EXPECT_TRUE(recent.Empty());
  int changes = 0;
  recent.SetOnChanged([&] { ++changes; });
  recent.Add("/r/a.cfg");
  recent.Add("/r/b.cfg");
  // Re-adding an existing path moves it back to the top rather than adding a second entry.
  recent.Add("/r/a.cfg");  // moves back to the top
  // Paths that differ only in case count as different entries, so the list now holds three.
  recent.Add("/r/A.cfg");  // another file on this file system
  EXPECT_EQ(recent.Items(), (Names{"/r/A.cfg", "/r/a.cfg", "/r/b.cfg"}));
  // All four Add calls fire the callback, including the one that only moved an existing entry.
  EXPECT_EQ(changes, 4);

  // The list holds 3 entries, and twelve more make 15. Only the newest ten stay, "/r/11.cfg" down
  // to "/r/2.cfg", so a, A, b, 0 and 1 drop out.
  for (int i = 0; i < 12; ++i) recent.Add("/r/" + std::to_string(i) + ".cfg");
  ASSERT_EQ(recent.Items().size(), 10u);
  EXPECT_EQ(recent.Items().front(), "/r/11.cfg");
  EXPECT_EQ(recent.Items().back(), "/r/2.cfg");
}

TEST(RecentFilesTest, TheListIsKeptInTheStore) {
  TMemoryStore store;
  {
    TRecentFiles recent(store);
    recent.Load();
    for (const char* name : {"/r/1.cfg", "/r/2.cfg", "/r/3.cfg", "/r/2.cfg"}) recent.Add(name);
  }
  // Adding 1, 2, 3 and then 2 again leaves three distinct entries, with 2 first because it was
  // added last.
  EXPECT_EQ(store.Values["Recent/Count"], "3");
  EXPECT_EQ(store.Values["Recent/Item0"], "/r/2.cfg");

  TRecentFiles again(store);
  EXPECT_FALSE(again.Loaded());
  // Added before the list was read: the stored entries stay below it.
  again.Add("/r/4.cfg");
  // The entry added before any Load sits on top, and the stored entries follow in their stored
  // order.
  EXPECT_EQ(again.Items(), (Names{"/r/4.cfg", "/r/2.cfg", "/r/3.cfg", "/r/1.cfg"}));

  TRecentFiles third(store);
  third.Load();
  EXPECT_EQ(third.Items(), again.Items());
  // Four entries are saved as Item0 to Item3, so no Item4 key is written.
  EXPECT_FALSE(store.Values.count("Recent/Item4"));
}

TEST(RecentFilesTest, DamagedStoreValuesAreSkipped) {
  TMemoryStore store;
  // The count claims 15, but only Item0 to Item3 exist. The empty Item1 and the repeated Item2 are
  // skipped, and Item20 is never reached.
  store.Values = {{"Recent/Count", "15"},       {"Recent/Item0", "/r/a.cfg"},
                  {"Recent/Item1", ""},         {"Recent/Item2", "/r/a.cfg"},
                  {"Recent/Item3", "/r/b.cfg"}, {"Recent/Item20", "/r/ignored.cfg"}};
  TRecentFiles recent(store);
  recent.Load();
  EXPECT_EQ(recent.Items(), (Names{"/r/a.cfg", "/r/b.cfg"}));
  // A count that is not a number leaves the list empty on the next Load.
  store.Values["Recent/Count"] = "many";
  recent.Load();
  EXPECT_TRUE(recent.Empty());
}

TEST(RecentFilesTest, StoreBooleansAreWords) {
  TMemoryStore store;
  struct Case {
    const char* Text;
    bool Def, Expected;
  };
  // The words true/yes/y and false/no/n are matched in any case, with surrounding blanks ignored.
  // Any other text, even "1" or "", returns the default.
  const Case cases[] = {{"TRUE", false, true},  {"yes", false, true}, {"Y", false, true},
                        {"false", true, false}, {"No", true, false},  {" n ", true, false},
                        {"1", false, false},    {"1", true, true},    {"", true, true}};
  for (const Case& c : cases) {
    store.Values["Print/X"] = c.Text;
    EXPECT_EQ(store.ReadBool("Print/X", c.Def), c.Expected) << c.Text;
  }
  EXPECT_TRUE(store.ReadBool("Print/Missing", true));
  store.WriteBool("Print/X", false);
  // WriteBool stores the word in capitals, not a digit.
  EXPECT_EQ(store.Values["Print/X"], "FALSE");
}
