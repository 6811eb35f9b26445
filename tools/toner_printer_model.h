// A plain model of a four-toner LED printer on white paper, from which the printer profile's
// tables are built: the colour that a given ink coverage prints, and the ink that prints a given
// colour (black replacing part of the grey component, the total ink held under a limit).
//
// Cyan, magenta and yellow mix as area-weighted shares of the eight colours their dots make where
// they overlap (paper, each toner, each pair, all three), each of those measured rather than
// taken as the product of the single toners: real toners absorb outside their own band as well,
// so that all three together print a near-neutral dark where a product of three ideal filters
// prints a saturated red-brown. Black lies over the mix as a neutral filter.
#pragma once

#include <lcms2.h>

#include <array>

namespace vm::profiles {

// Coverage of each toner, 0 (none) to 1 (solid).
struct Ink {
  double c = 0, m = 0, y = 0, k = 0;
};

// The printer's measurements and ink rules. Colours are CIELAB under D50.
struct PrinterData {
  cmsCIELab paper{95.0, 0.0, -2.0};
  // Each toner printed solid on the paper.
  cmsCIELab cyan{55.0, -37.0, -50.0};
  cmsCIELab magenta{48.0, 74.0, -3.0};
  cmsCIELab yellow{89.0, -5.0, 93.0};
  cmsCIELab black{18.0, 0.5, 0.0};
  // Two and three colour toners printed solid over each other. Each takes light away from its
  // parts in every cone channel, so that more toner on a spot never lightens it.
  cmsCIELab red{46.0, 68.0, 42.0};              // magenta + yellow
  cmsCIELab green{48.0, -70.0, 34.0};           // cyan + yellow
  cmsCIELab blue{25.0, 16.0, -43.0};            // cyan + magenta
  cmsCIELab threeColourBlack{22.0, -2.5, 0.0};  // cyan + magenta + yellow
  // Dot gain: a coverage a prints as a + dotGain * a * (1 - a), so 50% prints as 50% + dotGain/4.
  double dotGain = 0.5;
  // Light scattered in the paper passes the toner twice, partly through different dots; the
  // Yule-Nielsen factor n (1: no scattering, 2: full) darkens and saturates tints.
  double yuleNielsen = 1.8;
  // Share of the light the toner surface reflects unfiltered; it sets how deep a black can get.
  double surfaceReflection = 0.008;
  double totalInkLimit = 3.0;  // sum of the four coverages, 3.0 = 300%
  // Black replaces part of the grey component: none above blackStartLightness, growing with the
  // square of the darkness below it to solid at blackFullLightness (L*, paper-relative), and
  // halved for a colour blackHalfChroma more colourful than blackFullChroma, so that dark bright
  // colours stay clean. Black starts late: mid greys keep the colour toners' own balance, where
  // black shown as equal cyan, magenta and yellow (as the preview folds it) would tint them warm.
  double blackStartLightness = 65.0;
  double blackFullLightness = 12.0;
  double blackFullChroma = 8.0;
  double blackHalfChroma = 30.0;
};

// Which colour toners lie on a spot: a set of these bits indexes Printer::overlap.
inline constexpr int kCyanBit = 1, kMagentaBit = 2, kYellowBit = 4;
inline constexpr int kOverlapCount = 8;

// The model ready to evaluate: each overlap colour and black as filters on three cone channels.
struct Printer {
  PrinterData data;
  // Transmittance to the power 1 / n per cone channel, 0..1, of each set of colour toners printed
  // solid (index 0 is bare paper, 1.0 throughout) and of the black toner.
  std::array<std::array<double, 3>, kOverlapCount> overlap{};
  std::array<double, 3> blackFilter{};
};

Printer MakePrinter(const PrinterData& data);

// The colour printed by `ink`, relative to the paper: bare paper is the D50 white (L* 100).
cmsCIEXYZ PrintedXyz(const Printer& printer, const Ink& ink);
cmsCIELab PrintedLab(const Printer& printer, const Ink& ink);

// The ink for a paper-relative colour: black by the colour's lightness and chroma, then the cyan,
// magenta and yellow that match the colour beside that black and under the ink limit. A colour
// outside the gamut gets the nearest printable one, lightness weighted above hue and chroma.
Ink InkForLab(const Printer& printer, const cmsCIELab& target);

// The perceptual rendering stretches the printer's range over the whole reference range: the
// paper onto the D50 white and the printer's deepest neutral onto the perceptual reference black.
// The stretch is linear in XYZ, as black point compensation is, so it inverts exactly.
struct PerceptualMapping {
  cmsCIEXYZ printerBlack{};  // paper-relative
};

PerceptualMapping MakePerceptualMapping(const Printer& printer);
cmsCIELab PerceptualFromRelative(const PerceptualMapping& mapping, const cmsCIELab& relative);
cmsCIELab RelativeFromPerceptual(const PerceptualMapping& mapping, const cmsCIELab& perceptual);

}  // namespace vm::profiles
