// Records made to hurt the reader: names that are no regular files (FIFOs, devices, folders,
// loops of links), sparse files of a terabyte, headers that claim a million channels, side
// files of a hundred thousand sections and names of ten megabytes. Each must answer at once
// with its message and within a memory bound set by the bytes the files really hold; a reader
// that blocks or loops ends the test binary through the watchdog instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/Messages.h"
#include "common/TempDir.h"
#include "records/CfgAdat2.h"
#include "records/KxInfFile.h"

using namespace tavlon;
using tavlon::test::FirstLine;
using tavlon::test::TempDir;

namespace {

// Generous: every case here takes milliseconds, the faults they guard against took from half
// a minute to forever.
constexpr double kAnswerSeconds = 10;
constexpr unsigned kWatchdogSeconds = 120;

// Runs f under the watchdog (SIGALRM's default action ends the process) and returns the
// seconds it took.
double Timed(const std::function<void()>& f) {
  alarm(kWatchdogSeconds);
  const auto start = std::chrono::steady_clock::now();
  f();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  alarm(0);
  return took.count();
}

// The address sanitizer keeps freed blocks in quarantine and pads every block, so a process'
// resident size says nothing about what the reader holds under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// How far the resident size of a child process running f rises above what it started with
// (the test's own memory is the child's from the fork on), in bytes.
uint64_t PeakGrowth(const std::function<void()>& f) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return UINT64_MAX;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    const uint64_t before = ResidentBytes();
    f();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const uint64_t peak = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    const uint64_t growth = peak > before ? peak - before : 0;
    const bool sent = write(pipeEnds[1], &growth, sizeof growth) == sizeof growth;
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  uint64_t growth = UINT64_MAX;
  if (pid > 0 && read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = UINT64_MAX;
  close(pipeEnds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return growth;
}

// The bytes the regular files of a folder really hold on disk (a hole holds none).
uint64_t BytesPresent(const std::string& folder) {
  uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      bytes += static_cast<uint64_t>(st.st_blocks) * 512;
  }
  return bytes;
}

// The most a reader may hold for what it was given: twice the bytes present and 50 MB.
uint64_t MemoryBound(const std::string& folder) {
  return 2 * BytesPresent(folder) + (50u << 20);
}

// A one-analog, one-digital header of three samples at 1000 Hz.
std::string Header(const std::string& station = "S", const std::string& analogName = "A1") {
  return station + ",D,1999\n2,1A,1D\n1," + analogName +
         ",,,V,1,0,0,-32767,32767,1,1,P\n1,D1,,,0\n50\n1\n1000,3\n"
         "15/03/2002,10:00:00.000000\n15/03/2002,10:00:00.000000\nASCII\n1\n";
}

const char kRows[] = "1,0,4,1\n2,1000,5,0\n3,2000,6,1\n";

std::string Combined(const std::string& rows = kRows) {
  return "--- file type: CFG ---\n" + Header() + "--- file type: DAT ASCII ---\n" + rows;
}

// A file of `start` and then nothing up to `size` bytes: a hole, which takes no disk.
void Sparse(const std::string& path, const std::string& start, uint64_t size) {
  std::ofstream(path, std::ios::binary) << start;
  EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

struct Outcome {
  std::string message;
  std::vector<std::string> warnings;
  int32_t samples = 0;
  std::string station, analogName;
};

Outcome Open(const std::string& path) {
  Outcome out;
  TCfgAdat2 rec(path);
  out.message = rec.CmtdFilesRead();
  out.warnings = rec.Warnings();
  out.samples = rec.MintaDb();
  out.station = rec.AllomasNev();
  out.analogName = rec.GetNev(0);
  return out;
}

struct Case {
  const char* name;
  // Makes the fixture in the folder and returns the name to open, with the folder's path for
  // "@" in the expected texts.
  std::function<std::string(const TempDir&)> make;
  std::string message;  // "" when the record opens
  std::vector<std::string> warnings;
  int32_t samples;  // when it opens
};

std::string WithDir(std::string text, const TempDir& dir) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    text.replace(at, 1, dir.path()), at += dir.path().size();
  return text;
}

std::string ValidPair(const TempDir& dir) {
  dir.Write("rec.dat", kRows);
  return dir.Write("rec.cfg", Header());
}

std::string ManyChannels(int channels, bool withLines) {
  std::string cfg =
      "S,D,1999\n" + std::to_string(channels) + "," + std::to_string(channels) + "A,0D\n";
  if (withLines) {
    cfg.reserve(static_cast<size_t>(channels) * 24 + 200);
    for (int i = 1; i <= channels; ++i) cfg += std::to_string(i) + ",A,,,V,1,0,0,-1,1,1,1,P\n";
  }
  return cfg + "50\n1\n1000,1\n15/03/2002,10:00:00\n15/03/2002,10:00:00\nASCII\n1\n";
}

const uint64_t kTerabyte = uint64_t{1} << 40;

const Case kCases[] = {
    {"FIFO as the header",
     [](const TempDir& d) {
       mkfifo(d.File("rec.cfg").c_str(), 0600);
       return d.File("rec.cfg");
     },
     "@/rec.cfg is not a regular file.\nIt is a FIFO (named pipe).",
     {},
     0},
    {"FIFO as a combined file",
     [](const TempDir& d) {
       mkfifo(d.File("rec.cff").c_str(), 0600);
       return d.File("rec.cff");
     },
     "@/rec.cff is not a regular file.\nIt is a FIFO (named pipe).",
     {"@/rec.cff is not a regular file.\nIt is a FIFO (named pipe)."},
     0},
    {"FIFO as the data file",
     [](const TempDir& d) {
       mkfifo(d.File("rec.dat").c_str(), 0600);
       return d.Write("rec.cfg", Header());
     },
     "@/rec.dat is not a regular file.\nIt is a FIFO (named pipe).",
     {},
     0},
    {"FIFO as the side file: the record opens without it",
     [](const TempDir& d) {
       mkfifo(d.File("rec.inf").c_str(), 0600);
       return ValidPair(d);
     },
     "",
     {"@/rec.inf is not a regular file.\nIt is a FIFO (named pipe)."},
     3},
    {"/dev/zero as a combined file",
     [](const TempDir& d) {
       std::filesystem::create_symlink("/dev/zero", d.File("rec.cff"));
       return d.File("rec.cff");
     },
     "@/rec.cff is not a regular file.\nIt is a character device.",
     {"@/rec.cff is not a regular file.\nIt is a character device."},
     0},
    {"/dev/null as the data file",
     [](const TempDir& d) {
       std::filesystem::create_symlink("/dev/null", d.File("rec.DAT"));
       return d.Write("rec.cfg", Header());
     },
     "@/rec.DAT is not a regular file.\nIt is a character device.",
     {},
     0},
    {"a folder as the header",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.File("rec.cfg"));
       return d.File("rec.cfg");
     },
     "@/rec.cfg is not a regular file.\nIt is a directory.",
     {},
     0},
    {"a folder as the data file",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.File("rec.dat"));
       return d.Write("rec.cfg", Header());
     },
     "@/rec.dat is not a regular file.\nIt is a directory.",
     {},
     0},
    {"a loop of links as the header",
     [](const TempDir& d) {
       std::filesystem::create_symlink(d.File("b.cfg"), d.File("rec.cfg"));
       std::filesystem::create_symlink(d.File("rec.cfg"), d.File("b.cfg"));
       return d.File("rec.cfg");
     },
     "@/rec.cfg is not a regular file.\nIt is a loop of symbolic links.",
     {},
     0},
    {"a loop of links as the data file",
     [](const TempDir& d) {
       std::filesystem::create_symlink(d.File("rec.dat"), d.File("rec.dat"));
       return d.Write("rec.cfg", Header());
     },
     "@/rec.dat is not a regular file.\nIt is a loop of symbolic links.",
     {},
     0},
    {"a terabyte of nothing after the rows of a data file",
     [](const TempDir& d) {
       Sparse(d.File("rec.dat"), "1,0,4,1\n", kTerabyte);
       return d.Write("rec.cfg", Header());
     },
     "",
     {"The data file holds 1 of 3 samples; the rest is missing."},
     1},
    {"a terabyte of nothing after the rows of a combined file",
     [](const TempDir& d) {
       Sparse(d.File("rec.cff"), Combined("1,0,4,1\n2,1000,5,0\n"), kTerabyte);
       return d.File("rec.cff");
     },
     "",
     {"The data file holds 2 of 3 samples; the rest is missing."},
     2},
    {"a terabyte of nothing where a combined file's sections should be",
     [](const TempDir& d) {
       Sparse(d.File("rec.cff"), "--- file type: CFG ---\n" + Header() + "--- file type: HDR ---\n",
              kTerabyte);
       return d.File("rec.cff");
     },
     "Count of rows is incorrect in DAT file.\n@/rec.cff: no data section",
     {},
     0},
    {"a terabyte of nothing as a combined file's configuration",
     [](const TempDir& d) {
       Sparse(d.File("rec.cff"), "--- file type: CFG ---\n", kTerabyte);
       return d.File("rec.cff");
     },
     "Wrong file type.\n@/rec.cff: the configuration section is too large",
     {},
     0},
    {"a terabyte header",
     [](const TempDir& d) {
       Sparse(d.File("rec.cfg"), Header(), kTerabyte);
       return d.File("rec.cfg");
     },
     "Wrong file type.\n@/rec.cfg is not a COMTRADE configuration file: it is too large",
     {},
     0},
    {"a million channels over a data file of a few bytes",
     [](const TempDir& d) {
       d.Write("rec.dat", "1,0,1\n");
       return d.Write("rec.cfg", ManyChannels(1000000, true));
     },
     "Count of rows is incorrect in DAT file.\n@/rec.dat: 0 of 1 samples",
     {},
     0},
    {"a million channels claimed by a header of a few lines",
     [](const TempDir& d) {
       d.Write("rec.dat", "1,0,1\n");
       return d.Write("rec.cfg", ManyChannels(1000000, false));
     },
     "Error in analog channel data (CFG).\n@/rec.cfg: the header ends after line 9",
     {},
     0},
    {"a side file of a hundred thousand sections",
     [](const TempDir& d) {
       std::string inf =
           "[KX Sample]\nFmtFileByte=12\nStation=S\nTriggerTime=15/03/2002,10:00:00.000\n";
       for (int n = 0; n < 100000; ++n) inf += "[KX ZCh" + std::to_string(n) + "]\nTyp=5\n";
       d.Write("rec.inf", inf);
       return ValidPair(d);
     },
     "",
     {},
     3},
};

class HostileInput : public ::testing::TestWithParam<Case> {};

TEST_P(HostileInput, AnswersAtOnceWithItsMessage) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string path = c.make(dir);
  Outcome out;
  const double seconds = Timed([&] {
    out = Open(path);
    if (out.message.empty()) {
      // What a window does next with a record that opened: the side file's format.
      TCfgAdat2 again(path);
      ASSERT_EQ(again.CmtdFilesRead(), "");
      again.LoadZavInf();
    }
  });
  EXPECT_LT(seconds, kAnswerSeconds);
  EXPECT_EQ(out.message, WithDir(c.message, dir));
  std::vector<std::string> warnings;
  for (const std::string& w : c.warnings) warnings.push_back(WithDir(w, dir));
  EXPECT_EQ(out.warnings, warnings);
  if (c.message.empty()) {
    EXPECT_EQ(out.samples, c.samples);
  }
  if (kMemoryMeasurable) {
    const uint64_t growth = PeakGrowth([&] {
      TCfgAdat2 rec(path);
      if (rec.CmtdFilesRead().empty()) rec.LoadZavInf();
    });
    EXPECT_LT(growth, MemoryBound(dir.path())) << BytesPresent(dir.path()) << " bytes present";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = std::to_string(info.index) + "_" + info.param.name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name.substr(0, 60);
                         });

TEST(HostileInput, TextsOfTenMegabytesAreCutWhereTheyEnter) {
  TempDir dir;
  const std::string huge(10 << 20, 'x');
  // Multi-byte characters, so that the cut must fall between characters.
  std::string wide;
  while (wide.size() < (10u << 20)) wide += "\xC3\xA9";
  dir.Write("rec.dat", kRows);
  const std::string path = dir.Write("rec.cfg", Header(huge, wide));
  Outcome out;
  EXPECT_LT(Timed([&] { out = Open(path); }), kAnswerSeconds);
  if (kMemoryMeasurable) {
    EXPECT_LT(PeakGrowth([&] { Open(path); }), MemoryBound(dir.path()));
  }
  ASSERT_EQ(out.message, "");
  EXPECT_EQ(out.station, std::string(TCfgInfo::kMaxTextBytes, 'x'));
  ASSERT_LE(out.analogName.size(), TCfgInfo::kMaxTextBytes);
  EXPECT_GE(out.analogName.size(), TCfgInfo::kMaxTextBytes - 1);
  EXPECT_EQ(out.analogName, wide.substr(0, out.analogName.size()));
  EXPECT_EQ(out.analogName.size() % 2, 0u);  // whole characters only
}

TEST(HostileInput, ASideFileOfAHundredThousandSectionsLoadsAtOnce) {
  TempDir dir;
  std::string text;
  for (int n = 0; n < 100000; ++n)
    text += "[KX ZCh" + std::to_string(n) + "]\nTyp=1\nChID=" + std::to_string(n) + "\n";
  const std::string path = dir.Write("many.inf", text);
  double seconds = Timed([&] {
    TKxInfFileW inf(path);
    // Every section looked up by name, as the format's matching test does.
    for (int n = 0; n < 100000; n += 1)
      ASSERT_EQ(inf.ReadInteger("kx zch" + std::to_string(n), "CHID", -1), n);
    for (int n = 0; n < 100000; n += 2) inf.EraseSection("KX ZCh" + std::to_string(n));
    std::vector<std::string> sections;
    inf.ReadSections(sections);
    ASSERT_EQ(sections.size(), 50000u);
    EXPECT_EQ(sections.front(), "KX ZCh1");
    EXPECT_EQ(inf.ReadInteger("KX ZCh2", "ChID", -1), -1);
    EXPECT_EQ(inf.ReadInteger("KX ZCh3", "ChID", -1), 3);
  });
  EXPECT_LT(seconds, kAnswerSeconds);
}

}  // namespace
