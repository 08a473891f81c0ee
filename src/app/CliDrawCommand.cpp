#include "app/CliDrawCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace tavlon::cli {

namespace {

// The folder of the running program, found from the kernel, not from argv[0] or PATH.
std::string OwnFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int RunDrawCommand(int argc, char** argv, std::ostream& err) {
  const std::string folder = OwnFolder();
  // Beside this program in a build tree; in libexec once installed.
  const std::string candidates[] = {folder + "/tavlon-draw",
                                    folder + "/../libexec/tavlon/tavlon-draw"};
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  int error = ENOENT;
  for (const std::string& path : candidates) {
    if (folder.empty() || ::access(path.c_str(), X_OK) != 0) continue;
    args[0] = const_cast<char*>(path.c_str());
    ::execv(path.c_str(), args.data());
    error = errno;
  }
  err << "tavlon-cli: cannot start tavlon-draw: " << std::strerror(error) << '\n';
  return 1;
}

}  // namespace tavlon::cli
