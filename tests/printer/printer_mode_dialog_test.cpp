// The printer-mode dialog on its own inputs: which button it shows underlined, what each button
// stores and sends (and in which order), the wait for the printer, and the notice per printer.
#include "printer/printer_mode_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_ui.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace vm::printer {
namespace {

using namespace printer_mode_dialog;
using std::chrono::milliseconds;
using ui::HeadlessWindow;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

const std::string kOffCommand = "\x1b%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=OFF\r\n\x1b%-12345X";
const std::string kOnCommand = "\x1b%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=ON\r\n\x1b%-12345X";

// What the dialog looked like, and what was stored, at the moment a command went out.
struct Sent {
  std::vector<std::uint8_t> bytes;
  std::string printSet;
  bool offUnderlined = false, onUnderlined = false;
};

class PrinterModeDialogTest : public ::testing::Test {
 protected:
  PrinterModeDialogTest() {
    test::MakeFolder(root_.file("user"));
    test::MakeFolder(root_.file("shared"));
    text::InstallDefaultTexts(texts_);
    inputs_.sleep = [this](milliseconds wait) { waits_.push_back(wait); };
    AttachPrinter(true);
  }
  // Every window a test scripted was opened.
  void TearDown() override { EXPECT_EQ(ui_.pendingDrivers(), 0u); }

  // A printer that takes raw commands and answers with `accepts`.
  void AttachPrinter(bool accepts) {
    inputs_.send = [this, accepts](std::span<const std::uint8_t> bytes) {
      const HeadlessWindow& dialog = *ui_.openWindows().back();
      sent_.push_back({{bytes.begin(), bytes.end()},
                       printSet(),
                       dialog.font(kDriverOff).underline,
                       dialog.font(kDriverOn).underline});
      return accepts;
    };
  }

  std::optional<DriverSetting> Run() { return RunPrinterModeDialog(ui_, texts_, files_, inputs_); }
  // Runs the dialog with `act` as the user.
  std::optional<DriverSetting> Run(const std::function<void(HeadlessWindow&)>& act) {
    ui_.expectWindow(act);
    return Run();
  }

  std::string printSet() const {
    return settings::ReadSharedSetting(files_, "ACTIVE", "Print Set");
  }
  void setPrintSet(std::string_view value) {
    settings::WriteSharedSetting(files_, "ACTIVE", "Print Set", value);
  }

  test::TempDir root_;
  settings::SettingsFiles files_{root_.file("user"), root_.file("shared"), nullptr};
  text::UiTextTable texts_;
  ui::HeadlessUi ui_;
  PrinterModeDialogInputs inputs_;
  std::vector<Sent> sent_;
  std::vector<milliseconds> waits_;
};

TEST_F(PrinterModeDialogTest, OpensWithTheStoredChoiceUnderlined) {
  struct Case {
    const char* stored;  // nullptr: the key is missing
    bool offUnderlined;
  };
  // The key is missing until the first case with a value writes it.
  const Case cases[] = {{nullptr, false}, {"on", true}, {"off", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored == nullptr ? "missing" : c.stored);
    if (c.stored != nullptr) setPrintSet(c.stored);
    bool offUnderlined = !c.offUnderlined, onUnderlined = c.offUnderlined;
    Run([&](HeadlessWindow& dialog) {
      offUnderlined = dialog.font(kDriverOff).underline;
      onUnderlined = dialog.font(kDriverOn).underline;
      dialog.click(kExit);
    });
    EXPECT_EQ(offUnderlined, c.offUnderlined);
    EXPECT_EQ(onUnderlined, !c.offUnderlined);
  }
  const ui::RecordedWindow& shown = ui_.windows().back();
  EXPECT_EQ(shown.title, "Printer Mode");
  EXPECT_EQ(shown.texts.at(kDriverOff), "Driver Off");
  EXPECT_EQ(shown.texts.at(kDriverOn), "Driver On");
  EXPECT_EQ(shown.texts.at(kExit), "Exit");
  EXPECT_EQ(shown.texts.at(kNotice), text::UiText(texts_, 136));
}

// Each driver button, clicked or chosen with Enter while it has the focus: the setting is stored
// and the button underlined before the command goes out, then the printer gets its settling time.
TEST_F(PrinterModeDialogTest, ADriverButtonStoresTheChoiceThenSendsItsCommandAndWaits) {
  struct Case {
    const char* name;
    int button;
    bool keyboard;
    DriverSetting setting;
    const char* printSet;
    const std::string& command;
  };
  const Case cases[] = {
      {"Driver Off clicked", kDriverOff, false, DriverSetting::Off, "on", kOffCommand},
      {"Driver Off by Enter", kDriverOff, true, DriverSetting::Off, "on", kOffCommand},
      {"Driver On clicked", kDriverOn, false, DriverSetting::On, "off", kOnCommand},
      {"Driver On by Enter", kDriverOn, true, DriverSetting::On, "off", kOnCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent_.clear();
    waits_.clear();
    // Stored the other way, so the store and the underline are seen to change.
    setPrintSet(c.setting == DriverSetting::Off ? "off" : "on");
    bool closed = false;
    const std::optional<DriverSetting> chosen = Run([&](HeadlessWindow& dialog) {
      if (c.keyboard) {
        dialog.setFocus(c.button);
        dialog.pressEnter();
      } else {
        dialog.click(c.button);
      }
      closed = !dialog.isOpen();
    });
    EXPECT_EQ(chosen, c.setting);
    EXPECT_TRUE(closed);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].bytes, Bytes(c.command));
    EXPECT_EQ(sent_[0].printSet, c.printSet);
    EXPECT_EQ(sent_[0].offUnderlined, c.setting == DriverSetting::Off);
    EXPECT_EQ(sent_[0].onUnderlined, c.setting == DriverSetting::On);
    EXPECT_EQ(waits_, std::vector<milliseconds>{milliseconds(1000)});
    EXPECT_EQ(printSet(), c.printSet);
  }
}

// The closing byte 4 is the raw path's to add: the command itself ends with the PJL escape.
TEST_F(PrinterModeDialogTest, TheCommandsEndWithTheEscapeAndLeaveTheClosingByteToTheDelivery) {
  Run([](HeadlessWindow& dialog) { dialog.click(kDriverOff); });
  Run([](HeadlessWindow& dialog) { dialog.click(kDriverOn); });
  ASSERT_EQ(sent_.size(), 2u);
  const std::vector<std::uint8_t> escape = Bytes("\x1b%-12345X");
  for (const Sent& sent : sent_) {
    ASSERT_GE(sent.bytes.size(), escape.size());
    EXPECT_TRUE(std::equal(escape.rbegin(), escape.rend(), sent.bytes.rbegin()));
  }
  EXPECT_EQ(sent_[0].bytes.size(), 54u);
  EXPECT_EQ(sent_[1].bytes.size(), 53u);
}

TEST_F(PrinterModeDialogTest, DriverOffOnTwoOpeningsSendsEachTime) {
  bool underlinedAtSecondOpening = false;
  Run([](HeadlessWindow& dialog) { dialog.click(kDriverOff); });
  Run([&](HeadlessWindow& dialog) {
    underlinedAtSecondOpening = dialog.font(kDriverOff).underline;
    dialog.click(kDriverOff);
  });
  EXPECT_TRUE(underlinedAtSecondOpening);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].bytes, sent_[1].bytes);
  EXPECT_EQ(waits_.size(), 2u);
  EXPECT_EQ(printSet(), "on");
}

TEST_F(PrinterModeDialogTest, ExitAndTheCloseBoxSendAndStoreNothing) {
  struct Case {
    const char* name;
    std::function<void(HeadlessWindow&)> act;
  };
  const Case cases[] = {
      {"Exit clicked", [](HeadlessWindow& dialog) { dialog.click(kExit); }},
      {"Exit by Enter",
       [](HeadlessWindow& dialog) {
         dialog.setFocus(kExit);
         dialog.pressEnter();
       }},
      {"close box", [](HeadlessWindow& dialog) { dialog.closeBox(); }},
  };
  setPrintSet("off");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    EXPECT_EQ(Run([&](HeadlessWindow& dialog) {
                c.act(dialog);
                closed = !dialog.isOpen();
              }),
              std::nullopt);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(waits_.empty());
    EXPECT_EQ(printSet(), "off");
  }
}

// The setting follows the user's last choice whether or not the printer could be reached.
TEST_F(PrinterModeDialogTest, TheChoiceIsStoredWhenTheCommandDoesNotGetThrough) {
  struct Case {
    const char* name;
    bool delivery;  // false: nothing to send with
    size_t sends, waits;
  };
  const Case cases[] = {{"printer refuses", true, 1, 1}, {"no delivery", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent_.clear();
    waits_.clear();
    setPrintSet("off");
    AttachPrinter(false);
    if (!c.delivery) inputs_.send = nullptr;
    EXPECT_EQ(Run([](HeadlessWindow& dialog) { dialog.click(kDriverOff); }), DriverSetting::Off);
    EXPECT_EQ(printSet(), "on");
    EXPECT_EQ(sent_.size(), c.sends);
    EXPECT_EQ(waits_.size(), c.waits);
  }
}

TEST_F(PrinterModeDialogTest, TheNoticeNamesTheKx4ForItsPrinterKind) {
  const std::string& builtIn = text::UiText(texts_, 136);
  ASSERT_NE(builtIn.find("V711IR"), std::string::npos);
  for (int kind : {0, 1, 3, 5}) EXPECT_EQ(PrinterModeNotice(texts_, kind), builtIn) << kind;

  std::string shown;
  inputs_.printerKind = 4;
  Run([&](HeadlessWindow& dialog) {
    shown = dialog.text(kNotice);
    dialog.click(kExit);
  });
  EXPECT_EQ(shown.find("V711IR"), std::string::npos) << shown;
  EXPECT_NE(shown.find("standard Z-Print KX4 driver"), std::string::npos) << shown;

  // Every occurrence, including one that runs into the next and one at the very end.
  texts_.slots[136] = "V711IRV711IR, not the V711IR";
  EXPECT_EQ(PrinterModeNotice(texts_, 4), "Z-Print KX4Z-Print KX4, not the Z-Print KX4");
}

TEST_F(PrinterModeDialogTest, TheFocusComesBackAfterTheUserTurnedToAnotherWindow) {
  int focusAfter = 0;
  Run([&](HeadlessWindow& dialog) {
    dialog.setFocus(kDriverOn);
    dialog.deactivate();
    dialog.activate();
    focusAfter = dialog.focus();
    dialog.click(kExit);
  });
  EXPECT_EQ(focusAfter, kDriverOn);
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
}  // namespace vm::printer
