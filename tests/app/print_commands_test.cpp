// The print commands of the main window: the job, the blank page and printer commands handed to
// the chosen queue, the status line and progress on the way, and a warning, never "Sent to
// Printer", when the queue does not take them.
#include "app/print_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_commands.h"
#include "app/main_window_ids.h"
#include "app/print_job.h"
#include "image/image_library.h"
#include "installation.h"
#include "printer/printer_mode_command.h"
#include "support/picture_files.h"
#include "support/recording_spooler.h"
#include "support/whole_job.h"

namespace vm::app {
namespace {

using test::RecordingSpooler;
using ui::EventKind;
using ui::HeadlessWindow;

// Slots of the UI text table used for the status line after a job: 41 when sent, 202 when it
// fails.
constexpr int kStatusSent = 41, kStatusFailed = 202;

// Each test gets a fresh installation printing through a recording spooler that keeps every
// document it is handed.
class PrintCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image::InitImageLibrary(); }

  PrintCommands() {
    // A single queue, so the printer list offers one choice.
    spooler.queues = {"V711IR-front"};
    install.app.spooler = &spooler;
  }

  // A solid 30 x 20 picture written with no density, dropped on the preview; a failed drop ends
  // only this helper, not the test.
  void LoadPicture(HeadlessWindow& main) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 30 * 20; ++i) rgba.insert(rgba.end(), {200, 40, 90, 255});
    const std::string path = install.root.file("photo.png");
    test::WriteWholeFile(path, test::PngBytes(30, 20, rgba));
    ASSERT_TRUE(main.drop({path}, id::kPreview));
  }

  std::string status(const HeadlessWindow& main) const { return main.text(id::kStatusLine); }
  std::string slot(int number) const { return text::UiText(install.app.texts, number); }

  // A fixed date makes the job bytes repeatable, so the job built by MakeImageJob and the one sent
  // on Print can be compared byte for byte.
  test::ScopedVariable fixedDate{"SOURCE_DATE_EPOCH", "1772787907"};
  Installation install;
  RecordingSpooler spooler;
};

TEST_F(PrintCommands, PrintSendsTheJobToTheChosenQueueAndSaysSo) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);
    // The typed count takes effect only after Enter; the document name then carries it.
    main.type(id::kXCopies, "2");
    main.pressEnter();
    // Built from the same window state just before Print, as the reference for the spooled bytes.
    const std::optional<job::JobPieces> expected = MakeImageJob(install.app, main);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(main.click(id::kPrintButton));
    ASSERT_EQ(spooler.documents.size(), 1u);
    const RecordingSpooler::Document& document = spooler.documents[0];
    EXPECT_EQ(document.queue, "V711IR-front");
    EXPECT_EQ(document.name, "photo.png 2 x1");
    EXPECT_TRUE(document.finished);
    EXPECT_EQ(document.bytes(), job::WholeJobBytes(*expected));
    EXPECT_EQ(status(main), slot(kStatusSent));
    EXPECT_EQ(main.position(id::kProgressBar), 100);
    // A successful print stores the chosen queue in the user settings.
    EXPECT_EQ(install.user("Active", "Printer"), "V711IR-front");
    EXPECT_TRUE(install.ui.messages().empty());

    // The menu's "Print" does the same.
    HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::Menu, id::kMenuPrint));
    EXPECT_EQ(spooler.documents.size(), 2u);
  });
}

// The spooler fails at each stage in turn: starting the document, a write, and finishing it.
TEST_F(PrintCommands, AQueueThatDoesNotTakeTheJobIsAWarningNeverSent) {
  const struct {
    RecordingSpooler::FailAt failAt;
    std::size_t failingWrite;
  } cases[] = {
      {RecordingSpooler::FailAt::Start, 0},
      {RecordingSpooler::FailAt::Write, 1},
      {RecordingSpooler::FailAt::Finish, 0},
  };
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);
    // All cases share one window, so each failure must leave it ready for the next.
    for (const auto& test : cases) {
      spooler.failAt = test.failAt;
      spooler.failingWrite = test.failingWrite;
      // The failure text must reach the warning unchanged, together with the quoted queue name.
      spooler.failure = "Printer \"V711IR-front\" is not accepting jobs.";
      // Counts are taken per case, so each failure must add exactly one message.
      const std::size_t messages = install.ui.messages().size();
      const std::size_t documents = spooler.documents.size();
      EXPECT_TRUE(main.click(id::kPrintButton));
      EXPECT_EQ(status(main), slot(kStatusFailed));
      ASSERT_EQ(install.ui.messages().size(), messages + 1);
      const ui::RecordedMessage& warning = install.ui.messages().back();
      EXPECT_EQ(warning.caption, slot(0));
      EXPECT_EQ(warning.icon, ui::MessageIcon::Warning);
      EXPECT_NE(warning.text.find("\"V711IR-front\""), std::string::npos) << warning.text;
      EXPECT_NE(warning.text.find(spooler.failure), std::string::npos) << warning.text;
      // A failure at Start may leave no document; any document that was opened must be aborted,
      // not finished.
      if (spooler.documents.size() > documents) {
        EXPECT_TRUE(spooler.documents.back().aborted);  // nothing half-sent stays queued
        EXPECT_FALSE(spooler.documents.back().finished);
      }
    }
    // The window goes on: the next job gets through.
    spooler.failAt = RecordingSpooler::FailAt::Nothing;
    EXPECT_TRUE(main.click(id::kPrintButton));
    EXPECT_EQ(status(main), slot(kStatusSent));
  });
}

TEST_F(PrintCommands, TheBlankPageAndPrinterCommandsTakeTheSameRoad) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::Menu, id::kMenuPrintBlank));
    ASSERT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(status(main), slot(kStatusSent));
    EXPECT_EQ(spooler.documents[0].name, "VM-Blank");
    // The blank job is rebuilt here with the same window and fixed date, so its bytes must match
    // exactly.
    EXPECT_EQ(spooler.documents[0].bytes(), job::WholeJobBytes(MakeBlankJob(install.app, main)));

    const std::vector<std::uint8_t> command =
        printer::DriverSettingCommand(printer::DriverSetting::Off);
    EXPECT_TRUE(SendPrinterCommand(install.app, command));
    ASSERT_EQ(spooler.documents.size(), 2u);
    EXPECT_EQ(spooler.documents[1].name, "TransferF print");
    std::vector<std::uint8_t> expected = command;
    // A printer command goes out as its own document, followed by the end-of-job byte 4.
    expected.push_back(4);
    EXPECT_EQ(spooler.documents[1].bytes(), expected);

    // A failing start makes SendPrinterCommand return false and show the spooler's failure text.
    spooler.failAt = RecordingSpooler::FailAt::Start;
    EXPECT_FALSE(SendPrinterCommand(install.app, command));
    ASSERT_EQ(install.ui.messages().size(), 1u);
    EXPECT_NE(install.ui.messages()[0].text.find(spooler.failure), std::string::npos);
  });
}

TEST_F(PrintCommands, TheWholeQueueNameIsUsedAndAnEmptyListIsNoPrinter) {
  // Two queues alike in their first 49 characters: the job goes to the one chosen.
  const std::string stem = "V711IR-" + std::string(42, 'q');
  spooler.queues = {stem + "-workshop-left", stem + "-workshop-right"};
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);
    ASSERT_TRUE(main.choose(id::kPrinterList, stem + "-workshop-right"));
    EXPECT_TRUE(main.click(id::kPrintButton));
    ASSERT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(spooler.documents[0].queue, stem + "-workshop-right");
  });
  // Cleared before the second window opens, so its printer list is empty.
  spooler.queues.clear();
  spooler.documents.clear();
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadPicture(main);
    EXPECT_TRUE(main.click(id::kPrintButton));
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_EQ(status(main), slot(kStatusFailed));
    ASSERT_FALSE(install.ui.messages().empty());
    // With no printer, nothing is spooled and the message is exactly slot 204.
    EXPECT_EQ(install.ui.messages().back().text, slot(204));
  });
}

TEST_F(PrintCommands, NothingIsSentWithoutAPictureOrWhenTheCopiesAreTooBig) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Print with no picture loaded sends nothing and shows no message.
    HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::Menu, id::kMenuPrint));
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_TRUE(install.ui.messages().empty());

    // 2000 pixels in half an inch, tiled over A4: an image of gigabytes.
    std::vector<std::uint8_t> rgba(std::size_t{2000} * 2000 * 4, 255);
    const std::string path = install.root.file("dense.png");
    // 157480 dots per metre is about 4000 per inch, so 2000 pixels measure half an inch.
    test::WriteWholeFile(path, test::PngBytes(2000, 2000, rgba, test::PngDensity{157480, 157480}));
    ASSERT_TRUE(main.drop({path}, id::kPreview));
    // Auto tile fills the sheet with copies, which makes the image too big to build.
    main.click(id::kAutoTile);
    EXPECT_TRUE(main.click(id::kPrintButton));
    EXPECT_TRUE(spooler.documents.empty());
    ASSERT_EQ(install.ui.messages().size(), 1u);
    // The refusal is the single message from slot 135, and the status never says sent.
    EXPECT_EQ(install.ui.messages()[0].text, slot(135));
    EXPECT_NE(status(main), slot(kStatusSent));
  });
}

}  // namespace
}  // namespace vm::app
