// The main window's printer list from a real print server: only the configured model's queues.
#include "app/printer_list.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "installation.h"
#include "platform/cups_spooler.h"
#include "support/cups_harness.h"

namespace vm::app {
namespace {

TEST(PrinterList, HoldsExactlyTheQueuesOfTheConfiguredModel) {
  test::CupsServer server;
  ASSERT_TRUE(server.running()) << server.failure();
  test::ByteListener printer;
  ASSERT_TRUE(printer.listening());
  // Every queue prints to the same listener, so only the names decide the list. The expected list
  // is sorted by name, not in the order the queues were added, and it leaves out Office_Laser and
  // Label_Printer.
  for (const char* queue : {"Office_Laser", "V711IR_Front", "zar_r711_back", "Label_Printer",
                            "R711J_Shop"}) {
    ASSERT_TRUE(server.addRawQueue(queue, printer.socketUri()));
  }
  // The real spooler is passed in through the installation, so the window asks the server started
  // above.
  const std::unique_ptr<platform::Spooler> spooler = platform::MakeCupsSpooler();

  Installation install;
  install.app.spooler = spooler.get();
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    EXPECT_EQ(main.items(id::kPrinterList),
              (std::vector<std::string>{"R711J_Shop", "V711IR_Front", "zar_r711_back"}));
    // Selection starts at the first listed queue, R711J_Shop.
    EXPECT_EQ(main.selection(id::kPrinterList), 0);
    main.closeBox();
  });
  RunMainWindow(install.app);

  // Another model lists its own queues only.
  install.setShared("Install", "Model", "R711J");
  // The shared Model setting now narrows the list to the one queue with R711J in its name; the
  // window runs again with the same spooler.
  install.ui.expectWindow([&](ui::HeadlessWindow& main) {
    EXPECT_EQ(main.items(id::kPrinterList), std::vector<std::string>{"R711J_Shop"});
    main.closeBox();
  });
  RunMainWindow(install.app);
}

}  // namespace
}  // namespace vm::app
