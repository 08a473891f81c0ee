#include "print/Plotwell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "recordwindow/MDIChild.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace tavlon {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A relative record name would name another file once the program runs in the record's
// folder.
std::string Absolute(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char buf[4096];
  if (::getcwd(buf, sizeof buf) == nullptr) return path;
  return std::string(buf) + "/" + path;
}

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::string ExecutableAt(const std::string& path) {
  if (path.empty() || path.front() != '/') return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (::access(path.c_str(), X_OK) != 0) return {};
  return path;
}

std::string FindOnPath(const std::string& name, const std::string& pathValue) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  size_t from = 0;
  while (from <= pathValue.size()) {
    size_t colon = pathValue.find(':', from);
    if (colon == std::string::npos) colon = pathValue.size();
    std::string folder = pathValue.substr(from, colon - from);
    // Only absolute folders: an empty entry or a relative one would depend on the working
    // folder of the moment.
    if (!folder.empty() && folder.front() == '/') {
      if (folder.back() != '/') folder += '/';
      const std::string found = ExecutableAt(folder + name);
      if (!found.empty()) return found;
    }
    from = colon + 1;
  }
  return {};
}

std::string StartProgramDetached(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& workingDir) {
  // Everything the children need is made before the fork: after it they only call what is
  // safe there (chdir, execv, write, _exit).
  const std::string name = program.substr(program.find_last_of('/') + 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::to_string(errno) + " - " + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    const int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return std::to_string(e) + " - " + std::strerror(e);
  }
  if (child == 0) {
    // The middle process starts the program in a session of its own and goes, so that the
    // program is nobody's child here and leaves no zombie behind.
    ::close(fds[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) {
      if (grandchild < 0) {
        const int e = errno;
        (void)!::write(fds[1], &e, sizeof e);
      }
      ::_exit(0);
    }
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != fds[1]) ::close(fd);
    int e = 0;
    if (::chdir(workingDir.c_str()) != 0)
      e = errno;
    else {
      ::execv(program.c_str(), argv.data());
      e = errno;
    }
    (void)!::write(fds[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word when execv succeeded.
  int e = 0;
  ssize_t got;
  while ((got = ::read(fds[0], &e, sizeof e)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  if (got != static_cast<ssize_t>(sizeof e) || e == 0) return {};
  std::string message = std::strerror(e);
  while (!message.empty() && message.back() == '.') message.pop_back();
  return std::to_string(e) + " - " + message;
}

TDataModule1::TDataModule1(const std::string& configured, const std::string& path) {
  const std::string setting = Trim(configured);
  FPrintModule = setting.empty() ? FindOnPath("plotwell", path) : ExecutableAt(setting);
}

TPlotwellResult TDataModule1::StartDistRecPrint(const std::string& fileName,
                                                const TProcessStarter& start) const {
  if (FPrintModule.empty())
    return {TPlotwellResult::Warning, Tr("Plotwell application is not installed.")};
  const std::string record = Absolute(fileName);
  const std::string error = start ? start(FPrintModule, {record}, FolderOf(record))
                                  : std::string("no way to start a program");
  if (error.empty()) return {};
  return {TPlotwellResult::Warning, Tr("Could not start the Plotwell application") + "\n" + error};
}

TPlotwellResult PrintRegisztratum(const TMDIChild& window, const TDataModule1& module,
                                  const TProcessStarter& start) {
  const std::string ext = AsciiUpper(ExtractFileExt(window.FajlNev()));
  if (ext != ".ZAV" && ext != ".CFG")
    return {TPlotwellResult::Error, Tr("You can print only a ZAV or Comtrade format file!")};
  return module.StartDistRecPrint(window.FajlNev(), start);
}

}  // namespace tavlon
