// A plain model of a four-toner LED printer on white paper, from which the printer profile's
// tables are built: the colour that a given ink coverage prints, and the ink that prints a given
// colour (black replacing part of the grey component, the total ink held under a limit).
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
  // colours stay clean.
  double blackStartLightness = 80.0;
  double blackFullLightness = 15.0;
  double blackFullChroma = 8.0;
  double blackHalfChroma = 30.0;
};

// The model ready to evaluate: each toner as a filter on three cone channels.
struct Printer {
  PrinterData data;
  // Transmittance to the power 1 / n of each toner (c, m, y, k) per cone channel, 0..1.
  std::array<std::array<double, 3>, 4> filter{};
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
