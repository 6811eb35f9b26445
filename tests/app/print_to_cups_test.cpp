// Printing from the main window into a real print server: the bytes the printer receives are the
// job, and every way a queue can fail ends in a warning with nothing left half-sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "app/print_commands.h"
#include "app/print_job.h"
#include "colour/colour_mode_dialog.h"
#include "image/image_library.h"
#include "installation.h"
#include "platform/cups_spooler.h"
#include "printer/printer_mode_command.h"
#include "printer/printer_mode_dialog.h"
#include "support/cups_harness.h"
#include "support/picture_files.h"
#include "support/whole_job.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

constexpr int kStatusSent = 41, kStatusFailed = 202;

std::vector<int> NewJobs(const std::vector<int>& before, const std::vector<int>& now) {
  std::vector<int> added;
  for (int id : now) {
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  }
  return added;
}

// The printer list shows the model's queues: each name carries "V711IR".
class PrintToCups : public test::SharedCupsServerTest<PrintToCups> {
 public:
  static void AddQueues(test::CupsServer& server, const std::string& device, const Check& check) {
    check(server.addRawQueue("V711IR-raw", device));
    check(server.addRawQueue("V711IR-stopped", device));
    check(server.stopQueue("V711IR-stopped"));
    check(server.addRawQueue("V711IR-refusing", device));
    check(server.rejectJobs("V711IR-refusing"));
  }

  static void SetUpTestSuite() {
    image::InitImageLibrary();
    SharedCupsServerTest::SetUpTestSuite();
  }

 protected:
  void SetUp() override {
    SharedCupsServerTest::SetUp();
    spooler_ = platform::MakeCupsSpooler();
    install.app.spooler = spooler_.get();
  }

  void LoadPicture(HeadlessWindow& main) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) {
        const auto red = static_cast<std::uint8_t>(8 * x);
        const auto green = static_cast<std::uint8_t>(12 * y);
        rgba.insert(rgba.end(), {red, green, 90, 255});
      }
    }
    const std::string path = install.root.file("photo.png");
    test::WriteWholeFile(path, test::PngBytes(30, 20, rgba));
    ASSERT_TRUE(main.drop({path}, id::kPreview));
  }

  std::string slot(int number) const { return text::UiText(install.app.texts, number); }

  test::ScopedVariable fixedDate_{"SOURCE_DATE_EPOCH", "1772787907"};
  Installation install;
  std::unique_ptr<platform::Spooler> spooler_;
};

TEST_F(PrintToCups, ThePrinterReceivesTheJobByteForByte) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);
    ASSERT_TRUE(main.choose(id::kPrinterList, "V711IR-raw"));
    main.type(id::kCopies, "2");
    const std::vector<std::uint8_t> expected = job::WholeJobBytes(*MakeImageJob(install.app, main));
    EXPECT_TRUE(main.click(id::kPrintButton));
    EXPECT_EQ(main.text(id::kStatusLine), slot(kStatusSent));
    ASSERT_TRUE(listener_->waitForClosedConnections(1, std::chrono::seconds(20)));
    ASSERT_EQ(listener_->connections().size(), 1u);
    EXPECT_TRUE(listener_->connections()[0] == expected);
    EXPECT_EQ(listener_->connections()[0].back(), 4);
  });
}

TEST_F(PrintToCups, QueuesThatCannotTakeTheJobGiveTheWarningAndKeepNothing) {
  // Listed when the window opens, deleted before Print is pressed.
  ASSERT_TRUE(server_->addRawQueue("V711IR-doomed", listener_->socketUri()));
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);
    ASSERT_TRUE(server_->removeQueue("V711IR-doomed"));
    const std::vector<int> jobsBefore = server_->activeJobIds();
    // A name with a blank and an umlaut cannot be a queue: the server says so.
    main.addItem(id::kPrinterList, "V711IR B\u00FCro 2");
    for (const char* queue :
         {"V711IR-stopped", "V711IR-refusing", "V711IR-doomed", "V711IR B\u00FCro 2"}) {
      SCOPED_TRACE(queue);
      ASSERT_TRUE(main.choose(id::kPrinterList, queue));
      const std::size_t messages = install.ui.messages().size();
      EXPECT_TRUE(main.click(id::kPrintButton));
      EXPECT_EQ(main.text(id::kStatusLine), slot(kStatusFailed));
      ASSERT_EQ(install.ui.messages().size(), messages + 1);
      EXPECT_NE(install.ui.messages().back().text.find(queue), std::string::npos)
          << install.ui.messages().back().text;
    }
    EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()), std::vector<int>{});
    EXPECT_TRUE(listener_->connections().empty());
  });
}

// Utility > Printer Mode and a switch to white in Utility > Colour mode: each reaches the printer
// as its own raw job, the PJL command and the end-of-job byte; the blank page follows as its job.
TEST_F(PrintToCups, PrinterCommandsAndTheBlankPageReachThePrinter) {
  install.app.sleep = [](std::chrono::milliseconds) {};
  install.setShared("ACTIVE", "Colour Set", "on");  // black mode: white is a switch
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);  // the menu offers the blank page once a picture is loaded
    ASSERT_TRUE(main.choose(id::kPrinterList, "V711IR-raw"));
    for (const int button : {printer::printer_mode_dialog::kDriverOff,
                             printer::printer_mode_dialog::kDriverOn}) {
      install.ui.expectWindow([button](HeadlessWindow& dialog) { dialog.click(button); });
      main.chooseMenu(id::kMenuPrinterMode);
    }
    install.ui.expectWindow(
        [](HeadlessWindow& dialog) { dialog.click(colour::colour_mode_dialog::kWhite); });
    main.chooseMenu(id::kMenuColourMode);
    main.chooseMenu(id::kMenuPrintBlank);
    EXPECT_EQ(main.text(id::kStatusLine), slot(kStatusSent));
    const std::vector<std::uint8_t> blank = job::WholeJobBytes(MakeBlankJob(install.app, main));
    ASSERT_TRUE(listener_->waitForClosedConnections(4, std::chrono::seconds(20)));
    const auto received = listener_->connections();
    ASSERT_EQ(received.size(), 4u);
    const printer::DriverSetting settings[] = {printer::DriverSetting::Off,
                                               printer::DriverSetting::On,
                                               printer::DriverSetting::Off};
    for (std::size_t i = 0; i < 3; ++i) {
      std::vector<std::uint8_t> expected = printer::DriverSettingCommand(settings[i]);
      expected.push_back(4);
      EXPECT_EQ(received[i], expected) << i;
    }
    EXPECT_EQ(received[0].size(), 55u);
    EXPECT_EQ(received[1].size(), 54u);
    EXPECT_TRUE(received[3] == blank);
    EXPECT_TRUE(install.ui.messages().empty());
  });
}

// The program is asked to end (SIGTERM) while the job goes: the job is cancelled, nothing of it
// stays in the queue, and nobody is shown a warning.
TEST_F(PrintToCups, AJobIsCancelledWhenTheProgramIsAskedToEnd) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    std::vector<std::uint8_t> rgba(std::size_t{800} * 600 * 4, 160);
    const std::string path = install.root.file("large.png");
    test::WriteWholeFile(path, test::PngBytes(800, 600, rgba));
    ASSERT_TRUE(main.drop({path}, id::kPreview));
    ASSERT_TRUE(main.choose(id::kPrinterList, "V711IR-raw"));
    const std::vector<int> jobsBefore = server_->activeJobIds();
    const std::string printing = slot(40);
    install.ui.onProcessEvents = [&] {
      // Half-way through the image.
      if (main.text(id::kStatusLine) == printing && main.position(id::kProgressBar) > 40) {
        install.ui.quitting = true;
      }
    };
    EXPECT_TRUE(main.click(id::kPrintButton));
    install.ui.onProcessEvents = nullptr;
    EXPECT_TRUE(install.ui.quitting);
    EXPECT_EQ(main.text(id::kStatusLine), slot(kStatusFailed));
    EXPECT_TRUE(install.ui.messages().empty());
    EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()), std::vector<int>{});
    install.ui.quitting = false;
  });
}

// The server goes away after the document was started: the window warns and stays usable.
TEST(PrintToCupsServer, AServerThatStopsWhileTheJobGoesIsAWarning) {
  image::InitImageLibrary();
  auto server = std::make_unique<test::CupsServer>();
  ASSERT_TRUE(server->running()) << server->failure();
  test::ByteListener printer;
  ASSERT_TRUE(server->addRawQueue("V711IR-far", printer.socketUri()));
  const std::unique_ptr<platform::Spooler> spooler = platform::MakeCupsSpooler();
  Installation install;
  install.app.spooler = spooler.get();
  WithMainWindow(install, [&](HeadlessWindow& main) {
    std::vector<std::uint8_t> rgba(std::size_t{600} * 400 * 4, 128);
    const std::string path = install.root.file("photo.png");
    test::WriteWholeFile(path, test::PngBytes(600, 400, rgba));
    ASSERT_TRUE(main.drop({path}, id::kPreview));
    // The moment the window breathes after the document started (the head is next, at 10 %),
    // the server ends.
    const std::string printing = text::UiText(install.app.texts, 40);
    int serverGoneAt = -1;
    install.ui.onProcessEvents = [&] {
      if (server && main.text(id::kStatusLine) == printing &&
          main.position(id::kProgressBar) == 10) {
        serverGoneAt = main.position(id::kProgressBar);
        server.reset();
      }
    };
    EXPECT_TRUE(main.click(id::kPrintButton));
    EXPECT_EQ(serverGoneAt, 10);
    install.ui.onProcessEvents = nullptr;
    EXPECT_FALSE(server);
    EXPECT_EQ(main.text(id::kStatusLine), text::UiText(install.app.texts, kStatusFailed));
    ASSERT_EQ(install.ui.messages().size(), 1u);
    EXPECT_NE(install.ui.messages()[0].text.find("V711IR-far"), std::string::npos);
    // Still usable: the blank page tries again and warns again.
    main.chooseMenu(id::kMenuPrintBlank);
    EXPECT_EQ(install.ui.messages().size(), 2u);
  });
}

}  // namespace
}  // namespace vm::app
