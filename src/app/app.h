// The process-wide state of the program, owned by one App that main creates and passes by
// reference: no hidden globals, so a test can make a fresh App with its own folders.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/swatches.h"
#include "colour/colour_management.h"
#include "colour/ink_grid.h"
#include "image/source_image.h"
#include "layout/media_types.h"
#include "platform/pixel_buffer.h"
#include "platform/spooler.h"
#include "platform/ui.h"
#include "platform/usb_devices.h"
#include "settings/curve_table.h"
#include "settings/recent_files.h"
#include "settings/settings_files.h"
#include "settings/start_settings.h"
#include "text/ui_text_table.h"

namespace vm::app {

// Name of the lock that keeps a second copy for the same user from starting.
inline constexpr const char* kInstanceName = "Vellumark-flare";

inline constexpr int kStartWindowWidth = 1005;   // pixels
inline constexpr int kStartWindowHeight = 494;   // pixels
inline constexpr int kStartPreviewWidth = 298;   // pixels
inline constexpr int kStartPreviewHeight = 421;  // pixels, 1.414 x the width

struct AppState {
  bool pictureLoaded = false;  // a picture is loaded and converted
  int picturesOpened = 0;      // loads that succeeded, so a caller can tell whether its load did
  int windowX = ui::kCentred, windowY = ui::kCentred;  // frame position, pixels
  int windowWidth = kStartWindowWidth;    // pixels
  int windowHeight = kStartWindowHeight;  // pixels
  float windowAspect = static_cast<float>(kStartWindowHeight) / kStartWindowWidth;
  int previewWidth = kStartPreviewWidth;    // pixels
  int previewHeight = kStartPreviewHeight;  // pixels
  int paperWidth = 595, paperHeight = 842;  // points, A4
  double printableWidth = 0, printableHeight = 0;  // points

  ui::Window* mainWindow = nullptr;  // while the main window is open
  int statusSlot = 0;  // the text slot the status line shows; 0 before any was set
  int backgroundIndex = kCheckerboardIndex;  // the preview's swatch
  ui::PixelBuffer previewBackground;  // the sheet colour the preview draws on
  int savedFocus = 0;  // control that had the focus when the main window was deactivated
  layout::PeelingMedia peelingMedia = layout::PeelingMedia::None;

  // The loaded picture as the layout sees it
  int imagePixelsX = 0, imagePixelsY = 0;      // current picture size, pixels
  int initialPixelsX = 0, initialPixelsY = 0;  // size when it was loaded, pixels
  int outWidth = 0, outHeight = 0;             // oriented picture size, pixels
  // Printed size of one copy across and down the sheet, points; 0 while no picture is loaded.
  double imageSizeX = 0, imageSizeY = 0;
  bool sizesRotated = false;  // whether imageSizeX/Y are turned with "Rotate"
  // The picture's print size at its own resolution as loaded (not turned), points.
  double naturalSizeX = 0, naturalSizeY = 0;
  double zoom = 1.0;         // imageSizeX / naturalSizeX (imageSizeY / naturalSizeX turned)
  bool layoutBusy = false;   // a size box is being rewritten: its change starts no layout
  int pendingSizeBox = 0;    // the size box being typed in, laid out when the value is confirmed

  // The layout as the print job takes it, points from the sheet's top-left corner.
  int copiesAcross = 1, copiesDown = 1;
  int copyLeft = 0, copyTop = 0;            // first copy
  int copySpacingX = 0, copySpacingY = 0;   // added between neighbouring copies

  int printerKind = 0;  // reset by each search for an attached printer

  // How often the layout ran and the picture's grids were rebuilt: what a command set going,
  // which the tests follow.
  int layoutRuns = 0;
  int pictureRefreshes = 0;

  // The zoom spinner speeds up while it is clicked quickly.
  double zoomClickSeconds = -1e9;
  int zoomClicks = 0;
};

// The main window's showing of a loaded picture, taken before a language switch so the window
// built again in the new language shows the same picture, switches, sliders and sheet.
struct KeptWindow {
  std::string fileName;  // the caption's file part; empty when it said "No File"
  std::vector<std::pair<int, bool>> checked;        // switches and their state
  std::vector<std::pair<int, bool>> enabled;        // controls the commands enable or not
  std::vector<std::pair<int, std::string>> texts;   // boxes and value labels
  std::vector<std::pair<int, int>> positions;       // sliders
  std::vector<std::pair<int, std::string>> chosen;  // lists whose items are not translated
  std::vector<std::pair<int, int>> chosenSlots;     // lists of translated items: the item's slot
  int paperWidth = 0, paperHeight = 0;              // points
  double printableWidth = 0, printableHeight = 0;   // points
  int backgroundIndex = 0;
  layout::PeelingMedia peelingMedia = layout::PeelingMedia::None;
  int statusSlot = 0;  // shown again in the new language
};

struct App {
  explicit App(ui::Ui& backend) : ui(backend) {}

  ui::Ui& ui;
  settings::SettingsFiles settings;
  settings::WriteFailureLog writeFailures;  // the failed settings writes of the running command
  std::string programFolder;  // language files and default profiles live here
  std::string instanceName = kInstanceName;
  text::UiTextTable texts;
  AppState state;
  settings::StartSettings start;
  settings::CurveTable curves{};  // read at start, written back at exit
  settings::RecentFiles recentFiles{};  // newest first, empty when unused
  image::SourceImage picture;
  std::optional<KeptWindow> keptWindow;  // set only while the window is rebuilt
  colour::InkGrid inkGrid;          // the picture in its final orientation, for printing
  colour::PreviewGrid previewGrid;  // the same for the screen
  colour::ScreenTransformCache screenTransform;  // kept between redraws of the preview
  std::uint64_t pictureMemoryLimitBytes = 0;  // 0: the machine's memory bounds a picture
  platform::Spooler* spooler = nullptr;  // print queues; none lists no printers
  std::string usbDevicesFolder = platform::kUsbDevicesFolder;  // where attached printers show
  // Seconds on a steady clock; empty uses the system's. Tests set it to step time by hand.
  std::function<double()> clockSeconds;
  // Waits while the printer takes a mode switch; empty sleeps. Tests record the waits instead.
  std::function<void(std::chrono::milliseconds)> sleep;
  // Stands in for the printer in tests: takes the printer commands that would go to the chosen
  // queue and says whether they got through. Empty: they go to the queue through the spooler.
  std::function<bool(std::span<const std::uint8_t> command)> sendPrinterCommand;
  // The command line prints what it is asked to and nothing else: no printer command goes to a
  // queue from its colour-mode or printer-mode choices.
  bool sendsPrinterCommands = true;
};

}  // namespace vm::app
