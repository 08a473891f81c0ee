// Opening only regular files, by the opened descriptor's own status, without waiting on a
// FIFO; reading ranges; the holes of sparse files; names found whatever their case.
#include "support/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/TempDir.h"

using namespace tavlon;
using tavlon::test::TempDir;

TEST(RegularFile, OpensRegularFilesAndNamesEverythingElse) {
  TempDir dir;
  namespace fs = std::filesystem;
  dir.Write("file.dat", "12345");
  fs::create_symlink(dir.File("file.dat"), dir.File("link.dat"));
  fs::create_directory(dir.File("folder.dat"));
  ASSERT_EQ(mkfifo(dir.File("fifo.dat").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir.File("null.dat"));
  fs::create_symlink(dir.File("gone.dat"), dir.File("dangling.dat"));
  fs::create_symlink(dir.File("loop.dat"), dir.File("loop.dat"));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = dir.File("sock.dat");
  const bool haveSocket = sockPath.size() < sizeof addr.sun_path;
  if (haveSocket) {
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  struct Case {
    const char* name;
    TFileKind kind;
    const char* what;  // the second line of the refusal; "" for no refusal
  };
  const Case cases[] = {
      {"file.dat", TFileKind::Regular, ""},
      {"link.dat", TFileKind::Regular, ""},
      {"absent.dat", TFileKind::Missing, ""},
      {"dangling.dat", TFileKind::Missing, ""},
      {"folder.dat", TFileKind::Directory, "It is a directory."},
      {"fifo.dat", TFileKind::Fifo, "It is a FIFO (named pipe)."},
      {"null.dat", TFileKind::CharDevice, "It is a character device."},
      {"loop.dat", TFileKind::LinkLoop, "It is a loop of symbolic links."},
      {"sock.dat", TFileKind::Socket, "It is a socket."},
  };
  // A FIFO opened for reading the usual way waits for a writer: the watchdog ends the test
  // binary if that ever comes back.
  alarm(60);
  for (const Case& c : cases) {
    if (c.kind == TFileKind::Socket && !haveSocket) continue;
    SCOPED_TRACE(c.name);
    TRegularFile f;
    const bool regular = c.kind == TFileKind::Regular;
    EXPECT_EQ(f.Open(dir.File(c.name)), regular);
    EXPECT_EQ(f.Kind(), c.kind);
    EXPECT_EQ(f.IsOpen(), regular);
    EXPECT_EQ(f.NotRegular(), *c.what != '\0');
    if (*c.what) {
      EXPECT_EQ(f.Refusal(), dir.File(c.name) + " is not a regular file.\n" + c.what);
    }
    if (regular) {
      EXPECT_EQ(f.Size(), 5u);
    }
  }
  alarm(0);
  ::close(sock);
}

TEST(RegularFile, ReadsRangesUpToTheEnd) {
  TempDir dir;
  TRegularFile f;
  ASSERT_TRUE(f.Open(dir.Write("r.dat", "0123456789")));
  struct Case {
    uint64_t offset, bytes;
    const char* text;
  };
  for (const Case& c : {Case{0, 10, "0123456789"}, Case{3, 4, "3456"}, Case{8, 100, "89"},
                        Case{10, 5, ""}, Case{50, 5, ""}, Case{0, 0, ""}}) {
    std::string out = "stale";
    ASSERT_TRUE(f.ReadAt(c.offset, c.bytes, out)) << c.offset;
    EXPECT_EQ(out, c.text) << c.offset;
  }
  // A file that grew after it was opened is read on up to what was asked.
  { std::ofstream(dir.File("r.dat"), std::ios::binary | std::ios::app) << "abc"; }
  std::string out;
  ASSERT_TRUE(f.ReadAt(0, 12, out));
  EXPECT_EQ(out, "0123456789ab");
  TRegularFile closed;
  EXPECT_FALSE(closed.ReadAt(0, 1, out));
}

TEST(RegularFile, NextDataPassesOverHoles) {
  TempDir dir;
  const std::string path = dir.File("sparse.dat");
  { std::ofstream(path, std::ios::binary) << "head"; }
  const off_t tail = off_t{1} << 30;
  ASSERT_EQ(truncate(path.c_str(), tail), 0);
  { std::ofstream(path, std::ios::binary | std::ios::app) << "tail"; }
  TRegularFile f;
  ASSERT_TRUE(f.Open(path));
  EXPECT_EQ(f.NextData(0), 0u);
  EXPECT_EQ(f.NextData(2), 2u);
  // In the hole: the next data, or (where the system cannot tell) the offset itself; never
  // beyond data and never before the offset.
  const uint64_t inHole = f.NextData(uint64_t{1} << 20);
  EXPECT_TRUE(inHole == (uint64_t{1} << 20) || inHole == static_cast<uint64_t>(tail)) << inHole;
  EXPECT_EQ(f.NextData(f.Size()), f.Size());
  std::string out;
  ASSERT_TRUE(f.ReadAt(static_cast<uint64_t>(tail), 4, out));
  EXPECT_EQ(out, "tail");
}

TEST(RegularFile, FindsNamesWhateverTheirCase) {
  TempDir dir;
  dir.Write("REC.DAT", "x");
  ASSERT_EQ(mkfifo(dir.File("pipe.INF").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.File("loop.hdr"), dir.File("loop.hdr"));
  EXPECT_EQ(FindNameIgnoringCase(dir.File("rec.dat")), dir.File("REC.DAT"));
  EXPECT_EQ(FindNameIgnoringCase(dir.File("REC.DAT")), dir.File("REC.DAT"));
  // What is not a regular file is found too, so that it can be named.
  EXPECT_EQ(FindNameIgnoringCase(dir.File("pipe.inf")), dir.File("pipe.INF"));
  EXPECT_EQ(FindNameIgnoringCase(dir.File("loop.hdr")), dir.File("loop.hdr"));
  EXPECT_EQ(FindNameIgnoringCase(dir.File("none.dat")), "");
  // A regular file in another case wins over something else under the exact name.
  dir.Write("both.inf", "x");
  std::filesystem::create_directory(dir.File("both.INF"));
  EXPECT_EQ(FindNameIgnoringCase(dir.File("both.INF")), dir.File("both.inf"));
  EXPECT_EQ(FindNameIgnoringCase(dir.File("missing-folder/rec.dat")), "");
  EXPECT_EQ(FindNameIgnoringCase(""), "");
}
