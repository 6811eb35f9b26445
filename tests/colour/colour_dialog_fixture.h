// The colour-option dialogs on their own: settings files in a throwaway folder, the built-in
// texts, the headless backend, and recorders for what a dialog asks of its caller (printer
// commands, waits, redraws and the "Display White" switch).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colour/colour_mode_dialog.h"
#include "colour/posterise_dialog.h"
#include "platform/headless_ui.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace vm::colour {

class ColourDialogTest : public ::testing::Test {
 protected:
  ColourDialogTest() {
    test::MakeFolder(root_.file("user"));
    test::MakeFolder(root_.file("shared"));
    text::InstallDefaultTexts(texts_);
    printer_.whiteModeCommand = {0x1b, 'W'};
    printer_.sleep = [this](std::chrono::milliseconds wait) { waits_.push_back(wait); };
    actions_.redraw = [this] { ++redraws_; };
    actions_.offerDisplayWhite = [this](bool offered) { displayWhiteOffers_.push_back(offered); };
  }
  // Every window a test scripted was opened.
  void TearDown() override { EXPECT_EQ(ui_.pendingDrivers(), 0u); }

  // A printer that takes raw commands and answers with `accepts`.
  void AttachPrinter(bool accepts) {
    printer_.send = [this, accepts](std::span<const std::uint8_t> bytes) {
      sent_.emplace_back(bytes.begin(), bytes.end());
      modeWhenSent_.push_back(shared("Colour Set"));
      return accepts;
    };
  }

  std::optional<ColourMode> RunColourMode() {
    return RunColourModeDialog(ui_, texts_, files_, printer_);
  }
  bool RunPosterise() { return RunPosteriseDialog(ui_, texts_, files_, actions_); }

  std::string posterise(std::string_view key) const {
    return settings::ReadUserSetting(files_, "Posterise", key);
  }
  void setPosterise(std::string_view key, std::string_view value) {
    settings::WriteUserSetting(files_, "Posterise", key, value);
  }
  std::string shared(std::string_view key) const {
    return settings::ReadSharedSetting(files_, "ACTIVE", key);
  }
  void setShared(std::string_view key, std::string_view value) {
    settings::WriteSharedSetting(files_, "ACTIVE", key, value);
  }
  void setBlackMode(bool black) { setShared("Colour Set", black ? "on" : "off"); }

  test::TempDir root_;
  settings::SettingsFiles files_{root_.file("user"), root_.file("shared"), nullptr};
  text::UiTextTable texts_;
  ui::HeadlessUi ui_;
  PrinterModeSwitch printer_;
  PosteriseDialogActions actions_;

  std::vector<std::vector<std::uint8_t>> sent_;
  std::vector<std::string> modeWhenSent_;  // "Colour Set" at the moment of each send
  std::vector<std::chrono::milliseconds> waits_;
  int redraws_ = 0;
  std::vector<bool> displayWhiteOffers_;
};

}  // namespace vm::colour
