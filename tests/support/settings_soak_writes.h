// The settings writes the soak test's writer repeats, as the program makes them: the per-user
// defaults and shut-down keys, a shared key and the recent-files list, each through the program's
// own writer. Rounds alternate between two values per key, so every state a file passes through
// is known and a file killed half-way can be told from a whole one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/recent_files.h"
#include "settings/settings_files.h"
#include "settings/settings_keys.h"

namespace vm::test {

// One write after another, in the order the writer makes them; `odd` picks the round's values.
inline std::vector<std::function<void()>> SoakWrites(const settings::SettingsFiles& files,
                                                     bool odd) {
  std::vector<std::function<void()>> writes;
  auto user = [&](const settings::SettingValue& setting) {
    std::string value(setting.value);
    if (odd) value += "7";
    writes.push_back([&files, setting, value] {
      settings::WriteUserSetting(files, setting.section, setting.key, value);
    });
  };
  for (const settings::SettingValue& setting : settings::kDefaultSettings) user(setting);
  for (const settings::SettingValue& setting : settings::kExitSettings) user(setting);
  writes.push_back([&files, odd] {
    settings::WriteSharedSetting(files, settings::section::kActive, settings::key::kRichBlack,
                                 odd ? "0" : "1");
  });
  writes.push_back([&files, odd] {
    settings::AddRecentFile(files, odd ? "/pictures/odd.png" : "/pictures/even.png");
  });
  return writes;
}

}  // namespace vm::test
