// A program installation with the colour-option hooks in place, and counters for what the
// options ask of the rest of the program: redraws, re-layouts, raw commands and waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/colour_options.h"
#include "installation.h"

namespace vm::app {

class ColourOptionsTest : public ::testing::Test {
 protected:
  ColourOptionsTest() {
    InstallColourOptionHooks(install_.app,
                             [this](std::chrono::milliseconds wait) { waits_.push_back(wait); });
    install_.app.hooks.redrawPreview = [this](App&, ui::Window&) { ++redraws_; };
    install_.app.hooks.relayout = [this](App&, ui::Window&) { ++relayouts_; };
    install_.app.hooks.reconvert = [this](App&, ui::Window&) { ++reconverts_; };
  }

  // A printer that takes raw commands and answers with `accepts`.
  void AttachPrinter(bool accepts) {
    install_.app.hooks.sendRawCommand = [this, accepts](App&,
                                                        const std::vector<std::uint8_t>& bytes) {
      sent_.push_back(bytes);
      modeWhenSent_.push_back(shared("Colour Set"));
      return accepts;
    };
  }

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
  int redraws_ = 0;
  int relayouts_ = 0;
  int reconverts_ = 0;
};

}  // namespace vm::app
