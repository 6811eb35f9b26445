// The sheet picture cut from the preview background.
#include "layout/sheet_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vm::layout {
namespace {

// A background whose every pixel tells its own place: red is x, green is y.
ui::PixelBuffer Numbered(int width, int height) {
  ui::PixelBuffer buffer = ui::MakePixelBuffer(width, height, {0, 0, 0});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ui::SetPixel(buffer, x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0});
    }
  }
  return buffer;
}

TEST(SheetDrawing, ThePageIsTheBackgroundsTopLeftCornerAndWhiteBeyondIt) {
  struct Case {
    const char* name;
    int pageWidth, pageHeight;
  };
  // The preview is 6 x 4; a narrow page must not take the next rows' pixels into its own.
  const Case cases[] = {
      {"narrower", 3, 4}, {"as wide", 6, 2}, {"wider and taller", 8, 5}, {"one pixel", 1, 1}};
  const ui::PixelBuffer background = Numbered(6, 4);
  constexpr ui::Rgb kWhite{255, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::PixelBuffer page = PageFromBackground(background, c.pageWidth, c.pageHeight);
    ASSERT_EQ(page.width, c.pageWidth);
    ASSERT_EQ(page.height, c.pageHeight);
    for (int y = 0; y < c.pageHeight; ++y) {
      for (int x = 0; x < c.pageWidth; ++x) {
        const bool inside = x < background.width && y < background.height;
        const ui::Rgb expected = inside ? ui::PixelAt(background, x, y) : kWhite;
        EXPECT_EQ(ui::PixelAt(page, x, y), expected) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(PageFromBackground(background, 0, 4).bgra.empty());
  EXPECT_TRUE(PageFromBackground(background, -3, 4).bgra.empty());
}

}  // namespace
}  // namespace vm::layout
