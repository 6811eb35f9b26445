// The copies across and down the sheet become one image before the job is written: the printer
// gets a single picture with the gaps already in it, so every copy lands where the preview
// showed it. Every composed image carries two zero columns on the right and two zero rows at
// the bottom.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vm::job {

// The composed image may not exceed this many bytes (1 GiB): the printer and this process
// hold it whole.
inline constexpr long long kLargestComposedBytes = 1'073'741'824;

// Five plane runs per row, as the toner planes come.
inline constexpr int kRunsPerRow = 5;

struct CopyArrangement {
  int across = 1, down = 1;                       // copies
  float copyWidth = 0, copyHeight = 0;            // one copy as printed, points
  int gapX = 0, gapY = 0;                         // between neighbouring copies, points
  float printableWidth = 0, printableHeight = 0;  // points
};

// The composed image's geometry.
struct ComposedImage {
  int cols = 0, rows = 0;          // pixels, the two zero columns and rows included
  int gapXPixels = 0, gapYPixels = 0;  // between neighbouring copies
  float scaleX = 0, scaleY = 0;    // the whole image as printed, points
  int gapX = 0, gapY = 0;          // the gaps in points after any shrinking to the printable area
};

// Plans the image for copies of `width` x `height` pixels. A gap that would run the copies past
// the printable area shrinks. Nothing when the image would exceed kLargestComposedBytes, when
// the copies would have to overlap completely to fit, or for an empty copy.
std::optional<ComposedImage> PlanComposedImage(int width, int height,
                                               const CopyArrangement& copies);

// Called after each source row with the percentage done.
using PercentDone = std::function<void(int percent)>;

// Builds the planned image from one copy's planes (height rows of five runs of width bytes):
// one allocation of the final size, zero-filled, and a block copy per run and copy.
std::vector<std::uint8_t> ComposeCopies(const std::uint8_t* planes, int width, int height,
                                        const CopyArrangement& copies,
                                        const ComposedImage& image,
                                        const PercentDone& progress = {});

}  // namespace vm::job
