// The "Print Margins" dialog: what it shows in each unit, what Enter raises, what "OK" stores,
// the driver's margins of an attached printer, and the bottom margin after a media choice.
#include "app/page_dialog_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window_ids.h"
#include "installation.h"
#include "layout/margins.h"
#include "layout/margins_dialog.h"

namespace vm::app {
namespace {

using namespace layout::margins_dialog;
using ui::HeadlessWindow;

constexpr const char* kQueue = "V711IR_Front";  // a queue the configured model lists


// An A4 form at 600 pixels per inch across and 300 down: 595.2 x 841.92 points with margins of
// 12 (top), 14.4 (left), 28.8 (right) and 24 (bottom) points.
platform::PaperForm DriverA4() {
  platform::PaperForm form;
  form.pageWidthPixels = 4960;
  form.pageHeightPixels = 3508;
  form.topPixels = 50;
  form.leftPixels = 120;
  form.rightPixels = 240;
  form.bottomPixels = 100;
  form.xDpi = 600;
  form.yDpi = 300;
  return form;
}

// What the dialog shows: the four boxes (top, left, right, bottom) and the printable area.
struct Shown {
  std::array<std::string, 4> boxes;
  std::string area;
  bool operator==(const Shown&) const = default;
};

Shown ShownIn(const HeadlessWindow& dialog) {
  return {{dialog.text(kTop), dialog.text(kLeft), dialog.text(kRight), dialog.text(kBottom)},
          dialog.text(kArea)};
}

void PrintTo(const Shown& s, std::ostream* os) {
  *os << "[" << s.boxes[0] << "|" << s.boxes[1] << "|" << s.boxes[2] << "|" << s.boxes[3]
      << "] area [" << s.area << "]";
}

using Stored = std::array<std::string, 4>;  // top, left, right, bottom

class MarginsDialogTest : public ::testing::Test {
 protected:
  MarginsDialogTest() {
    spooler_.queues = {kQueue};
    install_.app.spooler = &spooler_;
    install_.app.usbDevicesFolder = usb_.path();  // nothing attached until a test plugs in
  }

  // The margins as the program has them after start: raised to their minimums, and the
  // printable area of A4 from them.
  void StartMargins() {
    const layout::Margins used = layout::ApplyMarginMinimum(install_.app.settings);
    const layout::PrintableArea area = layout::PrintableAreaOf(595, 842, used);
    install_.app.state.printableWidth = area.width;
    install_.app.state.printableHeight = area.height;
  }

  // Written once the main window has prepared the settings, which may rewrite them.
  void setUnit(const char* code) { install_.setUser("Active", "Unit", code); }
  Stored stored() const {
    const std::vector<std::string> margins = install_.storedMargins();
    return {margins[0], margins[1], margins[2], margins[3]};
  }
  std::string margin(const char* key) const { return install_.user("Active", key); }
  void store(const Stored& values) { install_.storeMargins({values.begin(), values.end()}); }

  // Opens the dialog over the main window with `unit_` and `atOpen_` stored and `drive` as the
  // user; returns what it returned. `afterDialog_` holds the margins stored when it closed.
  bool RunDialog(const std::function<void(HeadlessWindow&)>& drive) {
    bool result = false;
    WithMainWindow(install_, [&](HeadlessWindow& main) {
      setUnit(unit_);
      store(atOpen_);
      StartMargins();
      install_.ui.expectWindow([&](HeadlessWindow& dialog) {
        drive(dialog);
        if (dialog.isOpen()) dialog.closeBox();
      });
      result = RunMarginsDialog(install_.app, main);
      afterDialog_ = stored();
    });
    return result;
  }

  void TypeAll(HeadlessWindow& dialog, const std::string& text) {
    for (int box : {kTop, kLeft, kRight, kBottom}) dialog.type(box, text);
  }

  // A printer of the configured model (V711IR) on the fake USB bus.
  void PlugInPrinter() {
    const std::string device = usb_.file("1-1");
    test::MakeFolder(device);
    test::WriteWholeFile(device + "/idVendor", "06bc\n");
    test::WriteWholeFile(device + "/idProduct", "021a\n");
    test::WriteWholeFile(device + "/serial", "ABC123\n");
    test::MakeFolder(device + "/1-1:1.0");
    test::WriteWholeFile(device + "/1-1:1.0/bInterfaceClass", "07\n");
  }

  test::TempDir usb_;
  Installation install_;
  test::FakeSpooler spooler_;
  const char* unit_ = "M";
  Stored atOpen_{"1296", "1296", "1296", "1307"};  // the standard margins
  Stored afterDialog_;
};

TEST_F(MarginsDialogTest, OpensWithTheStoredMarginsAndThePrintableAreaInTheUnit) {
  struct Case {
    const char* unit;
    const char* label;
    Shown shown;
  };
  // Stored 12.96 and 13.07 points; the area is A4 less the margins as raised at start (13.08).
  const Case cases[] = {
      {"M", "Millimetres", {{"  4.57", "  4.57", "  4.57", "  4.61"}, "200.77 x 287.87"}},
      {"C", "Centimetres", {{"  0.46", "  0.46", "  0.46", "  0.46"}, " 20.08 x  28.79"}},
      {"I", "Inches", {{"  0.18", "  0.18", "  0.18", "  0.18"}, "  7.90 x  11.33"}},
      {"x", "Millimetres", {{"  4.57", "  4.57", "  4.57", "  4.61"}, "200.77 x 287.87"}},
  };
  for (const Case& c : cases) {
    unit_ = c.unit;
    Shown shown;
    std::string label, title;
    bool canAskPrinter = true;
    EXPECT_FALSE(RunDialog([&](HeadlessWindow& dialog) {
      shown = ShownIn(dialog);
      label = dialog.text(kUnitLabel);
      title = dialog.title();
      canAskPrinter = dialog.enabled(kGetPrinterMargins);
    }));
    EXPECT_EQ(shown, c.shown) << c.unit;
    EXPECT_EQ(label, c.label) << c.unit;
    EXPECT_EQ(title, "Print Margins");
    EXPECT_FALSE(canAskPrinter) << "no printer is attached";
  }
}

TEST_F(MarginsDialogTest, OkStoresTheTypedMarginsInHundredthsOfAPointRaisedToTheMinimum) {
  struct Case {
    const char* unit;
    const char* typed;
    Stored stored;
    double printableWidth, printableHeight;  // points
  };
  const Case cases[] = {
      {"M", "0", {"1296", "1296", "1296", "1308"}, 569.08, 815.96},
      {"C", "0", {"1296", "1296", "1296", "1308"}, 569.08, 815.96},
      {"I", "0", {"1296", "1296", "1296", "1308"}, 569.08, 815.96},
      {"M", "10", {"2834.6", "2834.6", "2834.6", "2834.6"}, 595 - 56.692, 842 - 56.692},
      {"C", "1", {"2834.6", "2834.6", "2834.6", "2834.6"}, 595 - 56.692, 842 - 56.692},
      {"I", "0.5", {"3600", "3600", "3600", "3600"}, 595 - 72, 842 - 72},
      // Text that is not a number reads as 0, and a negative margin is no margin.
      {"M", "abc", {"1296", "1296", "1296", "1308"}, 569.08, 815.96},
      {"I", "-3", {"1296", "1296", "1296", "1308"}, 569.08, 815.96},
      {"M", "  12.5mm", {"3543.25", "3543.25", "3543.25", "3543.25"}, 595 - 70.865, 842 - 70.865},
  };
  for (const Case& c : cases) {
    unit_ = c.unit;
    EXPECT_TRUE(RunDialog([&](HeadlessWindow& dialog) {
      TypeAll(dialog, c.typed);
      dialog.click(kOk);
    }));
    EXPECT_EQ(afterDialog_, c.stored) << c.unit << " " << c.typed;
    EXPECT_NEAR(install_.app.state.printableWidth, c.printableWidth, 1e-9) << c.typed;
    EXPECT_NEAR(install_.app.state.printableHeight, c.printableHeight, 1e-9) << c.typed;
  }
}

// Enter cuts each margin to the sheet; OK refuses margins that leave nothing to print on, and
// the dialog stays open for the user to correct them.
TEST_F(MarginsDialogTest, MarginsLeavingNoPrintableAreaAreRefused) {
  const std::string huge = "1" + std::string(400, '0');  // beyond any double
  const auto typeHuge = [&](HeadlessWindow& dialog) {
    dialog.type(kTop, huge);
    dialog.type(kLeft, "99999999");
    dialog.type(kRight, "5");
    dialog.type(kBottom, "200");
  };
  Shown afterEnter;
  bool openAfterOk = false;
  const double printableWidth = 595 - 2 * 12.96;
  EXPECT_FALSE(RunDialog([&](HeadlessWindow& dialog) {
    typeHuge(dialog);
    dialog.pressEnter();
    afterEnter = ShownIn(dialog);
    typeHuge(dialog);
    dialog.click(kOk);
    openAfterOk = dialog.isOpen();
  }));
  // A4 is 209.90 x 297.04 millimetres.
  EXPECT_EQ(afterEnter, (Shown{{"297.04", "209.90", "  5.00", "200.00"}, "  0.00 x   0.00"}));
  EXPECT_TRUE(openAfterOk);
  ASSERT_EQ(install_.ui.messages().size(), 1u);
  EXPECT_EQ(install_.ui.messages().front().text,
            "These margins leave no printable area on the sheet, so the margins stay as they "
            "were.");
  EXPECT_EQ(afterDialog_, atOpen_);
  EXPECT_NEAR(install_.app.state.printableWidth, printableWidth, 1e-9);
}

TEST_F(MarginsDialogTest, EnterRaisesTheBoxesToTheUnitMinimumsAndStoresNothing) {
  struct Case {
    const char* unit;
    int box;
    const char* typed;
    Shown shown;
  };
  // One box is typed; the others keep what the dialog showed for 12.96 and 13.07 points.
  const Case cases[] = {
      {"M", kBottom, "3", {{"  4.57", "  4.57", "  4.57", "  4.61"}, "200.76 x 287.86"}},
      {"M", kTop, "-1", {{"  4.57", "  4.57", "  4.57", "  4.61"}, "200.76 x 287.86"}},
      {"M", kLeft, "20", {{"  4.57", " 20.00", "  4.57", "  4.61"}, "185.33 x 287.86"}},
      {"C", kBottom, "0", {{"  0.46", "  0.46", "  0.46", "  0.46"}, " 20.07 x  28.78"}},
      {"I", kBottom, "0.1", {{"  0.18", "  0.18", "  0.18", "  0.19"}, "  7.90 x  11.32"}},
      // 13.07 points showed as 0.18 inches, below the bottom minimum of 0.19.
      {"I", kRight, "x", {{"  0.18", "  0.18", "  0.18", "  0.19"}, "  7.90 x  11.32"}},
  };
  for (const Case& c : cases) {
    unit_ = c.unit;
    Shown shown;
    Stored whileOpen;
    EXPECT_FALSE(RunDialog([&](HeadlessWindow& dialog) {
      dialog.type(c.box, c.typed);
      dialog.pressEnter();
      shown = ShownIn(dialog);
      whileOpen = stored();
      EXPECT_TRUE(dialog.isOpen()) << "Enter must not close the dialog";
    }));
    EXPECT_EQ(shown, c.shown) << c.unit << " " << c.typed;
    EXPECT_EQ(whileOpen, atOpen_);
    EXPECT_EQ(afterDialog_, atOpen_) << "closed without OK";
  }
}

TEST_F(MarginsDialogTest, ClosingWithoutOkKeepsTheStoredMarginsAndThePrintableArea) {
  atOpen_ = {"2000", "2100", "2200", "2300"};
  double width = 0, height = 0;
  EXPECT_FALSE(RunDialog([&](HeadlessWindow& dialog) {
    width = install_.app.state.printableWidth;
    height = install_.app.state.printableHeight;
    TypeAll(dialog, "30");
    dialog.pressEnter();
  }));
  EXPECT_EQ(afterDialog_, atOpen_);
  EXPECT_EQ(install_.app.state.printableWidth, width);
  EXPECT_EQ(install_.app.state.printableHeight, height);
}

TEST_F(MarginsDialogTest, GetPrinterMarginsShowsTheDriverFormOfTheAttachedPrinter) {
  PlugInPrinter();
  spooler_.form = DriverA4();
  bool canAskPrinter = false;
  Shown shown;
  Stored beforeOk;
  EXPECT_TRUE(RunDialog([&](HeadlessWindow& dialog) {
    canAskPrinter = dialog.enabled(kGetPrinterMargins);
    dialog.click(kGetPrinterMargins);
    shown = ShownIn(dialog);
    beforeOk = stored();
    dialog.click(kOk);
  }));
  EXPECT_TRUE(canAskPrinter);
  EXPECT_EQ(spooler_.asked, (std::vector<std::pair<std::string, std::string>>{{kQueue, "A4"}}));
  // 12, 14.4, 28.8 and 24 points; 552 x 805.92 points printable.
  EXPECT_EQ(shown, (Shown{{"  4.23", "  5.08", " 10.16", "  8.47"}, "194.75 x 284.33"}));
  EXPECT_EQ(beforeOk, atOpen_);
  // OK takes the shown values like typed ones: the top is below the minimum.
  EXPECT_EQ(afterDialog_, (Stored{"1296", "1439.9768", "2879.9536", "2400.9062"}));
}

TEST_F(MarginsDialogTest, GetPrinterMarginsIsUnavailableForAnotherModel) {
  PlugInPrinter();
  spooler_.form = DriverA4();
  install_.setShared("Install", "Model", "R711J");  // searches product 021c
  bool canAskPrinter = true;
  RunDialog([&](HeadlessWindow& dialog) {
    canAskPrinter = dialog.enabled(kGetPrinterMargins);
    EXPECT_FALSE(dialog.click(kGetPrinterMargins));
  });
  EXPECT_FALSE(canAskPrinter);
  EXPECT_TRUE(spooler_.asked.empty());
}

TEST_F(MarginsDialogTest, ADriverWithoutTheFormSaysSoAndKeepsTheFields) {
  PlugInPrinter();
  Shown before, after;
  RunDialog([&](HeadlessWindow& dialog) {
    dialog.type(kLeft, "7");
    before = ShownIn(dialog);
    dialog.click(kGetPrinterMargins);
    after = ShownIn(dialog);
    EXPECT_TRUE(dialog.isOpen());
  });
  EXPECT_EQ(after, before);
  ASSERT_EQ(install_.ui.messages().size(), 1u);
  const ui::RecordedMessage& message = install_.ui.messages().front();
  EXPECT_NE(message.text.find(kQueue), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("A4"), std::string::npos) << message.text;
  EXPECT_EQ(message.caption, "Vellumark");
  EXPECT_EQ(message.icon, ui::MessageIcon::Warning);
  EXPECT_EQ(afterDialog_, atOpen_);
}

TEST_F(MarginsDialogTest, ThePrintMarginsMenuRunsTheDialog) {
  Stored after;
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    install_.ui.expectWindow([&](HeadlessWindow& dialog) {
      TypeAll(dialog, "10");
      dialog.click(kOk);
    });
    EXPECT_TRUE(main.chooseMenu(id::kMenuPrintMargins));
    after = stored();
  });
  EXPECT_EQ(install_.ui.pendingDrivers(), 0u);
  EXPECT_EQ(after, (Stored{"2834.6", "2834.6", "2834.6", "2834.6"}));
}

TEST_F(MarginsDialogTest, MediaChoiceAppliesTheBottomMarginRuleAndRecomputesTheArea) {
  struct Case {
    const char* media;
    const char* bottom;
    const char* after;
  };
  // The built-in list has no i-Sheet entry; a language file can name a media so. The rule asks
  // only whether the name contains the i-Sheet text.
  constexpr const char* kISheetMedia = "Transfer F i-Sheet (peel right)";
  const Case cases[] = {
      {kISheetMedia, "3000", "1307"},
      {kISheetMedia, "1296", "1307"},
      {"Glossy", "2450", "1307"},
      {"Glossy", "3000", "3000"},
      {"Transfer F", "3000", "3000"},
  };
  for (const Case& c : cases) {
    Stored after;
    WithMainWindow(install_, [&](HeadlessWindow& main) {
      main.addItem(id::kMediaList, kISheetMedia);
      store({"2000", "1296", "1296", c.bottom});
      ASSERT_TRUE(main.choose(id::kMediaList, c.media));
      after = stored();
    });
    EXPECT_EQ(after, (Stored{"2000", "1296", "1296", c.after})) << c.media << " " << c.bottom;
    const double bottom = settings::LenientNumber(c.after) / 100;
    EXPECT_NEAR(install_.app.state.printableWidth, 595 - 25.92, 1e-9) << c.media;
    EXPECT_NEAR(install_.app.state.printableHeight, 842 - 20 - bottom, 1e-9) << c.media;
  }
}

TEST_F(MarginsDialogTest, ABlankTransferSheetTextMatchesNoMedia) {
  // A language file may leave the slot empty, and every media name contains the empty text.
  install_.app.texts.slots[170].clear();
  std::string bottom;
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    store({"1296", "1296", "1296", "3000"});
    ASSERT_TRUE(main.choose(id::kMediaList, "Glossy"));
    bottom = margin("Bottom Margin");
  });
  EXPECT_EQ(bottom, "3000");
}

}  // namespace
}  // namespace vm::app
