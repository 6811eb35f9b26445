// The work that main-window commands hand to the picture, colour, layout, print and
// configuration subsystems. Each hook is one named step; an empty hook does nothing, so a command
// whose subsystem is absent leaves the window as it was and shows no made-up result.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace vm::app {

struct App;

struct MainHooks {
  using Step = std::function<void(App&, ui::Window&)>;

  // Picture input
  Step openPicture;  // the open dialog, then the load
  std::function<bool(App&, ui::Window&, int number)> loadRecentFile;  // 1..5; true when loaded
  std::function<void(App&, ui::Window&, const std::vector<std::string>& paths)> dropFiles;
  Step flipPicture;  // reloads the newest recent file with the new row order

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

  // Configuration files
  Step saveSettings;
  Step loadSettings;
  Step refreshUnitFields;

  // Attached printers for the about box: one "name Serial number" line each.
  std::function<std::vector<std::string>(App&)> attachedPrinters;
};

}  // namespace vm::app
