// Where the program and its data live.
#pragma once

#include <string>

namespace vm::platform {

struct DataFolders {
  std::string user;    // per-user data: $VELLUMARK_USER_DIR, else $XDG_CONFIG_HOME/Vellumarkf
  std::string shared;  // all-users data: $VELLUMARK_SHARED_DIR, else /var/lib/Vellumarkf
};

// Both folders are always given; when neither the variable nor a home is known, the current
// folder stands in for the base folder.
DataFolders GetDataFolders();

// The folder of the running executable, without a trailing slash.
std::string ProgramFolder();

// Where the program's own data lives (default colour profiles, language files, artwork, the user
// manual): ../share/vellumark from the executable's folder once installed, else the executable's
// folder itself, as in the build tree.
std::string ProgramDataFolder();
// The same for an executable in `executableFolder`.
std::string ProgramDataFolderFor(const std::string& executableFolder);

// Whether the path names a folder, or a link to one.
bool IsFolder(const std::string& path);

// Creates the folder and its missing parents; an existing folder is not an error.
bool MakeFolders(const std::string& path);

}  // namespace vm::platform
