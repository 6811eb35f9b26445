// The printer on the USB bus and its print queue, as the margins dialog and the about box see
// them: a fake sysfs tree for the bus and a private print server with a PostScript queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/about_box.h"
#include "app/main_window_ids.h"
#include "installation.h"
#include "layout/margins_dialog.h"
#include "platform/cups_spooler.h"
#include "support/cups_harness.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

double NumberIn(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TEST(AttachedPrinter, GetPrinterMarginsReadsTheQueuesA4Form) {
  test::CupsServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  test::ByteListener printer;
  ASSERT_TRUE(printer.listening());
  ASSERT_TRUE(server.addPostScriptQueue("ZAR_R711_PS", printer.socketUri()));
  const std::unique_ptr<platform::Spooler> spooler = platform::MakeCupsSpooler();

  test::TempDir bus;
  test::PlugInUsbDevice(bus, "1-1", "021a", "ABC123", "07");
  Installation install;
  install.app.spooler = spooler.get();
  install.app.usbDevicesFolder = bus.path();

  std::string top, bottom, area;
  bool available = false;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    ASSERT_EQ(main.text(id::kPrinterList), "ZAR_R711_PS");
    install.ui.expectWindow([&](HeadlessWindow& dialog) {
      available = dialog.enabled(layout::margins_dialog::kGetPrinterMargins);
      dialog.click(layout::margins_dialog::kGetPrinterMargins);
      top = dialog.text(layout::margins_dialog::kTop);
      bottom = dialog.text(layout::margins_dialog::kBottom);
      area = dialog.text(layout::margins_dialog::kArea);
      dialog.click(layout::margins_dialog::kOk);
    });
    main.chooseMenu(id::kMenuPrintMargins);
  });
  EXPECT_TRUE(available);
  // The generic PostScript description leaves 12 points on every side of A4: 4.23 mm.
  EXPECT_NEAR(NumberIn(top), 4.23, 0.011) << top;
  EXPECT_NEAR(NumberIn(bottom), 4.23, 0.011) << bottom;
  // About 571 x 818 points left, in millimetres.
  const std::string::size_type cross = area.find(" x ");
  ASSERT_NE(cross, std::string::npos) << area;
  EXPECT_NEAR(NumberIn(area), 571 * 0.3528, 0.1) << area;
  EXPECT_NEAR(NumberIn(area.substr(cross + 3)), 818 * 0.3528, 0.1) << area;
  // 12 points is below what this program ever uses: OK stores the minimums.
  EXPECT_EQ(install.user("Active", "Top Margin"), "1296");
  EXPECT_EQ(install.user("Active", "Bottom Margin"), "1308");
}

TEST(AttachedPrinter, TheAboutBoxListsTheSupportedPrintersOnTheBus) {
  test::TempDir bus;
  test::PlugInUsbDevice(bus, "1-1", "021a", "ABC123", "07");
  test::PlugInUsbDevice(bus, "1-2", "0300", "XYZ", "07");      // same maker, not a supported printer
  test::PlugInUsbDevice(bus, "1-3", "0214", "D610SER", "03");  // a supported id, but not a printer interface
  Installation install;
  install.app.usbDevicesFolder = bus.path();
  std::string shown;
  install.ui.expectWindow([&](HeadlessWindow& about) {
    shown = about.text(about_id::kText);
    about.closeBox();
  });
  RunAboutBox(install.app);
  EXPECT_NE(shown.find("Attached Printers\nZAR R711(PS) Serial ABC123"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("XYZ"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("D610"), std::string::npos) << shown;

  install.app.usbDevicesFolder = bus.file("nothing-here");
  install.ui.expectWindow([&](HeadlessWindow& about) {
    shown = about.text(about_id::kText);
    about.closeBox();
  });
  RunAboutBox(install.app);
  EXPECT_NE(shown.find("No matching printer found"), std::string::npos) << shown;
}

}  // namespace
}  // namespace vm::app
