#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace vm::platform {
namespace {

constexpr std::string_view kFolderName = "Vellumarkf";
constexpr std::string_view kSharedBase = "/var/lib";

// An unset variable reads as empty, and callers treat empty as unset: an empty folder name would
// put the files in the root folder.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      return WithoutTrailingSlashes(buffer.c_str());
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

std::string Join(const std::string& base, std::string_view name) {
  std::string folder = WithoutTrailingSlashes(base);
  if (folder != "/") folder += '/';
  folder += name;
  return folder;
}

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DataFolders GetDataFolders() {
  DataFolders folders;

  if (std::string user = Variable("VELLUMARK_USER_DIR"); !user.empty()) {
    folders.user = WithoutTrailingSlashes(user);
  } else if (std::string config = Variable("XDG_CONFIG_HOME");
             !config.empty() && config[0] == '/') {
    // Relative XDG values are to be ignored, as the base-directory rules say.
    folders.user = Join(config, kFolderName);
  } else if (std::string home = Variable("HOME"); !home.empty()) {
    folders.user = Join(Join(home, ".config"), kFolderName);
  } else {
    folders.user = Join(CurrentFolder(), kFolderName);
  }

  if (std::string shared = Variable("VELLUMARK_SHARED_DIR"); !shared.empty()) {
    folders.shared = WithoutTrailingSlashes(shared);
  } else {
    folders.shared = Join(std::string(kSharedBase), kFolderName);
  }
  return folders;
}

std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return CurrentFolder();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      break;
    }
    if (buffer.size() > (1u << 20)) return CurrentFolder();
    buffer.resize(buffer.size() * 2);
  }
  std::size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return CurrentFolder();
  if (slash == 0) return "/";
  return buffer.substr(0, slash);
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  // Create each missing level from the top down; a level made meanwhile by someone else is fine.
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string level = path.substr(0, slash);
    if (!level.empty() && level.back() != '/' && mkdir(level.c_str(), 0777) != 0 &&
        errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

std::string ProgramDataFolderFor(const std::string& executableFolder) {
  const std::string installed = executableFolder + "/../share/vellumark";
  if (IsFolder(installed)) {
    // Shown in messages and kept in settings: a plain path reads better than one with "..".
    char resolved[PATH_MAX];
    if (::realpath(installed.c_str(), resolved) != nullptr) return resolved;
    return installed;
  }
  return executableFolder;
}

std::string ProgramDataFolder() { return ProgramDataFolderFor(ProgramFolder()); }

}  // namespace vm::platform
