// A loaded picture on the main window: the colour transform, the sheet in the preview with the
// picture on it, the orientation switches, and the planes a print would get.
#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "image/image_library.h"
#include "installation.h"
#include "settings/settings_keys.h"
#include "support/picture_files.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

class PicturePreview : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image::InitImageLibrary(); }

  // A picture of one colour, width x height pixels at 300 dots per inch.
  std::string Png(const std::string& name, int width, int height, ui::Rgb colour,
                  std::uint8_t alpha = 255) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
      rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, alpha});
    }
    const std::string path = install.root.file(name);
    test::WriteWholeFile(path, test::PngBytes(width, height, rgba, test::PngDensity{11811, 11811}));
    return path;
  }

  void Load(HeadlessWindow& main, const std::string& path) {
    ASSERT_TRUE(main.drop({path}, id::kPreview));
  }

  Installation install;
};

// Centre of the sheet and a corner of it, in preview pixels.
struct SheetPoints {
  ui::Rgb centre, corner, belowSheet;
};

SheetPoints Look(const HeadlessWindow& main, const App& app) {
  const ui::PixelBuffer& preview = main.picture(id::kPreview);
  const int pageHeight = preview.width * app.state.paperHeight / app.state.paperWidth;
  return {ui::PixelAt(preview, preview.width / 2, pageHeight / 2), ui::PixelAt(preview, 1, 1),
          ui::PixelAt(preview, 1, std::min(pageHeight + 1, preview.height - 1))};
}

TEST_F(PicturePreview, ShowsThePictureCentredOnTheSheet) {
  const std::string red = Png("red.png", 1200, 900, {220, 30, 40});
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(main, red);
    EXPECT_TRUE(install.app.state.pictureLoaded);
    const SheetPoints seen = Look(main, install.app);
    // Through the printer profile and back: still clearly red.
    EXPECT_GT(seen.centre.red, 150);
    EXPECT_LT(seen.centre.green, 110);
    EXPECT_LT(seen.centre.blue, 110);
    // Around the picture the sheet keeps its background.
    EXPECT_EQ(seen.corner, ui::PixelAt(install.app.state.previewBackground, 1, 1));
  });
}

TEST_F(PicturePreview, BlackModeLetsWhiteAreasShowTheSheet) {
  install.setShared(settings::section::kActive, settings::key::kColourSet, "on");
  const std::string white = Png("white.png", 1200, 900, {255, 255, 255});
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(main, white);
    const ui::PixelBuffer& preview = main.picture(id::kPreview);
    const ui::PixelBuffer& sheet = install.app.state.previewBackground;
    const int x = preview.width / 2, y = preview.width * 842 / 595 / 2;
    EXPECT_EQ(ui::PixelAt(preview, x, y), ui::PixelAt(sheet, x, y));
  });
}

TEST_F(PicturePreview, RotateTurnsThePictureAndItsPrintSize) {
  const std::string wide = Png("wide.png", 300, 200, {20, 120, 200});
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(main, wide);
    const AppState& state = install.app.state;
    EXPECT_EQ(state.outWidth, 300);
    EXPECT_EQ(state.outHeight, 200);
    const double printWidth = state.imageSizeX;
    main.click(id::kRotate);
    EXPECT_EQ(state.outWidth, 200);
    EXPECT_EQ(state.outHeight, 300);
    EXPECT_DOUBLE_EQ(state.imageSizeY, printWidth);
    const colour::PlaneImage planes =
        colour::ConvertToPlanes(install.app.inkGrid, PlaneOptionsFromWindow(install.app, main));
    EXPECT_EQ(planes.height, 300);  // the loaded width is now the number of rows
  });
}

TEST_F(PicturePreview, PlanesOfAWhitePictureInWhiteModeAreWhiteOnly) {
  const std::string white = Png("white.png", 40, 30, {255, 255, 255});
  WithMainWindow(install, [&](HeadlessWindow& main) {
    Load(main, white);
    ASSERT_TRUE(main.checked(id::kPrintWhite) || main.click(id::kPrintWhite));
    const colour::PlaneImage planes =
        colour::ConvertToPlanes(install.app.inkGrid, PlaneOptionsFromWindow(install.app, main));
    ASSERT_EQ(planes.bytes.size(), 40u * 30 * 5);
    // No colour toner; the white-only density of the slider (100%) under every pixel.
    EXPECT_EQ(planes.bytes[0] + planes.bytes[40] + planes.bytes[80], 0);
    EXPECT_EQ(planes.bytes[120], 251);
  });
}

TEST_F(PicturePreview, OddPicturesLoadPreviewAndConvertWithoutHarm) {
  struct Case {
    const char* name;
    int width, height;
    std::uint8_t alpha;
  };
  for (const Case& k : {Case{"dot.png", 1, 1, 255}, Case{"thread.png", 1, 20000, 255},
                        Case{"glass.png", 50, 40, 0}}) {
    SCOPED_TRACE(k.name);
    const std::string path = Png(k.name, k.width, k.height, {30, 90, 200}, k.alpha);
    WithMainWindow(install, [&](HeadlessWindow& main) {
      Load(main, path);
      EXPECT_TRUE(install.app.state.pictureLoaded);
      EXPECT_FALSE(main.picture(id::kPreview).bgra.empty());
      const colour::PlaneImage planes =
          colour::ConvertToPlanes(install.app.inkGrid, PlaneOptionsFromWindow(install.app, main));
      EXPECT_EQ(planes.bytes.size(), static_cast<std::size_t>(k.width) * k.height * 5);
      if (k.alpha == 0) {
        // Fully transparent: nothing to print, and the sheet shows where the picture lies.
        EXPECT_EQ(std::count(planes.bytes.begin(), planes.bytes.end(), 0),
                  static_cast<std::ptrdiff_t>(planes.bytes.size()));
        const SheetPoints seen = Look(main, install.app);
        const ui::PixelBuffer& preview = main.picture(id::kPreview);
        const int pageHeight = preview.width * 842 / 595;
        EXPECT_EQ(seen.centre, ui::PixelAt(install.app.state.previewBackground,
                                           preview.width / 2, pageHeight / 2));
      }
    });
  }
}

TEST_F(PicturePreview, AMissingPrinterProfileLeavesNothingLoaded) {
  const std::string red = Png("red.png", 60, 40, {220, 30, 40});
  const std::string blue = Png("blue.png", 60, 40, {30, 60, 220});
  WithMainWindow(install, [&](HeadlessWindow& main) {
    const std::string noFile = main.title();
    Load(main, blue);
    EXPECT_TRUE(install.app.state.pictureLoaded);
    install.setUser(settings::section::kActive, settings::key::kIcmProfileOut,
                    install.root.file("gone.icc"));
    Load(main, red);
    // The blue picture was replaced by one that could not be converted: nothing is loaded, and
    // the caption names neither picture.
    EXPECT_FALSE(install.app.state.pictureLoaded);
    EXPECT_TRUE(install.app.picture.inkImage.empty());
    EXPECT_EQ(main.title(), noFile);
    EXPECT_FALSE(main.enabled(id::kPrintButton));
  });
  ASSERT_FALSE(install.ui.messages().empty());
  EXPECT_TRUE(install.ui.messages().back().text.starts_with("Something odd with this image\r\n"))
      << install.ui.messages().back().text;
  EXPECT_EQ(install.ui.messages().back().icon, ui::MessageIcon::Warning);
}

}  // namespace
}  // namespace vm::app
