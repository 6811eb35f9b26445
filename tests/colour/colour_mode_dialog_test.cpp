// The colour-mode dialog on its own inputs: what each button stores and returns, and that only
// white reaches the printer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "colour_dialog_fixture.h"

namespace vm::colour {
namespace {

using namespace colour_mode_dialog;
using ui::HeadlessWindow;

TEST_F(ColourDialogTest, EachButtonReturnsItsModeAndOnlyWhiteReachesThePrinter) {
  struct Case {
    const char* name;
    int button;  // 0: the close box
    std::optional<ColourMode> returned;
    std::string colourSet, printSet, richBlack;  // stored afterwards
  };
  const Case cases[] = {
      {"black", kBlack, ColourMode::Black, "on", "off", "0"},
      {"white", kWhite, ColourMode::White, "off", "on", "0"},
      {"exit", kExit, std::nullopt, "", "", "0"},
      {"close box", 0, std::nullopt, "", "", "1"},  // stores nothing, rich black included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : {"Colour Set", "Print Set"}) setShared(key, "");
    setShared("Rich_Black", "1");
    sent_.clear();
    modeWhenSent_.clear();
    waits_.clear();
    AttachPrinter(true);
    ui_.expectWindow([&](HeadlessWindow& dialog) {
      dialog.click(kRichBlack);
      if (c.button == 0) {
        dialog.closeBox();
      } else {
        dialog.click(c.button);
      }
    });
    EXPECT_EQ(RunColourMode(), c.returned);
    EXPECT_EQ(shared("Colour Set"), c.colourSet);
    EXPECT_EQ(shared("Print Set"), c.printSet);
    EXPECT_EQ(shared("Rich_Black"), c.richBlack);
    if (c.returned == ColourMode::White) {
      // The caller's command, sent once the mode is stored, then the printer's settling time.
      EXPECT_EQ(sent_, std::vector<std::vector<std::uint8_t>>{printer_.whiteModeCommand});
      EXPECT_EQ(modeWhenSent_, std::vector<std::string>{"off"});
      EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>{kPrinterModeSettleTime});
    } else {
      EXPECT_TRUE(sent_.empty());
      EXPECT_TRUE(waits_.empty());
    }
  }
}

TEST_F(ColourDialogTest, ExitStoresOnlyTheRichBlackBox) {
  struct Case {
    const char* stored;
    bool ticked;  // as the dialog opens
  };
  const Case cases[] = {{"1", true}, {"0", false}, {"", false}, {"2", false}, {" 1", true}};
  AttachPrinter(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    setShared("Rich_Black", c.stored);
    bool ticked = !c.ticked;
    ui_.expectWindow([&](HeadlessWindow& dialog) {
      ticked = dialog.checked(kRichBlack);
      dialog.click(kRichBlack);
      dialog.click(kExit);
    });
    EXPECT_EQ(RunColourMode(), std::nullopt);
    EXPECT_EQ(ticked, c.ticked);
    EXPECT_EQ(shared("Rich_Black"), c.ticked ? "0" : "1");
    EXPECT_EQ(shared("Colour Set"), "");
    EXPECT_EQ(shared("Print Set"), "");
    EXPECT_TRUE(sent_.empty());
  }
}

}  // namespace
}  // namespace vm::colour
