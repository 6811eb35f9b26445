// Small drawing helpers for the program's own artwork: outlines made of points, filled with
// anti-aliased edges and laid over a pixel buffer with coverage.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixel_buffer.h"

namespace vm::app {

struct Point {
  double x = 0, y = 0;  // pixels from the top left corner of the buffer, y down
};

// A closed outline; the last point joins the first.
using Contour = std::vector<Point>;

// A buffer of the given size with coverage 0 everywhere. The colour is kept in the pixels so a
// backend that ignores coverage still shows something calm.
ui::PixelBuffer MakeClearBuffer(int width, int height, ui::Rgb colour);

// Lays a colour with the given opacity (0..1) over one pixel, keeping the pixel's own coverage
// in mind (a transparent pixel takes the colour as it is).
void BlendPixel(std::uint8_t* bgra, ui::Rgb colour, double opacity);

// Fills the inside of the contours with the nonzero rule: contours running the same way add up,
// a contour running the other way inside another cuts a hole. Edges are anti-aliased.
void FillShape(ui::PixelBuffer& target, std::span<const Contour> contours, ui::Rgb colour,
               double opacity = 1.0);
void FillContour(ui::PixelBuffer& target, const Contour& contour, ui::Rgb colour,
                 double opacity = 1.0);

// Draws a line of the given width (pixels) through the points, with round joins and ends.
void StrokePath(ui::PixelBuffer& target, const Contour& path, bool closed, double width,
                ui::Rgb colour, double opacity = 1.0);

// Outlines, all running clockwise on screen; Reversed() turns one into a hole.
Contour RectContour(double x, double y, double width, double height);
// A bar of the given width (pixels) from a to b, cut square at both ends.
Contour LineContour(Point a, Point b, double width);
Contour EllipseContour(Point centre, double radiusX, double radiusY);
// A drop standing on its round end: the circle below, the tip above it.
Contour DropContour(Point centre, double radius, double tipAbove);
// A rectangle with its top right corner cut off along a line from (right - fold, top) to
// (right, top + fold): the outline of a sheet with that corner turned over.
Contour DogEaredSheetContour(double x, double y, double width, double height, double fold);
// The turned-over corner of that sheet, its tip rounded as if starting to curl.
Contour DogEarFlapContour(double x, double y, double width, double fold);
Contour Reversed(Contour contour);

// The same outline scaled about the origin, then moved.
Contour Placed(const Contour& contour, double scale, Point offset);

// Swaps left and right in the whole buffer.
void MirrorHorizontally(ui::PixelBuffer& buffer);

}  // namespace vm::app
