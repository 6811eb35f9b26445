// The work that main-window commands hand to the picture, colour, layout, print and
// configuration subsystems. Each hook is one named step; an empty hook does nothing, so a command
// whose subsystem is absent leaves the window as it was and shows no made-up result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace vm::app {

struct App;

struct MainHooks {
  using Step = std::function<void(App&, ui::Window&)>;

  // A picture just loaded: its working grids, the colour transform, the preview and the size
  // fields in the user's unit. False when it could not be converted.
  std::function<bool(App&, ui::Window&)> convertPicture;

  // Colour options and the preview
  Step applyColourOptions;
  Step colourModeDialog;
  std::function<bool(App&, ui::Window&)> posteriseDialog;  // true when an option changed
  Step reconvert;
  Step loadDefaults;
  Step redrawPreview;
  Step inputProfileDialog;
  Step outputProfileDialog;
  std::function<void(App&, ui::Window&, const std::string& media)> applyMediaPresets;

  // Page layout
  Step relayout;
  Step fillPaperList;
  Step paperChosen;
  Step customPaperDialog;
  Step printMarginsDialog;
  Step applyBottomMarginRule;
  Step fitCheck;  // scales the picture down when it no longer fits the printable area
  Step fitToPage;
  Step autoTile;
  std::function<void(App&, ui::Window&, int box)> sizeEdited;
  Step rewriteSizeBoxes;
  std::function<void(App&, ui::Window&, int box)> limitTypedCopies;
  std::function<void(App&, ui::Window&, int spinner, int step)> copiesSpun;  // X and Y copies
  std::function<void(App&, ui::Window&, int step)> zoomSpun;

  // Printing
  Step print;
  Step printBlankPage;
  Step printerModeDialog;
  Step refreshPrintOptions;
  // Sends the bytes as a raw job to the chosen printer; the delivery code fills it. False when
  // sending failed.
  std::function<bool(App&, const std::vector<std::uint8_t>& bytes)> sendRawCommand;

  // Configuration files
  Step saveSettings;
  Step loadSettings;
  Step refreshUnitFields;

  // Attached printers for the about box: one "name Serial number" line each.
  std::function<std::vector<std::string>(App&)> attachedPrinters;
};

}  // namespace vm::app
