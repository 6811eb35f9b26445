#include "colour/screen_lut.h"

#include <algorithm>
#include <array>

namespace vm::colour {

namespace {

constexpr int kCells = ScreenLut::kNodes - 1;
constexpr int kOne = 256;  // a whole cell in fraction units

// Each 8-bit ink value as its cell and the fraction of the way across it (0..256).
struct Position {
  std::array<std::uint16_t, 256> cell{};
  std::array<std::uint16_t, 256> fraction{};
};

constexpr Position MakePositions() {
  Position p;
  for (int v = 0; v < 256; ++v) {
    const int scaled = (v * kCells * kOne * 2 + 255) / (255 * 2);  // rounded
    int cell = scaled / kOne;
    if (cell > kCells - 1) cell = kCells - 1;
    p.cell[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(cell);
    p.fraction[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(scaled - cell * kOne);
  }
  return p;
}

constexpr Position kPositions = MakePositions();

constexpr std::size_t kStrideC = 3;
constexpr std::size_t kStrideM = kStrideC * ScreenLut::kNodes;
constexpr std::size_t kStrideY = kStrideM * ScreenLut::kNodes;
constexpr std::size_t kStrideK = kStrideY * ScreenLut::kNodes;

// Tetrahedral interpolation: the cube of a cell is cut into six tetrahedra along its diagonal;
// the one holding the point follows the inks' fractions from largest to smallest. The corners
// past the cell's origin are the origin plus the first ink's step, plus the second's, plus all
// three. Indexed by which of cyan >= magenta, magenta >= yellow, cyan >= yellow hold.
struct Tetrahedron {
  std::uint32_t first, second;  // node offsets of the second and third corners
  std::uint8_t order[3];        // the inks (0 cyan, 1 magenta, 2 yellow), largest fraction first
};

constexpr Tetrahedron kTetrahedra[8] = {
    // c<m, m<y, c<y: y > m > c
    {kStrideY, kStrideY + kStrideM, {2, 1, 0}},
    // c>=m, m<y, c<y: y > c >= m
    {kStrideY, kStrideY + kStrideC, {2, 0, 1}},
    // c<m, m>=y, c<y: m >= y > c
    {kStrideM, kStrideM + kStrideY, {1, 2, 0}},
    // c>=m, m>=y, c<y: impossible (c >= m >= y), treated as c >= m >= y
    {kStrideC, kStrideC + kStrideM, {0, 1, 2}},
    // c<m, m<y, c>=y: impossible (y > m > c >= y), treated as y > m > c
    {kStrideY, kStrideY + kStrideM, {2, 1, 0}},
    // c>=m, m<y, c>=y: c >= y > m
    {kStrideC, kStrideC + kStrideY, {0, 2, 1}},
    // c<m, m>=y, c>=y: m > c >= y
    {kStrideM, kStrideM + kStrideC, {1, 0, 2}},
    // c>=m, m>=y, c>=y: c >= m >= y
    {kStrideC, kStrideC + kStrideM, {0, 1, 2}},
};

constexpr std::size_t kFarCorner = kStrideC + kStrideM + kStrideY;

}  // namespace

std::vector<std::uint16_t> ScreenLutNodeInputs() {
  std::vector<std::uint16_t> inputs;
  inputs.reserve(ScreenLut::kNodeCount * 4);
  for (int k = 0; k < ScreenLut::kNodes; ++k) {
    for (int y = 0; y < ScreenLut::kNodes; ++y) {
      for (int m = 0; m < ScreenLut::kNodes; ++m) {
        for (int c = 0; c < ScreenLut::kNodes; ++c) {
          for (int value : {c, m, y, k}) {
            inputs.push_back(static_cast<std::uint16_t>((value * 65535 + kCells / 2) / kCells));
          }
        }
      }
    }
  }
  return inputs;
}

void ApplyScreenLut(const ScreenLut& lut, const std::uint8_t* records, std::size_t recordBytes,
                    std::uint8_t* screen, std::size_t screenBytes, std::size_t count) {
  if (lut.empty()) return;
  const std::uint16_t* nodes = lut.nodes.data();
  // Runs of one colour (flat artwork, transparent surroundings) take the previous result.
  std::uint32_t previousInks = 0;
  const std::uint8_t* previousScreen = nullptr;
  for (std::size_t i = 0; i < count; ++i, records += recordBytes, screen += screenBytes) {
    const std::size_t c = records[0], m = records[1], y = records[2], k = records[3];
    const std::uint32_t inks = static_cast<std::uint32_t>(c | m << 8 | y << 16 | k << 24);
    if (previousScreen != nullptr && inks == previousInks) {
      std::copy_n(previousScreen, 3, screen);
      previousScreen = screen;
      continue;
    }
    previousInks = inks;
    previousScreen = screen;
    const std::uint16_t* base = nodes + kPositions.cell[c] * kStrideC +
                                kPositions.cell[m] * kStrideM + kPositions.cell[y] * kStrideY +
                                kPositions.cell[k] * kStrideK;
    const int fractions[3] = {kPositions.fraction[c], kPositions.fraction[m],
                              kPositions.fraction[y]};
    const int fk = kPositions.fraction[k];
    const Tetrahedron& t =
        kTetrahedra[(fractions[0] >= fractions[1] ? 1 : 0) | (fractions[1] >= fractions[2] ? 2 : 0) |
                    (fractions[0] >= fractions[2] ? 4 : 0)];
    const int f1 = fractions[t.order[0]], f2 = fractions[t.order[1]], f3 = fractions[t.order[2]];
    // The two black slices around the fourth ink, or just one when it sits on a node (white
    // toner is often all or nothing).
    const int firstSlice = fk == kOne ? 1 : 0, lastSlice = fk == 0 ? 0 : 1;
    for (int ch = 0; ch < 3; ++ch) {
      // Each slice from its tetrahedron's four corners, down to 16 bits before the step in black
      // so nothing overflows, then to 8 bits, rounded.
      int slice[2] = {0, 0};
      for (int s = firstSlice; s <= lastSlice; ++s) {
        const std::uint16_t* n = base + static_cast<std::size_t>(s) * kStrideK + ch;
        const int n0 = n[0], n1 = n[t.first], n2 = n[t.second], n3 = n[kFarCorner];
        slice[s] = (n0 * kOne + f1 * (n1 - n0) + f2 * (n2 - n1) + f3 * (n3 - n2) + kOne / 2) >> 8;
      }
      const int value16 = (slice[0] * (kOne - fk) + slice[1] * fk + kOne / 2) >> 8;
      screen[ch] = static_cast<std::uint8_t>((value16 * 255 + 32767) / 65535);
    }
  }
}

}  // namespace vm::colour
