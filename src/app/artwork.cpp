/*
 * Draws the program's pictures: a table gives each artwork name a default size and a draw
 * function, and DrawArtwork or DrawArtworkSized look the name up and call it. The draw functions
 * build contours from the shape helpers and fill and stroke them onto a buffer; the left-hand peel
 * pictures are their right-hand ones mirrored. DrawOver composites one buffer onto another,
 * clipped to the target, copying opaque pixels and blending partly covered ones.
 */
#include "app/artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/artwork_shapes.h"
#include "app/swatches.h"

namespace vm::app {

namespace {

constexpr ui::Rgb kInk{52, 60, 74};
constexpr ui::Rgb kInkFaint{150, 154, 160};
constexpr ui::Rgb kPaper{255, 255, 255};
constexpr ui::Rgb kPaperShade{222, 227, 234};
constexpr ui::Rgb kShadow{0, 0, 0};
constexpr ui::Rgb kAccent{0, 120, 215};
constexpr ui::Rgb kAccentDark{0, 84, 160};
constexpr ui::Rgb kAccentLight{120, 182, 235};
constexpr ui::Rgb kAccentPale{204, 228, 247};
constexpr ui::Rgb kButtonFace{240, 240, 240};
constexpr ui::Rgb kSwatchRim{100, 100, 100};
constexpr ui::Rgb kSun{255, 190, 0};
// The three toner colours the logo shows under its white drop.
constexpr ui::Rgb kBands[] = {{0, 174, 239}, {236, 0, 140}, {255, 222, 0}};

// Each channel moves from a toward b by share and is rounded: for example, 240 mixed towards 255
// at 0.6 gives 240 + 15 x 0.6 = 249.
ui::Rgb Mix(ui::Rgb a, ui::Rgb b, double share) {  // share of b, 0..1
  auto channel = [share](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * share)); };
  return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

// A triangle whose point is at `tip`, its base `length` back towards `from`.
Contour ArrowHead(Point tip, Point from, double length, double halfWidth) {
  // The unit vector from `from` to `tip` puts the base `length` back along the shaft, and the base
  // corners lie halfWidth to either side along (-uy, ux). `tip` and `from` must differ, since run
  // divides.
  const double run = std::hypot(tip.x - from.x, tip.y - from.y);
  const double ux = (tip.x - from.x) / run, uy = (tip.y - from.y) / run;
  const Point base{tip.x - ux * length, tip.y - uy * length};
  return {tip, {base.x - uy * halfWidth, base.y + ux * halfWidth}, {base.x + uy * halfWidth, base.y - ux * halfWidth}};
}

// The program's motif in a 64 x 64 design: a sheet with toner bands and a white-toner drop.
// Straight edges are put on whole pixels so the small logo stays crisp.
ui::PixelBuffer DrawMotif(std::string_view, int width, int height) {
  ui::PixelBuffer picture = MakeClearBuffer(width, height, kButtonFace);
  // The scale maps the 64-unit design onto the width. At 34 pixels it is 0.53125, so at(12) =
  // round(6.375) = 6.
  const double scale = width / 64.0;
  const auto at = [scale](double design) { return std::round(design * scale); };  // pixels
  // The 64-pixel "icon" gets 2-pixel outlines and the 34-pixel "#103" gets 1.
  const double line = width >= 48 ? 2 : 1;  // pixels
  const double inset = line / 2;             // an outline runs along the middle of its pixels
  const double left = at(12) + inset, top = at(4) + inset;
  const double right = at(52) - inset, bottom = at(60) - inset;
  const double fold = at(13);
  const Contour sheet = DogEaredSheetContour(left, top, right - left, bottom - top, fold);
  // The shadow is the sheet moved one line right and down, filled faintly before the paper, so
  // only its part past the sheet stays visible.
  FillContour(picture, Placed(sheet, 1, {line, line}), kShadow, 0.2);
  FillContour(picture, sheet, kPaper);
  const double band = at(8);
  for (int i = 0; i < 3; ++i) {
    // The bands stack upward from floor(bottom). Band i's top is (3 - i) bands above it, so the
    // last colour ends up at the bottom edge.
    FillContour(picture, RectContour(left, std::floor(bottom) - (3 - i) * band, right - left, band), kBands[i]);
  }
  // The drop's centre and radii are scaled but not rounded the way the straight edges are.
  const Contour drop = DropContour({(left + right) / 2, 38 * scale}, 9 * scale, 20 * scale);
  FillContour(picture, drop, kPaper);
  // The outlines come after the bands so they lie on top. The flap is filled after the sheet
  // outline so the turned corner covers it, and is then outlined itself.
  StrokePath(picture, drop, true, line, kInk);
  StrokePath(picture, sheet, true, line, kInk);
  const Contour flap = DogEarFlapContour(left, top, right - left, fold);
  FillContour(picture, flap, kPaperShade);
  StrokePath(picture, flap, true, line, kInk);
  return picture;
}

const Swatch* SwatchOfBitmap(std::string_view name) {
  for (const Swatch& swatch : kSwatches) {
    if (name == swatch.bitmap) return &swatch;
  }
  return nullptr;
}

// A button face in the swatch colour inside a dark rim and a light inner ring, so white and
// black both stand out on a grey dialog.
ui::PixelBuffer DrawSwatch(std::string_view name, int width, int height) {
  // A name with no swatch gives a block in the rim colour only.
  const Swatch* swatch = SwatchOfBitmap(name);
  ui::PixelBuffer picture = ui::MakePixelBuffer(width, height, kSwatchRim);
  if (swatch == nullptr) return picture;
  if (swatch->index == kCheckerboardIndex) {
    constexpr int kSquare = 4;  // pixels: the preview's 8 x 8 rule at half size
    // The checks are counted from the inner corner at (1, 1). A square is dark when the sum of its
    // row and column index is odd, so the top-left check is light. Squares at the edge are cut to
    // width - 1 - left so the 1-pixel rim survives.
    ui::FillRect(picture, 1, 1, width - 2, height - 2, kCheckerLight);
    for (int top = 1; top < height - 1; top += kSquare) {
      for (int left = 1; left < width - 1; left += kSquare) {
        if (((top - 1) / kSquare + (left - 1) / kSquare) % 2 == 1) {
          ui::FillRect(picture, left, top, std::min(kSquare, width - 1 - left),
                       std::min(kSquare, height - 1 - top), kCheckerDark);
        }
      }
    }
    return picture;
  }
  // The rim keeps its outer pixel. Next comes a 1-pixel ring of the colour mixed 45% toward white,
  // and the colour itself fills from 2 pixels in.
  ui::FillRect(picture, 1, 1, width - 2, height - 2, Mix(swatch->colour, kPaper, 0.45));
  ui::FillRect(picture, 2, 2, width - 4, height - 4, swatch->colour);
  return picture;
}

// The peel-from-the-right-corner button: a sheet whose top right corner is turned up, with an
// arrow lifting it away. The left one is its mirror image.
ui::PixelBuffer DrawPeelButton(int width, int height, bool on) {
  ui::PixelBuffer picture = ui::MakePixelBuffer(width, height, on ? kAccentPale : kButtonFace);
  if (on) {
    // The half-pixel rectangle lands the 1-pixel accent border on the outermost pixels.
    const Contour rim = RectContour(0.5, 0.5, width - 1, height - 1);
    StrokePath(picture, rim, true, 1, kAccent);
  }
  const ui::Rgb outline = on ? kInk : kInkFaint;
  // Coordinates here are fixed pixels laid out for the 30 x 30 table size. DrawArtworkSized at
  // another size keeps this drawing unscaled.
  const Contour sheet = DogEaredSheetContour(4.5, 8.5, 15, 19, 7);
  FillContour(picture, sheet, on ? kPaper : Mix(kButtonFace, kPaper, 0.6));
  StrokePath(picture, sheet, true, 1, outline);
  const Contour flap = DogEarFlapContour(4.5, 8.5, 15, 7);
  FillContour(picture, flap, on ? kAccent : kPaperShade);
  StrokePath(picture, flap, true, 1, on ? kAccentDark : kInkFaint);
  const ui::Rgb arrow = on ? kAccentDark : kInkFaint;
  // The shaft stops at (24, 4.3). The head's base lies 5.5 back from the tip, at about (22.1,
  // 5.8), so the shaft end sits inside the head rather than poking past its point.
  const Point from{19, 8}, tip{26.5, 2.5};
  StrokePath(picture, {from, {24, 4.3}}, false, 2, arrow);
  FillContour(picture, ArrowHead(tip, from, 5.5, 3.2), arrow);
  return picture;
}

// Only the right-hand buttons are drawn directly; the left-hand ones mirror them.
ui::PixelBuffer DrawPeelRightOff(std::string_view, int width, int height) { return DrawPeelButton(width, height, false); }
ui::PixelBuffer DrawPeelRightOn(std::string_view, int width, int height) { return DrawPeelButton(width, height, true); }
ui::PixelBuffer DrawPeelLeftOff(std::string_view, int width, int height) {
  ui::PixelBuffer picture = DrawPeelButton(width, height, false);
  MirrorHorizontally(picture);
  return picture;
}
ui::PixelBuffer DrawPeelLeftOn(std::string_view, int width, int height) {
  ui::PixelBuffer picture = DrawPeelButton(width, height, true);
  MirrorHorizontally(picture);
  return picture;
}

// The marker at a copy's corner: the two edges of a sheet meeting at a top right corner that is
// turned over. A bright flap inside a dark outline shows on light and dark media alike.
ui::PixelBuffer DrawPeelMarkerRight(std::string_view, int width, int height) {
  ui::PixelBuffer picture = MakeClearBuffer(width, height, kPaper);
  // The fold is 70% of the width, rounded: at 12 pixels it is round(8.4) = 8. The top edge then
  // runs to 3.5 and the right edge starts at 8.5, leaving the corner to the flap.
  const double right = width - 0.5, fold = std::round(width * 0.7);
  StrokePath(picture, {{0, 0.5}, {right - fold, 0.5}}, false, 1, kInk);
  StrokePath(picture, {{right, fold + 0.5}, {right, height + 0.5}}, false, 1, kInk);
  const Contour flap = DogEarFlapContour(0.5, 0.5, right - 0.5, fold);
  // The flap's shadow is moved one pixel left and down, away from the lifted corner.
  FillContour(picture, Placed(flap, 1, {-1, 1}), kShadow, 0.3);
  FillContour(picture, flap, kAccentLight);
  StrokePath(picture, flap, true, 1, kInk);
  return picture;
}
ui::PixelBuffer DrawPeelMarkerLeft(std::string_view name, int width, int height) {
  ui::PixelBuffer picture = DrawPeelMarkerRight(name, width, height);
  MirrorHorizontally(picture);
  return picture;
}

// Dashes round a rectangle, alternately dark and light so the frame shows on any background.
void DrawDashedFrame(ui::PixelBuffer& picture, double x, double y, double width, double height,
                     double dash, double line) {
  const Point corners[] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  for (int side = 0; side < 4; ++side) {
    const Point a = corners[side], b = corners[(side + 1) % 4];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Each side is cut into an even number of pieces, at least 2, so it starts dark and ends
    // light. For "#104" (scale 0.75), a 405-pixel side with 13.5-pixel dashes gives 15 x 2 = 30
    // pieces.
    const int count = std::max(2, static_cast<int>(std::lround(length / dash / 2)) * 2);
    for (int i = 0; i < count; ++i) {
      const double t0 = static_cast<double>(i) / count, t1 = static_cast<double>(i + 1) / count;
      const Contour piece = LineContour({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
                                        {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, line);
      FillContour(picture, piece, i % 2 == 0 ? kInk : kPaper, i % 2 == 0 ? 0.6 : 0.85);
    }
  }
}

// The empty preview: a dashed drop frame round a sheet with a picture on it and an arrow
// pointing down into it. Drawn in a 600 x 848 design and scaled; the rest stays transparent.
ui::PixelBuffer DrawStartPicture(std::string_view, int width, int height) {
  ui::PixelBuffer picture = MakeClearBuffer(width, height, kPaper);
  // The 848-tall design is centred vertically: for "#139" at 298 x 421 the scale is about 0.4967,
  // and origin.y comes to about -0.09.
  const double scale = width / 600.0;
  const Point origin{0, (height - 848 * scale) / 2};
  const auto place = [&](const Contour& contour) { return Placed(contour, scale, origin); };
  // The frame line is never thinner than 2 pixels, however small the scale.
  DrawDashedFrame(picture, 30 * scale, origin.y + 30 * scale, 540 * scale, 788 * scale, 18 * scale,
                  std::max(2.0, 4 * scale));

  const Contour sheet = place(DogEaredSheetContour(190, 380, 220, 290, 50));
  // The shadow is the same sheet placed 6 design units right and down, drawn under the paper fill.
  FillContour(picture, Placed(DogEaredSheetContour(190, 380, 220, 290, 50), scale,
                              {origin.x + 6 * scale, origin.y + 6 * scale}), kShadow, 0.18);
  FillContour(picture, sheet, kPaper);
  FillContour(picture, place(EllipseContour({258, 460}, 24, 24)), kSun);
  FillContour(picture, place(Contour{{305, 640}, {345, 565}, {385, 640}}), kAccentLight);
  // The darker triangle is drawn last, so it overlaps the lighter one.
  FillContour(picture, place(Contour{{215, 640}, {285, 515}, {355, 640}}), kAccent);
  StrokePath(picture, sheet, true, std::max(1.5, 5 * scale), kInk);
  const Contour flap = place(DogEarFlapContour(190, 380, 220, 50));
  FillContour(picture, flap, kPaperShade);
  StrokePath(picture, flap, true, std::max(1.5, 5 * scale), kInk);

  const Contour arrow = place({{278, 150}, {322, 150}, {322, 265}, {365, 265}, {300, 345},
                               {235, 265}, {278, 265}});
  // A wide paper-coloured stroke goes down first and the fill then covers its inner half. This
  // leaves a pale border of about 6 x scale pixels round the arrow.
  StrokePath(picture, arrow, true, 12 * scale, kPaper, 0.9);
  FillContour(picture, arrow, kAccent);
  return picture;
}

struct Artwork {
  std::string_view name;
  int width, height;  // pixels
  ui::PixelBuffer (*draw)(std::string_view name, int width, int height);
};

// The first entry with a matching name wins; the entries' order is also the order ArtworkNames
// returns. "#103" and "icon" share one drawing at different sizes.
constexpr Artwork kArtwork[] = {
    {"#103", 34, 34, DrawMotif},
    {"#104", 450, 636, DrawStartPicture},
    {"#105", 600, 848, DrawStartPicture},
    {"#122", 20, 50, DrawSwatch},
    {"#123", 20, 20, DrawSwatch},
    {"#124", 20, 20, DrawSwatch},
    {"#125", 20, 20, DrawSwatch},
    {"#126", 20, 20, DrawSwatch},
    {"#127", 20, 20, DrawSwatch},
    {"#128", 20, 20, DrawSwatch},
    {"#129", 20, 20, DrawSwatch},
    {"#130", 20, 20, DrawSwatch},
    {"#131", 20, 20, DrawSwatch},
    {"#132", 20, 20, DrawSwatch},
    {"#133", 20, 20, DrawSwatch},
    {"#134", 20, 20, DrawSwatch},
    {"#135", 20, 20, DrawSwatch},
    {"#136", 20, 20, DrawSwatch},
    {"#137", 20, 20, DrawSwatch},
    {"#138", 20, 20, DrawSwatch},
    {"#139", 298, 421, DrawStartPicture},
    {"#140", 12, 12, DrawPeelMarkerRight},
    {"#141", 12, 12, DrawPeelMarkerLeft},
    {"#142", 30, 30, DrawPeelRightOff},
    {"#143", 30, 30, DrawPeelLeftOff},
    {"#144", 30, 30, DrawPeelRightOn},
    {"#145", 30, 30, DrawPeelLeftOn},
    {"icon", 64, 64, DrawMotif},
};

// The names are copied at compile time, so ArtworkNames can return a span over static storage.
constexpr auto kArtworkNames = [] {
  std::array<std::string_view, std::size(kArtwork)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kArtwork[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> ArtworkNames() { return kArtworkNames; }

// An unknown name gives an empty buffer.
ui::PixelBuffer DrawArtwork(std::string_view name) {
  for (const Artwork& artwork : kArtwork) {
    if (artwork.name == name) return artwork.draw(name, artwork.width, artwork.height);
  }
  return {};
}

ui::PixelBuffer DrawArtworkSized(std::string_view name, int width, int height) {
  // A width or height below 1 returns an empty buffer before any lookup.
  if (width < 1 || height < 1) return {};
  for (const Artwork& artwork : kArtwork) {
    if (artwork.name == name) return artwork.draw(name, width, height);
  }
  return {};
}

void DrawOver(ui::PixelBuffer& target, const ui::PixelBuffer& picture, int x, int y) {
  // The overlap is clipped to the target. For example, x = -5 with a 20-pixel picture on a
  // 100-pixel target covers columns 0..15, reading the picture from its column 5.
  const int left = std::max(x, 0), right = std::min(x + picture.width, target.width);
  const int top = std::max(y, 0), bottom = std::min(y + picture.height, target.height);
  if (left >= right || top >= bottom) return;
  const auto offset = [](const ui::PixelBuffer& buffer, int column, int row) {
    return (static_cast<size_t>(row) * static_cast<size_t>(buffer.width) + static_cast<size_t>(column)) *
           ui::kBytesPerPixel;
  };
  for (int row = top; row < bottom; ++row) {
    std::uint8_t* into = target.bgra.data() + offset(target, left, row);
    const std::uint8_t* from = picture.bgra.data() + offset(picture, left - x, row - y);
    for (int column = left; column < right; ++column, into += ui::kBytesPerPixel, from += ui::kBytesPerPixel) {
      // Byte 3 is alpha. Opaque pixels are copied whole and fully transparent ones are skipped;
      // the rest are blended, with the BGR bytes reordered to RGB and alpha taken as a fraction.
      if (from[3] == 255) std::memcpy(into, from, ui::kBytesPerPixel);
      else if (from[3] != 0) BlendPixel(into, {from[2], from[1], from[0]}, from[3] / 255.0);
    }
  }
}

}  // namespace vm::app
