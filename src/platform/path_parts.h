// The parts of a path the dialogs show and start from.
#pragma once

#include <string>
#include <string_view>

namespace vm::platform {

// "/pics/a.png" -> "a.png"; a bare name is its own file name.
inline std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "/pics/a.png" -> "/pics", "/a.png" -> "/"; a bare name has no folder.
inline std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The folder a name relative to `path` is found in: FolderOf, and "." for a bare name.
inline std::string FolderOrCurrent(std::string_view path) {
  std::string folder = FolderOf(path);
  return folder.empty() ? "." : folder;
}

}  // namespace vm::platform
