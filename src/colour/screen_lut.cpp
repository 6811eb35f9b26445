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

constexpr std::size_t kLanes = 4;  // blue, green, red and a spare, so a node is 8 bytes
constexpr std::size_t kStrideC = kLanes;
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

void FinishScreenLut(ScreenLut& lut) {
  lut.fixed.assign(ScreenLut::kNodeCount * kLanes, 0);
  if (lut.nodes.size() != ScreenLut::kNodeCount * 3) {
    lut.fixed.clear();
    return;
  }
  for (std::size_t node = 0; node < ScreenLut::kNodeCount; ++node) {
    for (std::size_t ch = 0; ch < 3; ++ch) {
      // 0..65535 to 0..255 x 256, rounded.
      const std::uint32_t value = lut.nodes[node * 3 + ch];
      lut.fixed[node * kLanes + ch] = static_cast<std::uint16_t>((value * 65280u + 32767u) / 65535u);
    }
  }
}

void ApplyScreenLut(const ScreenLut& lut, const std::uint8_t* records, std::size_t recordBytes,
                    std::uint8_t* screen, std::size_t screenBytes, std::size_t count) {
  if (lut.empty()) return;
  const std::uint16_t* nodes = lut.fixed.data();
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
    const std::uint32_t fk = kPositions.fraction[k];
    const Tetrahedron& t =
        kTetrahedra[(fractions[0] >= fractions[1] ? 1 : 0) | (fractions[1] >= fractions[2] ? 2 : 0) |
                    (fractions[0] >= fractions[2] ? 4 : 0)];
    const int f1 = fractions[t.order[0]], f2 = fractions[t.order[1]], f3 = fractions[t.order[2]];
    // The four corners' weights, none negative, adding up to a whole cell.
    const std::uint32_t w0 = static_cast<std::uint32_t>(kOne - f1);
    const std::uint32_t w1 = static_cast<std::uint32_t>(f1 - f2);
    const std::uint32_t w2 = static_cast<std::uint32_t>(f2 - f3);
    const std::uint32_t w3 = static_cast<std::uint32_t>(f3);
    // One black slice, the next, or both when the fourth ink lies between nodes (white toner is
    // often all or nothing); each down to 1/256ths of a level before the step in black.
    auto slice = [&](const std::uint16_t* n, std::uint32_t out[kLanes]) {
      const std::uint16_t* n1 = n + t.first;
      const std::uint16_t* n2 = n + t.second;
      const std::uint16_t* n3 = n + kFarCorner;
      for (std::size_t ch = 0; ch < kLanes; ++ch) {
        out[ch] = (w0 * n[ch] + w1 * n1[ch] + w2 * n2[ch] + w3 * n3[ch] + kOne / 2) >> 8;
      }
    };
    std::uint32_t value[kLanes];
    if (fk == 0) {
      slice(base, value);
    } else if (fk == kOne) {
      slice(base + kStrideK, value);
    } else {
      std::uint32_t upper[kLanes];
      slice(base, value);
      slice(base + kStrideK, upper);
      for (std::size_t ch = 0; ch < kLanes; ++ch) {
        value[ch] = (value[ch] * (kOne - fk) + upper[ch] * fk + kOne / 2) >> 8;
      }
    }
    for (std::size_t ch = 0; ch < 3; ++ch) {
      screen[ch] = static_cast<std::uint8_t>((value[ch] + kOne / 2) >> 8);
    }
  }
}

}  // namespace vm::colour
