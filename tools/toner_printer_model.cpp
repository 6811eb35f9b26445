#include "toner_printer_model.h"

#include <algorithm>
#include <cmath>

namespace vm::profiles {

namespace {

using Cmy = std::array<double, 3>;
using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

// Solver settings: a lightness error counts twice a hue or chroma error of the same size, so
// out-of-gamut colours keep their lightness first.
constexpr double kLightnessWeight = 2.0;
constexpr int kMostSolverSteps = 80;
constexpr double kDerivativeStep = 1e-6;  // coverage
constexpr double kGoodEnoughCost = 1e-12;
constexpr Cmy kSolverStart = {0.3, 0.3, 0.3};

Vector3 ChannelsOf(const cmsCIEXYZ& xyz) { return {xyz.X, xyz.Y, xyz.Z}; }

cmsCIEXYZ XyzOf(const cmsCIELab& lab) {
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  return xyz;
}

cmsCIELab LabOf(const cmsCIEXYZ& xyz) {
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
  return lab;
}

// Light is filtered per channel of a sharpened (Bradford) cone space, where the channels overlap
// far less than X, Y and Z do, so that tints between the measured colours mix the way toners do.
// clang-format off
constexpr Matrix3 kXyzToCone = {{{0.8951, 0.2664, -0.1614},
                                 {-0.7502, 1.7135, 0.0367},
                                 {0.0389, -0.0685, 1.0296}}};
constexpr Matrix3 kConeToXyz = {{{0.9869929, -0.1470543, 0.1599627},
                                 {0.4323053, 0.5183603, 0.0492912},
                                 {-0.0085287, 0.0400428, 0.9684867}}};
// clang-format on

Vector3 Times(const Matrix3& m, const Vector3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Vector3 ConesOf(const cmsCIELab& lab) { return Times(kXyzToCone, ChannelsOf(XyzOf(lab))); }

double PrintedCoverage(double dotGain, double coverage) {
  const double a = std::clamp(coverage, 0.0, 1.0);
  return a + dotGain * a * (1.0 - a);
}

// Black for a paper-relative colour: none in light colours, then growing with the square of the
// darkness, so light greys carry no black dots; less of it the more colourful the colour is.
double BlackFor(const PrinterData& data, const cmsCIELab& target) {
  const double range = data.blackStartLightness - data.blackFullLightness;
  const double darkness = std::clamp((data.blackStartLightness - target.L) / range, 0.0, 1.0);
  // Near-neutral colours (chroma within blackFullChroma) get the full amount.
  const double chroma =
      std::max(0.0, std::hypot(target.a, target.b) - data.blackFullChroma) / data.blackHalfChroma;
  return darkness * darkness / (1.0 + chroma * chroma);
}

Vector3 Residual(const cmsCIELab& printed, const cmsCIELab& target) {
  return {kLightnessWeight * (printed.L - target.L), printed.a - target.a, printed.b - target.b};
}

double Cost(const Vector3& r) { return r[0] * r[0] + r[1] * r[1] + r[2] * r[2]; }

// The nearest coverages inside 0..1 whose sum is at most `limit`: clamp, then take the same
// amount from each toner (never below 0) until the sum fits.
Cmy Feasible(Cmy x, double limit) {
  for (double& v : x) v = std::clamp(v, 0.0, 1.0);
  if (x[0] + x[1] + x[2] <= limit) return x;
  double low = 0.0, high = 1.0;
  for (int i = 0; i < 50; ++i) {
    const double cut = 0.5 * (low + high);
    double sum = 0.0;
    for (double v : x) sum += std::max(0.0, v - cut);
    (sum > limit ? low : high) = cut;
  }
  for (double& v : x) v = std::max(0.0, v - high);
  return x;
}

// Solves m x = b by elimination with partial pivoting; a singular system gives no step.
Vector3 Solve(Matrix3 m, Vector3 b) {
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 3; ++row) {
      if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
    }
    if (std::fabs(m[pivot][col]) < 1e-300) return {0.0, 0.0, 0.0};
    std::swap(m[col], m[pivot]);
    std::swap(b[col], b[pivot]);
    for (int row = col + 1; row < 3; ++row) {
      const double f = m[row][col] / m[col][col];
      for (int j = col; j < 3; ++j) m[row][j] -= f * m[col][j];
      b[row] -= f * b[col];
    }
  }
  Vector3 x{};
  for (int row = 2; row >= 0; --row) {
    double s = b[row];
    for (int j = row + 1; j < 3; ++j) s -= m[row][j] * x[j];
    x[row] = s / m[row][row];
  }
  return x;
}

// Cyan, magenta and yellow that print nearest to `target` beside black `k`, their sum at most
// `limit`: damped Gauss-Newton steps, each projected back into the allowed coverages.
Cmy SolveCmy(const Printer& printer, const cmsCIELab& target, double k, double limit, Cmy x) {
  auto residualAt = [&](const Cmy& v) {
    return Residual(PrintedLab(printer, {v[0], v[1], v[2], k}), target);
  };
  x = Feasible(x, limit);
  Vector3 r = residualAt(x);
  double cost = Cost(r);
  double damping = 1e-3;
  for (int step = 0; step < kMostSolverSteps && cost > kGoodEnoughCost; ++step) {
    Matrix3 jacobian{};  // jacobian[i][j] = d residual i / d coverage j
    for (int j = 0; j < 3; ++j) {
      Cmy moved = x;
      const double h = x[j] + kDerivativeStep <= 1.0 ? kDerivativeStep : -kDerivativeStep;
      moved[j] += h;
      const Vector3 rj = residualAt(moved);
      for (int i = 0; i < 3; ++i) jacobian[i][j] = (rj[i] - r[i]) / h;
    }
    Matrix3 normal{};
    Vector3 gradient{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        for (int l = 0; l < 3; ++l) normal[i][j] += jacobian[l][i] * jacobian[l][j];
      }
      for (int l = 0; l < 3; ++l) gradient[i] -= jacobian[l][i] * r[l];
    }
    bool improved = false;
    while (!improved && damping < 1e12) {
      Matrix3 damped = normal;
      for (int i = 0; i < 3; ++i) damped[i][i] = damped[i][i] * (1.0 + damping) + 1e-9 * damping;
      const Vector3 delta = Solve(damped, gradient);
      const Cmy candidate = Feasible({x[0] + delta[0], x[1] + delta[1], x[2] + delta[2]}, limit);
      const Vector3 rc = residualAt(candidate);
      if (Cost(rc) < cost) {
        const double moved =
            std::max({std::fabs(candidate[0] - x[0]), std::fabs(candidate[1] - x[1]),
                      std::fabs(candidate[2] - x[2])});
        x = candidate;
        r = rc;
        cost = Cost(rc);
        damping = std::max(damping / 4.0, 1e-9);
        improved = true;
        if (moved < 1e-10) return x;
      } else {
        damping *= 8.0;
      }
    }
    if (!improved) break;
  }
  return x;
}

cmsCIEXYZ ReferenceBlack() {
  return {cmsPERCEPTUAL_BLACK_X, cmsPERCEPTUAL_BLACK_Y, cmsPERCEPTUAL_BLACK_Z};
}

// The affine map per XYZ channel that keeps the white and takes black point `from` to `to`.
cmsCIELab MoveBlackPoint(const cmsCIELab& lab, const cmsCIEXYZ& from, const cmsCIEXYZ& to) {
  const Vector3 white = ChannelsOf(*cmsD50_XYZ());
  const Vector3 f = ChannelsOf(from), t = ChannelsOf(to), v = ChannelsOf(XyzOf(lab));
  Vector3 out{};
  for (std::size_t ch = 0; ch < 3; ++ch) {
    out[ch] = t[ch] + (v[ch] - f[ch]) * (white[ch] - t[ch]) / (white[ch] - f[ch]);
  }
  return LabOf({out[0], out[1], out[2]});
}

}  // namespace

Printer MakePrinter(const PrinterData& data) {
  Printer printer;
  printer.data = data;
  const Vector3 paper = ConesOf(data.paper);
  const double s = data.surfaceReflection;
  // The solid reflects s unfiltered plus (1 - s) through the toner.
  auto filterOf = [&](const cmsCIELab& solid) {
    const Vector3 cones = ConesOf(solid);
    Vector3 filter{};
    for (std::size_t ch = 0; ch < 3; ++ch) {
      const double reflected = cones[ch] / paper[ch];
      const double transmitted = std::clamp((reflected - s) / (1.0 - s), 0.0, 1.0);
      filter[ch] = std::pow(transmitted, 1.0 / data.yuleNielsen);
    }
    return filter;
  };
  printer.overlap[0] = {1.0, 1.0, 1.0};
  printer.overlap[kCyanBit] = filterOf(data.cyan);
  printer.overlap[kMagentaBit] = filterOf(data.magenta);
  printer.overlap[kYellowBit] = filterOf(data.yellow);
  printer.overlap[kCyanBit | kMagentaBit] = filterOf(data.blue);
  printer.overlap[kCyanBit | kYellowBit] = filterOf(data.green);
  printer.overlap[kMagentaBit | kYellowBit] = filterOf(data.red);
  printer.overlap[kCyanBit | kMagentaBit | kYellowBit] = filterOf(data.threeColourBlack);
  printer.blackFilter = filterOf(data.black);
  return printer;
}

cmsCIEXYZ PrintedXyz(const Printer& printer, const Ink& ink) {
  const PrinterData& d = printer.data;
  const std::array<double, 3> colour = {PrintedCoverage(d.dotGain, ink.c),
                                        PrintedCoverage(d.dotGain, ink.m),
                                        PrintedCoverage(d.dotGain, ink.y)};
  const double black = PrintedCoverage(d.dotGain, ink.k);
  // The dots fall independently, so the share of the area under exactly the toners of a set is
  // the product of each toner's coverage, or of its bare share where it is not in the set.
  std::array<double, kOverlapCount> share{};
  for (int set = 0; set < kOverlapCount; ++set) {
    double a = 1.0;
    for (int t = 0; t < 3; ++t) {
      const double covered = colour[static_cast<std::size_t>(t)];
      a *= (set & (1 << t)) != 0 ? covered : 1.0 - covered;
    }
    share[static_cast<std::size_t>(set)] = a;
  }
  const Vector3 white = Times(kXyzToCone, ChannelsOf(*cmsD50_XYZ()));
  Vector3 cones{};
  for (std::size_t ch = 0; ch < 3; ++ch) {
    double passed = 0.0;
    for (std::size_t set = 0; set < kOverlapCount; ++set) {
      passed += share[set] * printer.overlap[set][ch];
    }
    // Black lies over the colour toners: its covered share through its filter, the rest bare.
    passed *= 1.0 - black + black * printer.blackFilter[ch];
    passed = std::pow(passed, d.yuleNielsen);
    cones[ch] = white[ch] * (d.surfaceReflection + (1.0 - d.surfaceReflection) * passed);
  }
  const Vector3 out = Times(kConeToXyz, cones);
  return {out[0], out[1], out[2]};
}

cmsCIELab PrintedLab(const Printer& printer, const Ink& ink) {
  return LabOf(PrintedXyz(printer, ink));
}

Ink InkForLab(const Printer& printer, const cmsCIELab& target) {
  const double k = BlackFor(printer.data, target);
  const Cmy cmy = SolveCmy(printer, target, k, printer.data.totalInkLimit - k, kSolverStart);
  return {cmy[0], cmy[1], cmy[2], k};
}

PerceptualMapping MakePerceptualMapping(const Printer& printer) {
  const Ink deepest = InkForLab(printer, cmsCIELab{0.0, 0.0, 0.0});
  return {PrintedXyz(printer, deepest)};
}

cmsCIELab PerceptualFromRelative(const PerceptualMapping& mapping, const cmsCIELab& relative) {
  return MoveBlackPoint(relative, mapping.printerBlack, ReferenceBlack());
}

cmsCIELab RelativeFromPerceptual(const PerceptualMapping& mapping, const cmsCIELab& perceptual) {
  return MoveBlackPoint(perceptual, ReferenceBlack(), mapping.printerBlack);
}

}  // namespace vm::profiles
