// Where the program keeps its settings file: the folder named after the application in the
// user's documents folder. This platform has no documents folder shared by all users, so the
// user's own stands in for it.
#pragma once

#include <string>

namespace tavlon {

// The user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs.dirs file in the
// configuration folder ($XDG_CONFIG_HOME, else $HOME/.config) when it names one, else
// $HOME/Documents; empty when HOME is not set.
std::string UserDocumentsFolder();

// The data folder with a trailing "/": the documents folder, "/" and appTitle, created when
// missing (a failure shows at the first write of the settings file). Without a documents
// folder, the folder of the program's executable.
// With create false the folder is only named, not made: for programs that only read.
std::string DataFolder(const std::string& appTitle, bool create = true);

}  // namespace tavlon
