#include "cli/settings_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>

#include "platform/file_replace.h"
#include "settings/recent_files.h"
#include "settings/settings_files.h"

namespace vm::cli {

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Copies one stored file of at most `maxBytes` into the private folder; empty on success, else
// the reason.
std::string CopyStoredFile(const std::string& from, const std::string& to, std::uint64_t maxBytes) {
  // The open does not block, so a pipe under a settings file's name cannot hang the run.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (in < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};  // missing: missing in the copy too
    return "cannot read the settings file " + Quoted(from) + ": " + std::strerror(errno);
  }
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    ::close(in);
    return {};  // the window cannot read settings from it either
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  int error = out < 0 ? errno : platform::CopyContents(in, out);
  ::close(in);
  if (out >= 0 && ::close(out) != 0 && error == 0) error = errno;
  if (error == 0) return {};
  return "cannot copy the settings file " + Quoted(from) + " to " + Quoted(to) + ": " +
         std::strerror(error);
}

}  // namespace

SettingsCopy::SettingsCopy(const std::string& userFolder, const std::string& sharedFolder)
    : folder_("vellumark-print") {
  if (folder_.error() != 0) {
    error_ = std::string("cannot make a private folder for the settings: ") +
             std::strerror(folder_.error());
    return;
  }
  for (const std::string& folder : {this->userFolder(), this->sharedFolder()}) {
    if (::mkdir(folder.c_str(), 0700) != 0) {
      error_ = "cannot make the folder " + Quoted(folder) + ": " + std::strerror(errno);
      return;
    }
  }
  const settings::SettingsFiles stored{userFolder, sharedFolder, nullptr};
  const settings::SettingsFiles copy{this->userFolder(), this->sharedFolder(), nullptr};
  // The recent-files list is read from its start whatever its length, so it is copied whole.
  constexpr std::uint64_t kAnySize = std::numeric_limits<std::uint64_t>::max();
  const std::tuple<std::string, std::string, std::uint64_t> files[] = {
      {settings::UserSettingsFile(stored), settings::UserSettingsFile(copy), profile::kMaxFileBytes},
      {settings::RecentFilesPath(stored), settings::RecentFilesPath(copy), kAnySize},
      {settings::SharedSettingsFile(stored), settings::SharedSettingsFile(copy),
       profile::kMaxFileBytes},
  };
  for (const auto& [from, to, maxBytes] : files) {
    error_ = CopyStoredFile(from, to, maxBytes);
    if (!error_.empty()) return;
  }
}

}  // namespace vm::cli
