// A program installation with recorders for what the colour options ask of the rest of the
// program: picture refreshes, layouts, raw commands and waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/colour_option_commands.h"
#include "installation.h"

namespace vm::app {

class ColourOptionsTest : public ::testing::Test {
 protected:
  ColourOptionsTest() {
    install_.app.sleep = [this](std::chrono::milliseconds wait) { waits_.push_back(wait); };
  }

  // A printer that takes raw commands and answers with `accepts`.
  void AttachPrinter(bool accepts) {
    install_.app.sendPrinterCommand = [this, accepts](std::span<const std::uint8_t> bytes) {
      sent_.emplace_back(bytes.begin(), bytes.end());
      modeWhenSent_.push_back(shared("Colour Set"));
      return accepts;
    };
  }

  // How often the picture's grids were rebuilt and the layout ran.
  int refreshes() const { return install_.app.state.pictureRefreshes; }
  int layouts() const { return install_.app.state.layoutRuns; }

  void WithMain(const std::function<void(ui::HeadlessWindow&)>& drive) {
    WithMainWindow(install_, drive);
  }

  std::string posterise(std::string_view key) const { return install_.user("Posterise", key); }
  void setPosterise(std::string_view key, std::string_view value) {
    install_.setUser("Posterise", key, value);
  }
  std::string shared(std::string_view key) const { return install_.shared("ACTIVE", key); }
  void setBlackMode(bool black) { install_.setShared("ACTIVE", "Colour Set", black ? "on" : "off"); }

  Installation install_;
  std::vector<std::vector<std::uint8_t>> sent_;
  std::vector<std::string> modeWhenSent_;  // "Colour Set" at the moment of each send
  std::vector<std::chrono::milliseconds> waits_;
};

}  // namespace vm::app
