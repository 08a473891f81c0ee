#include "app/HugePages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tavlon::app {

namespace {

// The address sanitizer brings its own allocator, which knows no such tunable.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
constexpr bool kAllocatorKnows = true;
#else
constexpr bool kAllocatorKnows = false;
#endif

constexpr const char* kTunable = "glibc.malloc.hugetlb";
// Set in the started program, so that it never starts itself again.
constexpr const char* kStarted = "TAVLON_HUGE_PAGES";

// "always" or "madvise" offer them to a program that asks; "never" does not.
bool SystemOffersHugePages() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[always]") != std::string::npos ||
         modes.find("[madvise]") != std::string::npos;
}

// Large enough for huge pages to pay for a second start (about 15 ms here).
constexpr off_t kLarge = off_t{8} << 20;

bool Large(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size >= kLarge);
}

// A folder, a large file, or a configuration whose data file beside it is large.
bool NamesLargeData(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (Large(name)) return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4) continue;
    const std::string stem = name.substr(0, dot + 1);
    if (Large(stem + "dat") || Large(stem + "DAT") || Large(stem + "Dat")) return true;
  }
  return false;
}

}  // namespace

void StartWithHugePages(int argc, char** argv) {
  if (kSanitized || !kAllocatorKnows || argv == nullptr || argv[0] == nullptr) return;
  if (!NamesLargeData(argc, argv)) return;
  if (std::getenv(kStarted) != nullptr) return;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables != nullptr && std::strstr(tunables, kTunable) != nullptr) return;
  if (!SystemOffersHugePages()) return;
  const std::string before = tunables != nullptr ? tunables : "";
  const std::string value = (before.empty() ? "" : before + ":") + kTunable + "=1";
  if (::setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  ::setenv(kStarted, "1", 1);
  ::execv("/proc/self/exe", argv);
  // No /proc, or the program cannot be run again: it goes on as it was started.
  if (tunables != nullptr)
    ::setenv("GLIBC_TUNABLES", before.c_str(), 1);
  else
    ::unsetenv("GLIBC_TUNABLES");
  ::unsetenv(kStarted);
}

}  // namespace tavlon::app
