/*
 * Builds outlines as lists of points and fills them into a blue-green-red-coverage buffer with
 * anti-aliased edges. FillShape does the work: it turns every contour side into an edge with a
 * winding sign, crosses each pixel row with five sample lines, adds each line's inside spans as
 * fractional coverage per column, then blends that row in through BlendPixel. FillContour and
 * StrokePath reduce to FillShape. The outline makers produce clockwise point lists, so overlapping
 * pieces add up rather than cancel, and Reversed and Placed reshape outlines before filling.
 */
#include "app/artwork_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vm::app {

namespace {

// Each pixel row is sampled on this many lines; across a line the coverage is exact.
constexpr int kSamplesPerRow = 5;

// The upper end is stored first, so a sample line at y meets the edge when y0 <= y < y1; winding
// keeps the direction the contour ran before the ends were swapped.
struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
  int winding;            // +1 for an edge running down the screen, -1 up
};

// Where one active edge meets the current sample line; sorted by x, the crossings are walked left
// to right to track the winding number.
struct Crossing {
  double x;
  int winding;
};

// Shoelace sum: for the rectangle (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1, 0, giving area
// 1, so clockwise on screen comes out positive.
double SignedArea(const Contour& contour) {
  double twice = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const Point& a = contour[i];
    const Point& b = contour[(i + 1) % contour.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;  // positive for clockwise on screen (y down)
}

// Without this, a bar whose corners came out the other way would count -1 and cut a hole where it
// overlaps another stroke piece.
Contour Clockwise(Contour contour) {
  if (SignedArea(contour) < 0) std::reverse(contour.begin(), contour.end());
  return contour;
}

// Adds a weight to the pixels under [left, right), the end pixels by the part they hold.
void AddSpan(std::vector<float>& cover, double left, double right, float weight) {
  // Span ends are clamped to the row, so a shape reaching past either side only adds to pixels
  // that exist. With weight 0.2, [2.3, 4.6) adds 0.14 to pixel 2, 0.2 to pixel 3 and 0.12 to pixel
  // 4.
  const double width = static_cast<double>(cover.size());
  left = std::clamp(left, 0.0, width);
  right = std::clamp(right, 0.0, width);
  if (left >= right) return;
  const size_t first = static_cast<size_t>(left);
  const size_t last = static_cast<size_t>(right);
  // Both ends inside one pixel: that pixel gets only the span's width.
  if (first == last) {
    cover[first] += static_cast<float>(right - left) * weight;
    return;
  }
  cover[first] += static_cast<float>(static_cast<double>(first + 1) - left) * weight;
  for (size_t x = first + 1; x < last; ++x) cover[x] += weight;
  // When right equals the row's width, last is one past the end and is skipped.
  if (last < cover.size()) cover[last] += static_cast<float>(right - static_cast<double>(last)) * weight;
}

int SegmentsForRadius(double radius) {
  const double perimeter = 2 * std::numbers::pi * radius;
  return std::clamp(static_cast<int>(std::ceil(perimeter / 1.5)), 12, 256);
}

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

ui::PixelBuffer MakeClearBuffer(int width, int height, ui::Rgb colour) {
  ui::PixelBuffer buffer = ui::MakePixelBuffer(width, height, colour);
  // Byte 3 of each pixel is its coverage; only that byte is cleared, so the colour stays behind
  // it.
  for (size_t i = 3; i < buffer.bgra.size(); i += ui::kBytesPerPixel) buffer.bgra[i] = 0;
  return buffer;
}

void BlendPixel(std::uint8_t* bgra, ui::Rgb colour, double opacity) {
  // Zero or negative opacity changes nothing, which also keeps total above 0 for the division
  // below.
  if (opacity <= 0) return;
  opacity = std::min(opacity, 1.0);
  // below is the pixel's coverage still showing through the new layer, total the result's
  // coverage. Over coverage 0 the colour is taken unchanged at coverage opacity; at 0.5 over a
  // fully covered pixel the channels meet halfway and coverage stays 255.
  const double below = bgra[3] / 255.0 * (1 - opacity);
  const double total = opacity + below;
  const std::uint8_t source[3] = {colour.blue, colour.green, colour.red};
  for (int channel = 0; channel < 3; ++channel) {
    const double mixed = (source[channel] * opacity + bgra[channel] * below) / total;
    bgra[channel] = static_cast<std::uint8_t>(std::lround(mixed));
  }
  bgra[3] = static_cast<std::uint8_t>(std::lround(total * 255));
}

void FillShape(ui::PixelBuffer& target, std::span<const Contour> contours, ui::Rgb colour,
               double opacity) {
  if (target.width < 1 || target.height < 1) return;
  std::vector<Edge> edges;
  // Bounds start inverted (top at the bottom edge, left at the right edge) so the points pull them
  // in; horizontal sides count here too.
  double top = target.height, bottom = 0, left = target.width, right = 0;
  for (const Contour& contour : contours) {
    for (size_t i = 0; i < contour.size(); ++i) {
      const Point& a = contour[i];
      const Point& b = contour[(i + 1) % contour.size()];
      top = std::min(top, a.y);
      bottom = std::max(bottom, a.y);
      left = std::min(left, a.x);
      right = std::max(right, a.x);
      // A horizontal side never crosses a sample line, so it adds no edge.
      if (a.y == b.y) continue;
      if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, +1});
      else edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
  }
  if (edges.empty()) return;
  // Sorted by upper end so edges can be taken in order as the sample lines move down.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  // Only rows and columns inside both the contours' bounding box and the buffer are sampled and
  // blended.
  const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
  const int lastRow = std::min(target.height - 1, static_cast<int>(std::ceil(bottom)));
  const int firstColumn = std::max(0, static_cast<int>(std::floor(left)));
  const int lastColumn = std::min(target.width - 1, static_cast<int>(std::ceil(right)));
  if (firstRow > lastRow || firstColumn > lastColumn) return;

  // One row's coverage per column, gathered over its sample lines and reset to 0 as it is blended.
  std::vector<float> cover(static_cast<size_t>(target.width), 0.0f);
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  size_t nextEdge = 0;
  // Each sample line adds 1/5, so a pixel inside on all five lines reaches full coverage.
  const float weight = 1.0f / kSamplesPerRow;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int sample = 0; sample < kSamplesPerRow; ++sample) {
      // For row 7 the lines lie at 7.1, 7.3, 7.5, 7.7 and 7.9.
      const double y = row + (sample + 0.5) / kSamplesPerRow;
      while (nextEdge < edges.size() && edges[nextEdge].y0 <= y) active.push_back(&edges[nextEdge++]);
      std::erase_if(active, [y](const Edge* edge) { return edge->y1 <= y; });
      crossings.clear();
      for (const Edge* edge : active) {
        // Linear interpolation along the edge; y1 > y0, so this never divides by zero.
        const double x = edge->x0 + (y - edge->y0) * (edge->x1 - edge->x0) / (edge->y1 - edge->y0);
        crossings.push_back({x, edge->winding});
      }
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      // Nonzero rule: a span opens where the winding leaves 0 and closes where it returns. Two
      // overlapping clockwise outlines give 1, 2, 1, 0, one span; a reversed outline inside a
      // clockwise one brings the winding to 0 at the hole's near side.
      int winding = 0;
      double spanStart = 0;
      for (const Crossing& crossing : crossings) {
        const int before = winding;
        winding += crossing.winding;
        if (before == 0 && winding != 0) spanStart = crossing.x;
        if (before != 0 && winding == 0) AddSpan(cover, spanStart, crossing.x, weight);
      }
    }
    std::uint8_t* line = target.bgra.data() + static_cast<size_t>(row) * static_cast<size_t>(target.width) *
                                                  ui::kBytesPerPixel;
    for (int x = firstColumn; x <= lastColumn; ++x) {
      float& covered = cover[static_cast<size_t>(x)];
      // Negligible coverage is skipped; the sum is held at 1 before opacity scales it.
      if (covered > 0.002f) {
        BlendPixel(line + static_cast<size_t>(x) * ui::kBytesPerPixel, colour,
                   std::min(covered, 1.0f) * opacity);
      }
      covered = 0;
    }
  }
}

void FillContour(ui::PixelBuffer& target, const Contour& contour, ui::Rgb colour, double opacity) {
  FillShape(target, std::span<const Contour>(&contour, 1), colour, opacity);
}

// Strokes as one union: a square-ended bar per segment and a disc of half the width at every
// point, filled together so overlaps blend once.
void StrokePath(ui::PixelBuffer& target, const Contour& path, bool closed, double width,
                ui::Rgb colour, double opacity) {
  std::vector<Contour> pieces;
  const double half = width / 2;
  // An open path of n points has n - 1 segments; a closed one adds the side from the last point
  // back to the first.
  const size_t segments = closed ? path.size() : (path.empty() ? 0 : path.size() - 1);
  for (size_t i = 0; i < segments; ++i) {
    const Point a = path[i];
    const Point b = path[(i + 1) % path.size()];
    if (a.x != b.x || a.y != b.y) pieces.push_back(LineContour(a, b, width));
  }
  // The discs round the joins and ends; a one-point path draws a dot.
  for (const Point& joint : path) pieces.push_back(EllipseContour(joint, half, half));
  FillShape(target, pieces, colour, opacity);
}

Contour RectContour(double x, double y, double width, double height) {
  return {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
}

// a = (0,0), b = (10,0), width 4 give the normal (0, 2) and corners (0,2), (10,2), (10,-2),
// (0,-2), whose area is negative, so Clockwise reverses them.
Contour LineContour(Point a, Point b, double width) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // Coinciding ends give an empty outline, which adds no edges.
  if (length <= 0) return {};
  const double nx = -(b.y - a.y) / length * width / 2, ny = (b.x - a.x) / length * width / 2;
  return Clockwise({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
}

Contour EllipseContour(Point centre, double radiusX, double radiusY) {
  const int segments = SegmentsForRadius(std::max(radiusX, radiusY));
  Contour contour;
  contour.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    // The angle grows from the right-hand point downward on screen, so the ellipse runs clockwise.
    const double angle = 2 * std::numbers::pi * i / segments;
    contour.push_back({centre.x + radiusX * std::cos(angle), centre.y + radiusY * std::sin(angle)});
  }
  return contour;
}

Contour DropContour(Point centre, double radius, double tipAbove) {
  // The tip must lie outside the circle for the acos below; at least 1.01 radii keeps radius /
  // tipAbove under 1.
  tipAbove = std::max(tipAbove, radius * 1.01);
  // The sides leave the circle where a line from the tip just touches it.
  const double touch = std::acos(radius / tipAbove);
  // With y down, -pi/2 is the circle's top. With the tip two radii up, touch is pi/3 and the arc
  // runs from -pi/6 round the bottom to 7pi/6, then the outline closes back to the tip.
  const double from = -std::numbers::pi / 2 + touch;
  const double to = 3 * std::numbers::pi / 2 - touch;
  const int segments = SegmentsForRadius(radius);
  Contour contour{{centre.x, centre.y - tipAbove}};
  for (int i = 0; i <= segments; ++i) {
    const double angle = from + (to - from) * i / segments;
    contour.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
  return contour;
}

Contour DogEaredSheetContour(double x, double y, double width, double height, double fold) {
  return {{x, y}, {x + width - fold, y}, {x + width, y + fold}, {x + width, y + height}, {x, y + height}};
}

Contour DogEarFlapContour(double x, double y, double width, double fold) {
  const Point foldTop{x + width - fold, y};
  const Point foldSide{x + width, y + fold};
  const Point tip{x + width - fold, y + fold};  // where the corner lands when laid flat
  // A triangle whose tip is rounded off and held slightly up, as a corner starting to curl.
  const Point from = Lerp(foldSide, tip, 0.7), to = Lerp(foldTop, tip, 0.7);
  // The control point: 95% of the way from the fold line's midpoint to the tip.
  const Point bend = Lerp(Lerp(foldTop, foldSide, 0.5), tip, 0.95);
  Contour contour{foldTop, foldSide};
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    // Lerp of two Lerps is a quadratic Bezier from `from` through `bend` to `to`, sampled at nine
    // points; the outline then closes back to foldTop.
    contour.push_back(Lerp(Lerp(from, bend, t), Lerp(bend, to, t), t));
  }
  return contour;
}

Contour Reversed(Contour contour) {
  // Turning the order flips the winding sign, so inside a clockwise outline it brings the count
  // back to 0.
  std::reverse(contour.begin(), contour.end());
  return contour;
}

Contour Placed(const Contour& contour, double scale, Point offset) {
  Contour placed;
  placed.reserve(contour.size());
  // (2, 3) at scale 10 and offset (5, 5) becomes (25, 35).
  for (const Point& point : contour) placed.push_back({point.x * scale + offset.x, point.y * scale + offset.y});
  return placed;
}

void MirrorHorizontally(ui::PixelBuffer& buffer) {
  for (int y = 0; y < buffer.height; ++y) {
    std::uint8_t* line = buffer.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(buffer.width) *
                                                  ui::kBytesPerPixel;
    // Whole pixels swap from both ends toward the middle; with an odd width the middle column
    // stays.
    for (int left = 0, right = buffer.width - 1; left < right; ++left, --right) {
      std::swap_ranges(line + left * ui::kBytesPerPixel, line + (left + 1) * ui::kBytesPerPixel,
                       line + right * ui::kBytesPerPixel);
    }
  }
}

}  // namespace vm::app
