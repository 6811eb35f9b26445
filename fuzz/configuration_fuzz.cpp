// A configuration read from any text: every value stays within its bounds, and what a save would
// write from it reads back as the same configuration.
// Links: vm_settings

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/saved_configuration.h"

namespace {

using vm::settings::SavedConfiguration;

bool Bounded(const std::string& value) { return value.size() <= vm::profile::kMaxValueChars; }

bool SameTexts(const SavedConfiguration& a, const SavedConfiguration& b) {
  return a.margins.right == b.margins.right && a.margins.left == b.margins.left &&
         a.margins.bottom == b.margins.bottom && a.margins.top == b.margins.top &&
         a.paperText == b.paperText && a.posterise == b.posterise;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vm::settings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SavedConfiguration read = ReadConfigurationText(text);

  if (read.brightnessSliderPosition < 0 || read.brightnessSliderPosition > kBrightnessSliderMax) {
    std::abort();
  }
  if (!Bounded(read.paperText) || !Bounded(read.margins.right) || !Bounded(read.margins.left) ||
      !Bounded(read.margins.bottom) || !Bounded(read.margins.top)) {
    std::abort();
  }
  for (const std::string& value : read.posterise) {
    if (!Bounded(value)) std::abort();
  }

  // Numbers and the curve table come back as read; a flag comes back as 0 or 1, and the slider
  // where it shows the same number. A cut value that ends in a blank loses it once, so the texts
  // are compared from the second reading on.
  const SavedConfiguration again = ReadConfigurationText(ConfigurationText(read));
  if (again.whiteMaskPercent != read.whiteMaskPercent ||
      again.tonerPercent != read.tonerPercent || again.whiteOverlayPercent != 2 ||
      again.display != (read.display != 0) || again.tonerOn != (read.tonerOn != 0) ||
      again.tonerSave != (read.tonerSave != 0) || again.curves != read.curves ||
      BrightnessShownAt(again.brightnessSliderPosition) !=
          BrightnessShownAt(read.brightnessSliderPosition)) {
    std::abort();
  }
  const SavedConfiguration third = ReadConfigurationText(ConfigurationText(again));
  if (!SameTexts(third, again) ||
      third.brightnessSliderPosition != again.brightnessSliderPosition) {
    std::abort();
  }
  return 0;
}
