#include "platform/cups_paper_form.h"

#include <climits>
#include <cstdint>

namespace vm::platform {
namespace {

constexpr std::int64_t kHundredthsOfMmPerInch = 2540;

// numerator / denominator rounded to the nearest integer, ties to even; both not negative and
// the denominator positive. Integer arithmetic keeps exact halves exact.
std::int64_t DivideRoundingHalfToEven(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t quotient = numerator / denominator;
  const std::int64_t twiceRemainder = 2 * (numerator % denominator);
  if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0)) {
    ++quotient;
  }
  return quotient;
}

// A length in hundredths of a millimetre at `dpi`; nullopt when the count does not fit an int.
std::optional<int> Pixels(int hundredthsOfMm, int dpi) {
  const std::int64_t pixels = DivideRoundingHalfToEven(
      static_cast<std::int64_t>(hundredthsOfMm) * dpi, kHundredthsOfMmPerInch);
  if (pixels > INT_MAX) return std::nullopt;
  return static_cast<int>(pixels);
}

}  // namespace

DeviceResolution ResolutionFromIpp(ipp_attribute_t* printerResolution) {
  if (printerResolution == nullptr || ippGetValueTag(printerResolution) != IPP_TAG_RESOLUTION ||
      ippGetCount(printerResolution) < 1) {
    return kFallbackResolution;
  }
  int yRes = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  const int xRes = ippGetResolution(printerResolution, 0, &yRes, &units);
  if (xRes <= 0 || yRes <= 0) return kFallbackResolution;
  if (units == IPP_RES_PER_INCH) return {xRes, yRes};

  // Dots per centimetre: 2.54 centimetres to the inch.
  const std::int64_t xDpi = DivideRoundingHalfToEven(static_cast<std::int64_t>(xRes) * 254, 100);
  const std::int64_t yDpi = DivideRoundingHalfToEven(static_cast<std::int64_t>(yRes) * 254, 100);
  if (xDpi > INT_MAX || yDpi > INT_MAX) return kFallbackResolution;
  return {static_cast<int>(xDpi), static_cast<int>(yDpi)};
}

std::optional<PaperForm> PaperFormFromMedia(const cups_size_t& media,
                                            DeviceResolution resolution) {
  if (resolution.xDpi <= 0 || resolution.yDpi <= 0) return std::nullopt;
  if (media.width <= 0 || media.length <= 0) return std::nullopt;
  if (media.left < 0 || media.right < 0 || media.top < 0 || media.bottom < 0) return std::nullopt;
  // A form whose margins meet or cross leaves nothing to print on.
  if (static_cast<std::int64_t>(media.left) + media.right >= media.width ||
      static_cast<std::int64_t>(media.top) + media.bottom >= media.length) {
    return std::nullopt;
  }

  const std::optional<int> width = Pixels(media.width, resolution.xDpi);
  const std::optional<int> height = Pixels(media.length, resolution.yDpi);
  const std::optional<int> left = Pixels(media.left, resolution.xDpi);
  const std::optional<int> right = Pixels(media.right, resolution.xDpi);
  const std::optional<int> top = Pixels(media.top, resolution.yDpi);
  const std::optional<int> bottom = Pixels(media.bottom, resolution.yDpi);
  if (!width || !height || !left || !right || !top || !bottom) return std::nullopt;

  PaperForm form;
  form.pageWidthPixels = *width;
  form.pageHeightPixels = *height;
  form.topPixels = *top;
  form.leftPixels = *left;
  form.rightPixels = *right;
  form.bottomPixels = *bottom;
  form.xDpi = resolution.xDpi;
  form.yDpi = resolution.yDpi;
  return form;
}

}  // namespace vm::platform
