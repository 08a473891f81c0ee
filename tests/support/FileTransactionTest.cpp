// Several files written as one: all of them replace their old files, or none does.
#include "support/FileTransaction.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "support/FileNames.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

size_t FileCount(const TempDir& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
  return n;
}

}  // namespace

TEST(FileTransaction, AllFilesReplaceTheirOldOnes) {
  TempDir dir;
  dir.Write("a.cfg", "old a");
  TFileTransaction files;
  std::string error;
  TOutFile* a = files.Add(dir.File("a.cfg"), error);
  TOutFile* b = files.Add(dir.File("a.dat"), error);
  ASSERT_TRUE(a && b) << error;
  a->Write("new a");
  b->Write(std::string(3 << 20, 'x'));          // larger than the buffer
  EXPECT_EQ(Read(dir.File("a.cfg")), "old a");  // nothing in place before the commit
  EXPECT_EQ(files.Commit(), "");
  EXPECT_EQ(Read(dir.File("a.cfg")), "new a");
  EXPECT_EQ(Read(dir.File("a.dat")).size(), size_t{3 << 20});
  EXPECT_EQ(FileCount(dir), 2u);
}

TEST(FileTransaction, AFailedRenameBringsTheOldFilesBack) {
  TempDir dir;
  dir.Write("a.cfg", "old a");
  dir.Write("a.dat", "old dat");
  {
    TFileTransaction files;
    std::string error;
    TOutFile* a = files.Add(dir.File("a.cfg"), error);
    TOutFile* b = files.Add(dir.File("a.dat"), error);
    TOutFile* c = files.Add(dir.File("a.inf"), error);
    ASSERT_TRUE(a && b && c) << error;
    a->Write("new a");
    b->Write("new dat");
    c->Write("new inf");
    // The third name is taken by a folder meanwhile: its rename fails.
    std::filesystem::create_directory(dir.File("a.inf"));
    std::filesystem::create_directory(dir.File("a.inf/inside"));
    const std::string failure = files.Commit();
    EXPECT_EQ(failure.rfind(dir.File("a.inf") + ": ", 0), 0u) << failure;
  }
  EXPECT_EQ(Read(dir.File("a.cfg")), "old a");
  EXPECT_EQ(Read(dir.File("a.dat")), "old dat");
  EXPECT_EQ(FileCount(dir), 2u);  // no temporary or kept copy stays behind
}

TEST(FileTransaction, FilesThatCannotBeReplacedAreRefusedAtOnce) {
  TempDir dir;
  const std::string ro = dir.Write("ro.cfg", "kept");
  std::filesystem::permissions(ro, std::filesystem::perms::owner_read);
  std::filesystem::create_directory(dir.File("folder.cfg"));
  std::string error;
  {
    TFileTransaction files;
    EXPECT_EQ(files.Add(ro, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(files.Add(dir.File("folder.cfg"), error), nullptr);
    EXPECT_EQ(files.Add(dir.File("missing/x.cfg"), error), nullptr);
    // Dropped without a commit: the temporaries go.
    ASSERT_NE(files.Add(dir.File("new.cfg"), error), nullptr);
  }
  EXPECT_EQ(Read(ro), "kept");
  EXPECT_EQ(FileCount(dir), 1u);
}

// A writer killed half-way leaves its temporaries; the next write to the folder removes them,
// and puts back an old file that the killed writer had moved aside. Files of a writer that
// still runs, and other people's files, stay.
TEST(FileTransaction, TemporariesOfKilledWritersGoAtTheNextWrite) {
  TempDir dir;
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string d = std::to_string(dead), alive = std::to_string(::getpid());
  dir.Write("big.dat.tavlon-tmp-" + d + "-17", "half a record");
  dir.Write("gone.cfg.tavlon-old-" + d + "-3", "the old header");
  dir.Write("kept.dat.tavlon-tmp-" + alive + "-5", "being written");
  dir.Write("notes.tmp", "someone else's");
  TFileTransaction files;
  std::string error;
  TOutFile* out = files.Add(dir.File("rec.cfg"), error);
  ASSERT_TRUE(out) << error;
  out->Write("x");
  EXPECT_EQ(files.Commit(), "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("big.dat.tavlon-tmp-" + d + "-17")));
  EXPECT_EQ(Read(dir.File("gone.cfg")), "the old header");
  EXPECT_TRUE(std::filesystem::exists(dir.File("kept.dat.tavlon-tmp-" + alive + "-5")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("notes.tmp")));
}

// Two writers of the same record at once: whichever ends last, the header and the data file
// come from the same writer.
TEST(FileTransaction, ConcurrentWritersNeverMixTheirFiles) {
  TempDir dir;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::thread> writers;
    for (char who : {'a', 'b'}) {
      writers.emplace_back([&dir, who] {
        TFileTransaction files;
        std::string error;
        TOutFile* cfg = files.Add(dir.File("rec.cfg"), error);
        TOutFile* dat = files.Add(dir.File("rec.dat"), error);
        if (!cfg || !dat) return;
        cfg->Write(std::string(1, who));
        dat->Write(std::string(64 << 10, who));
        files.Commit();
      });
    }
    for (std::thread& t : writers) t.join();
    const std::string cfg = Read(dir.File("rec.cfg")), dat = Read(dir.File("rec.dat"));
    ASSERT_EQ(cfg.size(), 1u);
    ASSERT_EQ(dat.front(), cfg.front()) << "round " << round;
  }
  EXPECT_EQ(FileCount(dir), 2u);
}
