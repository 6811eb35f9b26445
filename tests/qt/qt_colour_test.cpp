// A photo on the real main window in white mode and in black mode: the preview shows the
// picture on the sheet through the printer's colours. The screenshots are kept for a look.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "image/image_library.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace vm::ui {
namespace {

using qt_test::ColourAt;
using qt_test::DropFile;
using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;

constexpr int kPhotoWidth = 900, kPhotoHeight = 600;  // pixels, at 150 dots per inch
constexpr std::uint32_t kPixelsPerMetre = 5906;         // 150 dots per inch

// A landscape: a sky darkening upwards with a sun, green hills and a red barn on them.
std::vector<std::uint8_t> Landscape() {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 4);
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      const double hill = 330 + 40 * std::sin(x / 110.0) + 20 * std::sin(x / 37.0);
      const double sun = std::hypot(x - 680.0, y - 130.0);
      int r, g, b;
      if (y > hill) {  // grass, darker further down
        const double depth = (y - hill) / (kPhotoHeight - hill + 1);
        r = static_cast<int>(70 - 40 * depth);
        g = static_cast<int>(160 - 60 * depth);
        b = static_cast<int>(50 - 20 * depth);
        if (x > 200 && x < 320 && y > hill + 20 && y < hill + 110) r = 190, g = 40, b = 35;
      } else if (sun < 60) {
        r = 255, g = 220, b = 90;
      } else {  // sky
        const double height = y / hill;
        r = static_cast<int>(60 + 120 * height);
        g = static_cast<int>(120 + 90 * height);
        b = static_cast<int>(200 + 40 * height);
      }
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b), 255});
    }
  }
  return rgba;
}

struct Seen {
  qt_test::Colour sky, grass;
};

// Drops the photo on a freshly started main window and looks at the sky and the grass.
Seen ShowPhoto(const test::TempDir& root, const std::string& photo, const char* screenshot,
               bool blackMode) {
  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);
  settings::WriteSharedSetting(app.settings, "ACTIVE", "Colour Set", blackMode ? "on" : "off");

  Seen seen;
  Later([&] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    QWidget* preview = window->control(app::id::kPreview);
    DropFile(preview, photo);
    SaveScreenshot(window, screenshot);
    // The photo is centred on the sheet: its upper part is sky, its lower part grass.
    const QImage image = preview->grab().toImage();
    const int pageWidth = image.width();
    const int pageHeight = pageWidth * 842 / 595;
    const int photoWidth = pageWidth * 432 / 595, photoHeight = pageHeight * 288 / 842;
    const int left = (pageWidth - photoWidth) / 2, top = (pageHeight - photoHeight) / 2;
    seen.sky = ColourAt(image, left + photoWidth / 4, top + photoHeight / 5);
    seen.grass = ColourAt(image, left + photoWidth / 2, top + photoHeight * 9 / 10);
    window->closeBox();
  });
  app::RunMainWindow(app);
  return seen;
}

TEST(QtColour, APhotoShowsOnTheSheetInWhiteAndBlackMode) {
  image::InitImageLibrary();
  test::TempDir root;
  test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
  const std::string photo = root.file("Meadow.png");
  test::WriteWholeFile(photo, test::PngBytes(kPhotoWidth, kPhotoHeight, Landscape(),
                                             test::PngDensity{kPixelsPerMetre, kPixelsPerMetre}));

  for (bool black : {false, true}) {
    const Seen seen = ShowPhoto(root, photo,
                                black ? "main_window_black_mode.png" : "main_window_white_mode.png",
                                black);
    const auto [skyRed, skyGreen, skyBlue] = seen.sky;
    const auto [grassRed, grassGreen, grassBlue] = seen.grass;
    EXPECT_GT(skyBlue, skyRed + 40) << (black ? "black" : "white") << " mode";
    EXPECT_GT(grassGreen, grassRed + 30) << (black ? "black" : "white") << " mode";
    EXPECT_GT(grassGreen, grassBlue + 30) << (black ? "black" : "white") << " mode";
  }
}

}  // namespace
}  // namespace vm::ui
