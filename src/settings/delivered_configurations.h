// The configurations delivered with the program: the installer puts them in the shared data
// folder, and each user gets a copy of their own before choosing one to load.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vm::settings {

// At most this many delivered files are offered.
inline constexpr std::size_t kMaxDeliveredConfigurations = 21;

// The names of the regular "*.vcfg" files in `folder` (the ending in any case), in name order,
// at most kMaxDeliveredConfigurations of them; empty when the folder cannot be read.
std::vector<std::string> ListDeliveredConfigurations(const std::string& folder);

// Copies the listed files of `sourceFolder` into `targetFolder`, each only when no file (or link)
// of its name is there yet, so the user's own changes are never overwritten. Nothing is copied
// when `targetFolder` names an ordinary file. A copy either appears whole or not at all; one that
// fails is skipped without a word. Returns the names copied.
std::vector<std::string> CopyDeliveredConfigurations(const std::string& sourceFolder,
                                                     const std::string& targetFolder);

}  // namespace vm::settings
