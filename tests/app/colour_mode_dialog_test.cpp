// The colour-mode dialog: the mode it stores, the main window it switches and the printer-mode
// command it sends for a white toner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "colour/colour_mode_dialog.h"
#include "colour_options_fixture.h"
#include "printer/printer_mode_command.h"

namespace vm::app {
namespace {

using namespace colour::colour_mode_dialog;
using ui::HeadlessWindow;

// Main-window controls that the tests expect to be enabled only in white mode; every one of them
// is checked together.
const std::vector<int> kWhiteControls = {id::kDisplayWhite, id::kThresholdOn, id::kPrintWhite,
                                         id::kPrintCmy, id::kWhiteDensitySlider,
                                         id::kAddWhiteSlider};

TEST_F(ColourOptionsTest, BlackStoresTheModeSwitchesTheWindowAndSendsNothing) {
  AttachPrinter(true);
  install_.setShared("ACTIVE", "Rich_Black", "1");
  WithMain([&](HeadlessWindow& main) {
    // Display White is ticked beforehand, so the test can see that choosing black clears it.
    main.setChecked(id::kDisplayWhite, true);
    bool whiteMarked = false, blackPlain = false, richBlackTicked = false;
    install_.ui.expectWindow([&](HeadlessWindow& dialog) {
      // The option underlined before any click is the mode the dialog takes as current.
      whiteMarked = dialog.font(kWhite).underline;
      blackPlain = !dialog.font(kBlack).underline;
      richBlackTicked = dialog.checked(kRichBlack);
      // Rich black is unticked before black is chosen, and the stored value follows the tick: "0".
      dialog.click(kRichBlack);
      // Choosing a mode closes the dialog at once.
      dialog.click(kBlack);
      EXPECT_FALSE(dialog.isOpen());
    });
    ASSERT_TRUE(main.chooseMenu(id::kMenuColourMode));
    EXPECT_TRUE(whiteMarked);
    EXPECT_TRUE(blackPlain);
    EXPECT_TRUE(richBlackTicked);

    // Black stores Colour Set on and Print Set off; white, in the next test, stores the reverse.
    EXPECT_EQ(shared("Colour Set"), "on");
    EXPECT_EQ(shared("Print Set"), "off");
    EXPECT_EQ(shared("Rich_Black"), "0");
    // Nothing is sent and nothing waited for in black mode, even with a printer attached.
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(waits_.empty());
    EXPECT_FALSE(main.checked(id::kDisplayWhite));
    for (int control : kWhiteControls) EXPECT_FALSE(main.enabled(control)) << control;
    EXPECT_EQ(main.text(id::kModeLabel), "Black Mode");
  });
  // Two windows were recorded, the dialog first.
  ASSERT_EQ(install_.ui.windows().size(), 2u);
  EXPECT_EQ(install_.ui.windows()[0].title, "Colour mode");
  EXPECT_EQ(install_.ui.windows()[0].texts.at(kNote),
            "Set to mode to match the final color cartridge in use");
}

TEST_F(ColourOptionsTest, WhiteStoresTheModeThenSendsTheCommandAndWaits) {
  AttachPrinter(true);
  setBlackMode(true);
  install_.setShared("ACTIVE", "Rich_Black", "0");
  WithMain([&](HeadlessWindow& main) {
    bool blackMarked = false, richBlackTicked = true;
    install_.ui.expectWindow([&](HeadlessWindow& dialog) {
      blackMarked = dialog.font(kBlack).underline && !dialog.font(kWhite).underline;
      richBlackTicked = dialog.checked(kRichBlack);
      dialog.click(kWhite);
    });
    ASSERT_TRUE(main.chooseMenu(id::kMenuColourMode));
    EXPECT_TRUE(blackMarked);
    EXPECT_FALSE(richBlackTicked);

    EXPECT_EQ(shared("Colour Set"), "off");
    EXPECT_EQ(shared("Print Set"), "on");
    EXPECT_EQ(shared("Rich_Black"), "0");
    ASSERT_EQ(sent_.size(), 1u);
    // The sent command is compared as raw bytes against this exact string, escape sequences
    // included.
    const std::string expected = "\x1b%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=OFF\r\n\x1b%-12345X";
    EXPECT_EQ(sent_[0], std::vector<std::uint8_t>(expected.begin(), expected.end()));
    // The mode setting was already "off" when the command went out, so the mode is stored before
    // the send.
    EXPECT_EQ(modeWhenSent_, std::vector<std::string>{"off"});
    // One pause of one second follows the send.
    EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
    for (int control : kWhiteControls) EXPECT_TRUE(main.enabled(control)) << control;
    EXPECT_EQ(main.text(id::kModeLabel), "White Mode");
  });
}

TEST_F(ColourOptionsTest, WhiteIsStoredWhenTheCommandCannotBeSent) {
  enum class Printer { Refuses, QueueRefuses, NoSpooler };
  for (const Printer printer : {Printer::Refuses, Printer::QueueRefuses, Printer::NoSpooler}) {
    // Only the Refuses case attaches a printer, so only that case can record a send.
    const bool printerAttached = printer == Printer::Refuses;
    SCOPED_TRACE(static_cast<int>(printer));
    sent_.clear();
    waits_.clear();
    // Cleared for each case, so the printer hook of an earlier case does not carry over.
    install_.app.sendPrinterCommand = nullptr;
    if (printerAttached) AttachPrinter(false);
    // The test spooler's queues take no documents; without a spooler nothing is tried at all.
    install_.app.spooler = printer == Printer::NoSpooler ? nullptr : &install_.spooler;
    const std::size_t messagesBefore = install_.ui.messages().size();
    setBlackMode(true);
    install_.setShared("ACTIVE", "Print Set", "off");
    WithMain([&](HeadlessWindow& main) {
      install_.ui.expectWindow([](HeadlessWindow& dialog) { dialog.click(kWhite); });
      RunColourModeDialog(install_.app, main);
      EXPECT_EQ(shared("Colour Set"), "off");
      EXPECT_EQ(shared("Print Set"), "on");
      EXPECT_EQ(main.text(id::kModeLabel), "White Mode");
      // In every case the mode is stored and the window switched; only the sends, waits and
      // messages differ.
      EXPECT_EQ(sent_.size(), printerAttached ? 1u : 0u);
      // A wait follows whenever a spooler exists, even when the command did not go through;
      // without a spooler there is no wait.
      EXPECT_EQ(waits_.size(), printer == Printer::NoSpooler ? 0u : 1u);
      // A queue that does not take the command says so; the stand-in printer has no words.
      EXPECT_EQ(install_.ui.messages().size() - messagesBefore,
                printer == Printer::QueueRefuses ? 1u : 0u);
    });
  }
}

}  // namespace
}  // namespace vm::app
