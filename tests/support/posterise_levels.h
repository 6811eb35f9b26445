// What the posterise dialog's three sliders and their value texts show, for the tests of the
// dialog on its own and from the main window.
#pragma once

#include <ostream>
#include <string>

#include "colour/posterise_dialog.h"
#include "platform/headless_ui.h"

namespace vm::test {

struct Levels {
  int boundary, crop, blackCrop;
  std::string boundaryText, cropText, blackCropText;
  bool operator==(const Levels&) const = default;
};

inline Levels Shown(const ui::HeadlessWindow& dialog) {
  using namespace colour::posterise_dialog;
  return {dialog.position(kBoundarySlider), dialog.position(kCropSlider),
          dialog.position(kBlackCropSlider), dialog.text(kBoundaryValue),
          dialog.text(kCropValue), dialog.text(kBlackCropValue)};
}

inline void PrintTo(const Levels& l, std::ostream* os) {
  *os << l.boundary << "/" << l.crop << "/" << l.blackCrop << " texts " << l.boundaryText << "/"
      << l.cropText << "/" << l.blackCropText;
}

}  // namespace vm::test
