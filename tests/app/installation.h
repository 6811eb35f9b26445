// A program installation in a throwaway folder for the application tests: user and shared data
// folders, a program folder, the headless backend and a spooler with queues the test names.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/main_window.h"
#include "platform/headless_ui.h"
#include "platform/spooler.h"
#include "settings/settings_keys.h"
#include "support/fake_spooler.h"
#include "support/test_support.h"

namespace vm::app {

struct Installation {
  test::TempDir root;
  ui::HeadlessUi ui;
  test::FakeSpooler spooler;
  App app{ui};

  Installation() {
    test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
    app.settings = {root.file("user"), root.file("shared"), &ui};
    app.programFolder = root.file("program");
    app.instanceName = "vellumark-test-" + root.path();
    app.spooler = &spooler;
    app.usbDevicesFolder = root.file("usb");  // no printer attached unless a test plugs one in
    text::InstallDefaultTexts(app.texts);
  }
  std::string user(std::string_view section, std::string_view key) const {
    return settings::ReadUserSetting(app.settings, section, key);
  }
  std::string shared(std::string_view section, std::string_view key) const {
    return settings::ReadSharedSetting(app.settings, section, key);
  }
  void setUser(std::string_view section, std::string_view key, std::string_view value) {
    settings::WriteUserSetting(app.settings, section, key, value);
  }
  void setShared(std::string_view section, std::string_view key, std::string_view value) {
    settings::WriteSharedSetting(app.settings, section, key, value);
  }

  // The four stored margins, top, left, right and bottom, as their text in hundredths of a point.
  static constexpr std::string_view kMarginKeys[] = {
      settings::key::kTopMargin, settings::key::kLeftMargin, settings::key::kRightMargin,
      settings::key::kBottomMargin};
  std::vector<std::string> storedMargins() const {
    std::vector<std::string> out;
    for (std::string_view key : kMarginKeys) out.push_back(user(settings::section::kActive, key));
    return out;
  }
  void storeMargins(const std::vector<std::string>& values) {
    for (size_t i = 0; i < 4; ++i) setUser(settings::section::kActive, kMarginKeys[i], values[i]);
  }
};

// Runs the main window once with `drive` as the user, then closes it.
inline void WithMainWindow(Installation& install,
                           const std::function<void(ui::HeadlessWindow&)>& drive) {
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    drive(main);
    if (main.isOpen()) main.closeBox();
  });
  RunMainWindow(install.app);
  EXPECT_EQ(install.ui.pendingDrivers(), 0u);
}

}  // namespace vm::app
