// Copies on the sheet: how many fit, how far apart, where the first one starts, and what the
// print job is told in points.
#include "layout/page_layout.h"

#include <gtest/gtest.h>

namespace vm::layout {
namespace {

// A 300 x 400 pixel page for a 600 x 800 point sheet (half a pixel a point) with 14-point
// margins: 7 pixels each side, so the printable area is 286 x 386 pixels and the gap 7 pixels.
CopyLayoutInput HalfScale(int tileWidth, int tileHeight) {
  CopyLayoutInput in;
  in.page = {300, 400};
  in.paperWidth = 600;
  in.paperHeight = 800;
  in.margins = {14, 14, 14, 14};
  in.tileWidth = tileWidth;
  in.tileHeight = tileHeight;
  return in;
}

TEST(PageLayout, AutomaticTilingFitsCopiesWithGapsBetweenThem) {
  struct Case {
    int tile;
    int across;
  };
  // 5 x 50 + 4 x 7 = 278 fits 286; 5 x 55 + 28 = 303 does not, 4 x 55 + 21 = 241 does;
  // 36 one-pixel copies take 36 + 35 x 7 = 281.
  for (const Case c : {Case{50, 5}, Case{55, 4}, Case{286, 1}, Case{500, 1}, Case{1, 36}}) {
    CopyLayoutInput in = HalfScale(c.tile, 100);
    in.autoTile = true;
    const CopyLayout out = LayOutCopies(in);
    EXPECT_EQ(out.gap, 7);
    EXPECT_EQ(out.printableWidth, 286);
    EXPECT_EQ(out.across, c.across) << "tile " << c.tile;
    EXPECT_FALSE(out.placementEnabled && out.across + out.down > 2);
  }
}

TEST(PageLayout, TiledCopiesShareTheLeftoverEvenly) {
  CopyLayoutInput in = HalfScale(50, 100);
  in.autoTile = true;
  const CopyLayout out = LayOutCopies(in);
  ASSERT_EQ(out.across, 5);
  ASSERT_EQ(out.down, 3);  // 3 x 100 + 2 x 7 = 314 < 386
  // Leftover across: 286 - 278 = 8, in six strips of 1; down: 386 - 314 = 72, four strips of 18.
  EXPECT_EQ(out.left, 7 + 1);
  EXPECT_EQ(out.spacingX, 1 + 7);
  EXPECT_EQ(out.top, 7 + 18);
  EXPECT_EQ(out.spacingY, 18 + 7);
  EXPECT_FALSE(out.placementEnabled);
  EXPECT_EQ(out.placement, Placement::Centre);
  // For the job: twice the pixels, in points.
  EXPECT_EQ(out.leftPoints, 16);
  EXPECT_EQ(out.topPoints, 50);
  EXPECT_EQ(out.spacingXPoints, 16);
  EXPECT_EQ(out.spacingYPoints, 50);
}

TEST(PageLayout, ASingleCopySitsWhereItsButtonSays) {
  struct Case {
    Placement checked;
    int left, top;
  };
  // Tile 100 x 100: leftover 186 across (two strips of 93) and 286 down (two of 143).
  for (const Case c :
       {Case{Placement::Centre, 7 + 93, 7 + 143}, Case{Placement::TopLeft, 7, 7},
        Case{Placement::TopCentre, 7 + 93, 7}, Case{Placement::TopRight, 7 + 186, 7}}) {
    CopyLayoutInput in = HalfScale(100, 100);
    in.checked = c.checked;
    const CopyLayout out = LayOutCopies(in);
    EXPECT_TRUE(out.placementEnabled);
    EXPECT_EQ(out.left, c.left) << static_cast<int>(c.checked);
    EXPECT_EQ(out.top, c.top) << static_cast<int>(c.checked);
  }
  // Top right puts the copy against the right margin.
  CopyLayoutInput in = HalfScale(100, 100);
  in.checked = Placement::TopRight;
  EXPECT_EQ(LayOutCopies(in).left + 100, 300 - 7);
}

TEST(PageLayout, TypedCopiesArePackedFromTheCornerWithoutGaps) {
  CopyLayoutInput in = HalfScale(60, 60);
  in.typedAcross = 3;
  in.typedDown = 1;
  in.checked = Placement::TopRight;  // does not apply to several copies
  const CopyLayout out = LayOutCopies(in);
  EXPECT_EQ(out.across, 3);
  EXPECT_FALSE(out.placementEnabled);
  EXPECT_EQ(out.placement, Placement::Packed);
  EXPECT_EQ(out.left, 7);
  EXPECT_EQ(out.top, 7);
  EXPECT_EQ(out.spacingX, 0);
}

TEST(PageLayout, NothingBreaksOnImpossibleInput) {
  struct Case {
    const char* what;
    CopyLayoutInput in;
  };
  CopyLayoutInput huge = HalfScale(5000, 9000);
  huge.autoTile = true;
  CopyLayoutInput noTile = HalfScale(0, 0);
  noTile.autoTile = true;
  CopyLayoutInput noCopies = HalfScale(50, 50);
  noCopies.typedAcross = 0;
  noCopies.typedDown = -4;
  CopyLayoutInput noPage = HalfScale(50, 50);
  noPage.page = {0, 0};
  CopyLayoutInput marginsOverSheet = HalfScale(50, 50);
  marginsOverSheet.autoTile = true;
  marginsOverSheet.margins = {500, 400, 400, 500};
  for (const Case& c : {Case{"picture far larger than the sheet", huge}, Case{"no tile", noTile},
                        Case{"zero and negative copies", noCopies}, Case{"no page", noPage},
                        Case{"margins wider than the sheet", marginsOverSheet}}) {
    const CopyLayout out = LayOutCopies(c.in);
    EXPECT_EQ(out.across, 1) << c.what;
    EXPECT_EQ(out.down, 1) << c.what;
  }
  // The oversized copy is still centred: it runs past both sides equally.
  const CopyLayout out = LayOutCopies(huge);
  EXPECT_EQ(out.left, 7 + (286 - 5000) / 2);
}

TEST(PageLayout, ThePageKeepsThePaperProportionsInsideThePreview) {
  EXPECT_EQ(PreviewPageFor(298, 421, 595, 842).width, 298);
  EXPECT_EQ(PreviewPageFor(298, 421, 595, 842).height, 421);  // 298 x 842 / 595 = 421.7
  // A landscape preview: the height limits the page.
  const PreviewPage wide = PreviewPageFor(1000, 500, 595, 842);
  EXPECT_EQ(wide.height, 500);
  EXPECT_EQ(wide.width, 353);
  EXPECT_EQ(PreviewPageFor(100, 100, 0, 842).width, 0);
}

// An A4 sheet drawn 340 pixels wide: 595 / 340 = 1.75 points a pixel, so a position of 2 pixels
// more than a multiple of 4 is a whole number of points and a half, which goes to even.
TEST(PageLayout, PublishedPointsRoundHalvesToEven) {
  struct Case {
    int tile;
    bool autoTile;
    int left, leftPoints;          // pixels; points
    int spacingX, spacingXPoints;  // pixels; points
  };
  // Margins of 7 pixels leave 326 across, and the gap is 8 pixels (14.175 x 340 / 595 = 8.1).
  const Case cases[] = {
      {312, false, 7 + 7, 24, 0, 0},    // one copy centred in 14 pixels to spare: 24.5 points
      {296, false, 7 + 15, 38, 0, 0},   // 30 to spare: 38.5 points
      {150, true, 7 + 6, 23, 6 + 8, 24},  // two copies, 18 to spare in three strips: 14 apart
  };
  for (const Case& c : cases) {
    CopyLayoutInput in;
    in.page = {340, 481};
    in.paperWidth = 595;
    in.paperHeight = 842;
    in.margins = {12, 12, 12, 13};
    in.tileWidth = c.tile;
    in.tileHeight = 100;
    in.autoTile = c.autoTile;
    const CopyLayout out = LayOutCopies(in);
    ASSERT_EQ(out.gap, 8);
    EXPECT_EQ(out.left, c.left) << "tile " << c.tile;
    EXPECT_EQ(out.leftPoints, c.leftPoints) << "tile " << c.tile;
    EXPECT_EQ(out.spacingX, c.spacingX) << "tile " << c.tile;
    EXPECT_EQ(out.spacingXPoints, c.spacingXPoints) << "tile " << c.tile;
  }
}

// A 200 mm wide sheet (567 points) drawn 1140 pixels wide: the gap is 14.175 x 1140 / 567 = 28.5
// pixels exactly, which a double 14.175 times the scale puts just above the half.
TEST(PageLayout, TheGapIsAnExactDecimalAndItsHalfGoesToEven) {
  CopyLayoutInput in;
  in.page = {1140, 1608};
  in.paperWidth = 567;
  in.paperHeight = 800;
  in.margins = {12, 12, 12, 13};
  in.tileWidth = in.tileHeight = 100;
  EXPECT_EQ(LayOutCopies(in).gap, 28);
}

TEST(PageLayout, CopiesThatFitLeaveRoomForTheGaps) {
  // 569.08 / 100 = 5; 5 x 114.175 - 14.175 = 556.7 fits.
  EXPECT_EQ(CopiesThatFit(569.08, 100), 5);
  // 569.08 / 110 = 5; 5 x 124.175 - 14.175 = 606.7 does not: 4.
  EXPECT_EQ(CopiesThatFit(569.08, 110), 4);
  EXPECT_EQ(CopiesThatFit(569.08, 900), 1);
  EXPECT_EQ(CopiesThatFit(569.08, 0), 1);
  EXPECT_EQ(CopiesThatFit(569.08, -5), 1);
  EXPECT_TRUE(CopiesOverrun(6, 569.08, 100));
  EXPECT_FALSE(CopiesOverrun(5, 569.08, 100));
}

// 20 gaps of 14.175 points are 283.5 exactly; with whole-point sizes the total is a half, which
// goes to even whichever side a double 14.175 would have put it.
TEST(PageLayout, CopiesAtAnExactHalfPointRoundToEven) {
  struct Case {
    int count;
    double printable, size;
    bool overrun;
  };
  const Case cases[] = {
      {21, 514.2, 11, false},  // 231 + 283.5 = 514.5: 514 fits
      {21, 513.9, 11, true},
      {21, 2047.5, 84, true},  // 1764 + 283.5 = 2047.5: 2048 does not fit
      {21, 2048, 84, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopiesOverrun(c.count, c.printable, c.size), c.overrun)
        << c.count << " x " << c.size << " in " << c.printable;
  }
}

}  // namespace
}  // namespace vm::layout
