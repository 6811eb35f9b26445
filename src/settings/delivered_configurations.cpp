#include "settings/delivered_configurations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "settings/saved_configuration.h"

namespace vm::settings {
namespace {

bool HasConfigurationEnding(std::string_view name) {
  const std::size_t ending = kConfigurationExtension.size() + 1;
  if (name.size() <= ending || name[name.size() - ending] != '.') return false;
  return platform::SameNoCase(name.substr(name.size() - kConfigurationExtension.size()),
                              kConfigurationExtension);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file appears under its name only once it is complete: it is written unnamed and then
// linked in, which fails rather than replaces when the name exists meanwhile.
bool CreateWhole(const std::string& folder, const std::string& path, const std::string& bytes) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, platform::NewFileMode());
  if (fd >= 0) {
    if (!platform::WriteAll(fd, bytes) || ::fsync(fd) != 0) {
      ::close(fd);
      return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const bool linked =
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    const int linkError = errno;
    ::close(fd);
    if (linked) return true;
    if (linkError == EEXIST) return false;
    // Without /proc the unnamed file cannot be linked in: write the name directly below.
  }
  // A file system without unnamed files: create the name exclusively and take it away again
  // when the write fails.
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         platform::NewFileMode());
  if (out < 0) return false;
  bool done = platform::WriteAll(out, bytes) && ::fsync(out) == 0;
  if (::close(out) != 0) done = false;
  if (!done) ::unlink(path.c_str());
  return done;
}

}  // namespace

std::vector<std::string> ListDeliveredConfigurations(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (HasConfigurationEnding(name) && IsRegularFile(folder + "/" + name)) names.push_back(name);
  }
  ::closedir(dir);
  // Name order, so which ones are offered does not hang on the order the folder lists them in.
  std::sort(names.begin(), names.end());
  if (names.size() > kMaxDeliveredConfigurations) names.resize(kMaxDeliveredConfigurations);
  return names;
}

std::vector<std::string> CopyDeliveredConfigurations(const std::string& sourceFolder,
                                                     const std::string& targetFolder) {
  std::vector<std::string> copied;
  struct stat target {};
  if (::stat(targetFolder.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return copied;
  for (const std::string& name : ListDeliveredConfigurations(sourceFolder)) {
    const std::string to = targetFolder + "/" + name;
    struct stat present {};
    if (::lstat(to.c_str(), &present) == 0 || errno != ENOENT) continue;
    // Bounded as the loader reads it: a larger file would not load whole from the copy either.
    const platform::FileHead from =
        platform::ReadBoundedFile(sourceFolder + "/" + name, kMaxConfigurationBytes);
    if (!from.ok) continue;
    if (CreateWhole(targetFolder, to, from.bytes)) copied.push_back(name);
  }
  return copied;
}

}  // namespace vm::settings
