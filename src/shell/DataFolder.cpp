/*
 * Finds the user's documents folder from HOME and the XDG user-dirs file and builds the program's
 * data folder under it. DataFolder calls UserDocumentsFolder, which reads user-dirs.dirs through
 * DocumentsFromUserDirs and falls back to $HOME/Documents. When HOME is unset, DataFolder uses the
 * executable's folder instead. DataFolder's results end in "/" so callers can append file names
 * directly.
 */
#include "shell/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TextHelpers.h"

namespace fs = std::filesystem;

namespace tavlon {

namespace {

// An unset variable and an empty one both give an empty string.
std::string EnvVar(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: "$HOME/..." or an absolute path in
// double quotes, the only forms that file may hold.
std::string DocumentsFromUserDirs(const std::string& home) {
  std::string config = EnvVar("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME is used; an empty or relative value falls back to home +
  // "/.config".
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  // A missing or unreadable file yields no lines, so the result is empty.
  while (std::getline(in, line)) {
    const std::string_view t = TrimView(line);
    const std::string_view key = "XDG_DOCUMENTS_DIR=";
    // The first XDG_DOCUMENTS_DIR line decides; a malformed value returns empty without looking at
    // later lines.
    if (t.substr(0, key.size()) != key) continue;
    std::string_view value = TrimView(t.substr(key.size()));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "";
    value = value.substr(1, value.size() - 2);
    if (value == "$HOME") return home;
    // substr(5) keeps the slash: home "/home/u" and "$HOME/Docs" give "/home/u/Docs".
    if (value.substr(0, 6) == "$HOME/") return home + std::string(value.substr(5));
    // Any value that is neither under $HOME nor absolute gives empty, and the caller then uses
    // $HOME/Documents.
    if (!value.empty() && value[0] == '/') return std::string(value);
    return "";
  }
  return "";
}

}  // namespace

std::string UserDocumentsFolder() {
  const std::string home = EnvVar("HOME");
  if (home.empty()) return "";
  const std::string fromFile = DocumentsFromUserDirs(home);
  return fromFile.empty() ? home + "/Documents" : fromFile;
}

std::string DataFolder(const std::string& appTitle, bool create) {
  const std::string documents = UserDocumentsFolder();
  std::error_code ec;
  if (!documents.empty()) {
    std::string folder = documents;
    if (folder.back() != '/') folder += '/';
    folder += appTitle;
    // Creation errors land in ec and are ignored; the path is returned either way.
    if (create) fs::create_directories(folder, ec);
    return folder + "/";
  }
  // With no HOME, the executable's folder is read from the /proc/self/exe link; if the link cannot
  // be read, the current directory "./" is returned.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace tavlon
