// Utility > "Printer Mode" on the main window: the dialog runs with the program's printer
// delivery, waiting, settings and the kind of the attached printer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "installation.h"
#include "printer/printer_mode_dialog.h"

namespace vm::app {
namespace {

using namespace printer::printer_mode_dialog;
using ui::HeadlessWindow;

TEST(PrinterModeMenu, RunsTheDialogWithTheProgramsDeliveryAndPrinter) {
  Installation install;
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<std::chrono::milliseconds> waits;
  // Delivery and sleeping are replaced, so the bytes sent and the waits asked for are recorded
  // instead of reaching a printer; returning true reports every send as delivered.
  install.app.sendPrinterCommand = [&](std::span<const std::uint8_t> bytes) {
    sent.emplace_back(bytes.begin(), bytes.end());
    return true;
  };
  install.app.sleep = [&](std::chrono::milliseconds wait) { waits.push_back(wait); };
  std::string notice;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    const std::string statusBefore = main.text(id::kStatusLine);
    // Set while the main window is open and before the menu is chosen, so the dialog sees printer
    // kind 4; its notice is then expected to name Z-Print KX4.
    install.app.state.printerKind = 4;
    install.ui.expectWindow([&](HeadlessWindow& dialog) {
      notice = dialog.text(kNotice);
      dialog.click(kDriverOn);
    });
    ASSERT_TRUE(main.chooseMenu(id::kMenuPrinterMode));
    EXPECT_EQ(main.text(id::kStatusLine), statusBefore);
  });
  EXPECT_NE(notice.find("Z-Print KX4"), std::string::npos) << notice;
  // Clicking the driver-on button sends exactly one command, followed by one wait of a second, and
  // the shared Print Set value reads off afterwards.
  ASSERT_EQ(sent.size(), 1u);
  const std::string on = "\x1b%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=ON\r\n\x1b%-12345X";
  EXPECT_EQ(sent[0], std::vector<std::uint8_t>(on.begin(), on.end()));
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
  EXPECT_EQ(install.shared("Active", "Print Set"), "off");
}

}  // namespace
}  // namespace vm::app
