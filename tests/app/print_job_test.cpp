// The job of the loaded picture as the main window sets it up: what the window's controls and
// the settings put into it, and what happens when the copies make it too big.
#include "app/print_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "image/image_library.h"
#include "installation.h"
#include "support/picture_files.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

class PrintJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image::InitImageLibrary(); }

  // A grey picture of width x height pixels at `dotsPerMetre`.
  void Load(HeadlessWindow& main, int width, int height, std::uint32_t dotsPerMetre) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {90, 90, 90, 255});
    const std::string path = install.root.file("picture.png");
    test::WriteWholeFile(path, test::PngBytes(width, height, rgba,
                                              test::PngDensity{dotsPerMetre, dotsPerMetre}));
    ASSERT_TRUE(main.drop({path}, id::kPreview));
    ASSERT_TRUE(install.app.state.pictureLoaded);
  }

  Installation install;
};

constexpr std::uint32_t k300Dpi = 11811;  // dots per metre

TEST_F(PrintJob, TakesTheWindowsSheetSettingsAndHoldsCopiesTo99) {
  install.setShared("Install", "Model", "ES9420WT");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(main, 300, 200, k300Dpi);  // 72 x 48 points, nearly: 11811 dots a metre
    ASSERT_TRUE(main.choose(id::kTrayList, "Tray 1"));
    main.click(id::kTrayCheck);
    main.type(id::kCopies, "150");
    const std::optional<job::JobPieces> job = MakeImageJob(install.app, main);
    ASSERT_TRUE(job);
    EXPECT_EQ(main.text(id::kCopies), "99");
    EXPECT_EQ(main.text(id::kStatusLine), text::UiText(install.app.texts, 39));
    EXPECT_EQ(main.position(id::kProgressBar), 100);
    const std::string head(job::View(job->head));
    for (const char* expected :
         {"%%Title: Vellumark - picture.png\r\n", "%%BeginNonPPDFeature: NumCopies 99\r\n",
          "%%BeginFeature: *InputSlot UPPER\r\n", "%%BeginFeature: *OutputBin Stacker\r\n",
          "%%BeginFeature: *ZRPageSizeCheck True\r\n", "%%BeginFeature: *PageRegion A4\r\n",
          "\r\n/cols 302 def\r\n", "\r\n/rows 202 def\r\n", " 72.00014 48.0001 scale\r\n"}) {
      EXPECT_NE(head.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(job->data.size(), 302u * 202u * 5u);
  });
}

// The list shows the media sorted; the job's media block follows the entry chosen, whatever its
// place on the screen.
TEST_F(PrintJob, TheChosenMediaGivesItsOwnMediaBlock) {
  const struct {
    const char* media;
    const char* block;
  } cases[] = {
      {"Printer Setting", "*ZRMediaType PRINTERDEFAULT\r\n"},
      {"Films", "*ZRMediaType Transparency\r\n"},
      {"Heavy (105 - 120 g/m2)", "*ZRMediaType HEAVY\r\n"},
      {"Transfer F", "*ZRMediaType Labels2\r\n"},
      {"Transfer J", "*ZRMediaType Labels1\r\n"},
  };
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(main, 30, 20, k300Dpi);
    for (const auto& c : cases) {
      ASSERT_TRUE(main.choose(id::kMediaList, c.media)) << c.media;
      const std::optional<job::JobPieces> job = MakeImageJob(install.app, main);
      ASSERT_TRUE(job);
      EXPECT_NE(std::string(job::View(job->head)).find(c.block), std::string::npos) << c.media;
    }
  });
  EXPECT_EQ(MediaPosition(install.app, "no such media"), 0);
}

TEST_F(PrintJob, CopiesTooBigForOneImageAreRefusedWithTheirMessage) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // 2000 pixels in half an inch: a dozen copies fit across and down A4, which together make
    // an image of several gigabytes.
    Load(main, 2000, 2000, 157480);
    main.click(id::kAutoTile);
    ASSERT_GT(install.app.state.copiesAcross * install.app.state.copiesDown, 100);
    EXPECT_FALSE(MakeImageJob(install.app, main));
    ASSERT_EQ(install.ui.messages().size(), 1u);
    EXPECT_EQ(install.ui.messages()[0].text, text::UiText(install.app.texts, 135));
    EXPECT_EQ(install.ui.messages()[0].caption, text::UiText(install.app.texts, 0));
  });
}

TEST_F(PrintJob, NothingWithoutAPictureAndTheBlankPageAlways) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_FALSE(MakeImageJob(install.app, main));
    const job::JobPieces blank = MakeBlankJob(install.app, main);
    EXPECT_EQ(blank.data.size(), 45u * 5u * 45u);
    EXPECT_NE(std::string(job::View(blank.head)).find("%%Title: Vellumark - blank\r\n"),
              std::string::npos);
  });
}

}  // namespace
}  // namespace vm::app
