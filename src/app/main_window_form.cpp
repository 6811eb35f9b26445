/*
 * Describes the main window as data: its control table, its menu bar and the shortened labels of
 * recent files. Each row gives a control's kind, id, text slot or kNoSlot, literal text or artwork
 * name, position, size and style. MainWindowForm combines the table with the menus and the stored
 * geometry. Most rows sit at fixed pixel coordinates, while the colour switches and swatch buttons
 * are placed by loops from a column origin and a pitch. The menus take their captions from the
 * text table, and each non-empty recent file adds an item whose id is fixed by its list position.
 */
#include "app/main_window_form.h"

#include "app/main_window_ids.h"
#include "app/swatches.h"
#include "text/utf8_text.h"

namespace vm::app {

namespace {

using ui::ControlKind;
using ui::ControlRow;
using ui::kNoSlot;
namespace style = ui::style;

// x of the switch column; kCheckColumnTop and the pitch give each switch's y below it.
constexpr int kCheckColumnX = 257;     // pixels
constexpr int kCheckColumnTop = 8;     // pixels
constexpr int kCheckColumnPitch = 24;  // pixels between the colour switches
// Top-left corner of the preview picture; its size comes from the arguments of MainWindowControls.
constexpr int kPreviewX = 695, kPreviewY = 2;

// The four drop-down lists are created sorted, so FillFixedLists selects items by their text
// rather than by their position.
constexpr unsigned kSortedList = style::kSorted;

// Byte offsets where each character of a UTF-8 text starts; a stray byte counts as one character.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  size_t pos = 0;
  while (pos < text.size()) {
    starts.push_back(pos);
    // When the decoder finds no code point, the position moves on one byte, so a stray byte counts
    // as one character and the loop still advances.
    if (!text::NextCodePoint(text, pos)) ++pos;
  }
  return starts;
}

// Fields go in ControlRow's order; the style defaults to none, so most rows leave it out.
ControlRow Row(ControlKind kind, int id, int slot, const char* literal, int x, int y, int width,
               int height, unsigned controlStyle = style::kNone) {
  return {kind, id, slot, literal, x, y, width, height, controlStyle};
}

}  // namespace

// The preview size is the only geometry that varies; every other control has fixed coordinates or
// a place computed by a loop.
std::vector<ControlRow> MainWindowControls(int previewWidth, int previewHeight) {
  using K = ControlKind;
  std::vector<ControlRow> rows = {
      Row(K::ProgressBar, id::kProgressBar, kNoSlot, "ProgressBar1", 8, 111, 222, 30),
      Row(K::Label, id::kStatusLine, 38, "", 5, 145, 232, 20, style::kCentre),
      Row(K::DropDownList, id::kPrinterList, kNoSlot, "", 8, 169, 222, 90, kSortedList),
      Row(K::Label, id::kPrinterCaption, 42, "", 10, 194, 230, 19),
      Row(K::DropDownList, id::kTrayList, kNoSlot, "", 8, 215, 222, 90, kSortedList),
      Row(K::Label, id::kTrayCaption, 43, "", 10, 238, 200, 20),
      Row(K::DropDownList, id::kMediaList, kNoSlot, "", 8, 259, 222, 90, kSortedList),
      Row(K::Label, id::kMediaCaption, 44, "", 10, 285, 200, 20),
      Row(K::DropDownList, id::kPaperList, kNoSlot, "", 8, 305, 218, 90, kSortedList),
      Row(K::Label, id::kPaperCaption, 30, "", 10, 329, 200, 20),
      Row(K::TextBox, id::kCopies, kNoSlot, "1", 8, 351, 35, 20),
      Row(K::Spinner, id::kCopiesSpinner, kNoSlot, "", 42, 351, 15, 20),
      Row(K::Label, id::kCopiesCaption, 45, "", 65, 352, 200, 21),
      Row(K::CheckBox, id::kTrayCheck, 31, "", 130, 332, 120, 20),
      Row(K::PushButton, id::kPrintButton, 28, "", 8, 380, 100, 30),
      Row(K::PushButton, id::kExitButton, 7, "", 130, 380, 100, 30),
  };
  // The colour and orientation switches stand in one column, 24 pixels apart.
  const std::array<std::pair<int, int>, 7> switches = {{{id::kDisplayWhite, 46},
                                                        {id::kThresholdOn, 47},
                                                        {id::kPrintWhite, 48},
                                                        {id::kPrintCmy, 49},
                                                        {id::kMirror, 50},
                                                        {id::kRotate, 51},
                                                        {id::kFlip, 175}}};
  // Each switch's y is 8 + i x 24: Display White at 8, Print CMY (i = 3) at 80, Flip (i = 6) at
  // 152, all at x 257 and 140 by 28 pixels.
  for (size_t i = 0; i < switches.size(); ++i) {
    rows.push_back(Row(K::CheckBox, switches[i].first, switches[i].second, "", kCheckColumnX,
                       kCheckColumnTop + static_cast<int>(i) * kCheckColumnPitch, 140, 28));
  }
  const std::vector<ControlRow> rest = {
      Row(K::Picture, id::kPreview, kNoSlot, "#102", kPreviewX, kPreviewY, previewWidth,
          previewHeight, style::kAcceptsDrops),
      Row(K::Label, id::kAddWhiteValue, kNoSlot, "60%", 632, 70, 37, 20, style::kCentre),
      Row(K::TextBox, id::kDpi, kNoSlot, "0", 280, 380, 50, 23, style::kReadOnly),
      Row(K::TextBox, id::kZoom, kNoSlot, "100%", 385, 380, 50, 23, style::kReadOnly),
      Row(K::Label, id::kDpiCaption, 58, "", 247, 382, 30, 20, style::kRight),
      Row(K::Label, id::kYSizeCaption, 57, "", 320, 268, 62, 20, style::kCentre),
      Row(K::Label, id::kXSizeCaption, 56, "", 253, 268, 62, 20, style::kCentre),
      Row(K::Label, id::kUnitLabel, kNoSlot, "--", 396, 258, 33, 20),
      Row(K::TextBox, id::kXSize, kNoSlot, "0", 255, 238, 60, 23, style::kDecimalNumber),
      Row(K::TextBox, id::kYSize, kNoSlot, "0", 323, 238, 60, 23, style::kDecimalNumber),
      Row(K::Label, id::kUnnamed, 59, "", 333, 382, 50, 20, style::kRight),
      Row(K::Label, id::kZoomCaption, 59, "", 438, 384, 50, 22, style::kRight),
      Row(K::Slider, id::kAddWhiteSlider, kNoSlot, "", 401, 70, 232, 23),
      Row(K::Slider, id::kWhiteDensitySlider, kNoSlot, "", 401, 11, 232, 23),
      Row(K::Label, id::kWhiteDensityCaption, 52, "", 407, 34, 221, 20, style::kCentre),
      Row(K::Label, id::kAddWhiteCaption, 54, "", 407, 95, 221, 20, style::kCentre),
      Row(K::Spinner, id::kZoomSpinner, kNoSlot, "", 490, 378, 17, 33),
      Row(K::Label, id::kWhiteDensityValue, kNoSlot, "100%", 632, 10, 37, 20, style::kCentre),
      Row(K::Slider, id::kBrightnessSlider, kNoSlot, "", 401, 130, 232, 23),
      Row(K::Label, id::kBrightnessCaption, 55, "", 426, 154, 183, 20, style::kCentre),
      Row(K::Picture, id::kLogo, kNoSlot, "#103", 8, 5, 34, 34),
      Row(K::Label, id::kProductLine, 29, "", 7, 66, 222, 35, style::kCentre),
      Row(K::Label, id::kBrightnessLow, kNoSlot, "-15", 400, 153, 30, 20),
      Row(K::Label, id::kBrightnessHigh, kNoSlot, "+15", 614, 153, 30, 20),
      Row(K::Label, id::kBrightnessValue, kNoSlot, "0", 632, 129, 30, 20),
      Row(K::TextBox, id::kXCopies, kNoSlot, "1", 255, 298, 40, 23, style::kDigitsOnly),
      Row(K::Spinner, id::kXCopiesSpinner, kNoSlot, "", 295, 300, 15, 20),
      Row(K::TextBox, id::kYCopies, kNoSlot, "1", 323, 298, 40, 23, style::kDigitsOnly),
      Row(K::Spinner, id::kYCopiesSpinner, kNoSlot, "", 363, 300, 15, 20),
      Row(K::TextBox, id::kTotalCopies, kNoSlot, "1", 389, 298, 50, 23,
          style::kReadOnly | style::kDisabled),
      Row(K::Label, id::kXCopiesCaption, 60, "", 253, 328, 62, 40, style::kCentre),
      Row(K::Label, id::kYCopiesCaption, 61, "", 324, 328, 62, 40, style::kCentre),
      Row(K::Label, id::kTotalCaption, 62, "", 386, 328, 56, 20, style::kCentre),
      Row(K::CheckBox, id::kAutoTile, 63, "", 443, 285, 146, 50,
          style::kMultiLine | style::kCentre),
      Row(K::PushButton, id::kFitToPage, 64, "", 521, 380, 139, 30),
  };
  // The table reads in this order: the left column, then the switches, then the other fixed
  // controls.
  rows.insert(rows.end(), rest.begin(), rest.end());

  // The swatch column, from the top down; the checkerboard button at the foot is taller.
  for (size_t i = 0; i < kSwatchColumnOrder.size(); ++i) {
    // i counts from the top of the swatch column, giving y = kSwatchColumnTop + i x kSwatchPitch.
    const int buttonId = kSwatchColumnOrder[i];
    const Swatch swatch = *SwatchOfButton(buttonId);
    // The button whose id matches the kSwatches entry just before kCheckerboardIndex counts as the
    // checkerboard one and gets kCheckerSwatchHeight instead of the square size.
    const bool last = buttonId == kSwatches[kCheckerboardIndex - 1].buttonId;
    rows.push_back(Row(K::ImageButton, buttonId, kNoSlot, swatch.bitmap, kSwatchColumnX,
                       kSwatchColumnTop + static_cast<int>(i) * kSwatchPitch, kSwatchSize,
                       last ? kCheckerSwatchHeight : kSwatchSize));
  }

  // kGroupStart on the first placement button begins the radio group, so the four placement
  // choices exclude one another.
  const std::vector<ControlRow> tail = {
      Row(K::RadioButton, id::kPlaceTopLeft, kNoSlot, "", 598, 194, 20, 20, style::kGroupStart),
      Row(K::RadioButton, id::kPlaceTopCentre, kNoSlot, "", 618, 194, 20, 20),
      Row(K::RadioButton, id::kPlaceTopRight, kNoSlot, "", 638, 194, 20, 20),
      Row(K::RadioButton, id::kPlaceCentre, kNoSlot, "", 618, 231, 20, 20),
      Row(K::GroupFrame, id::kPlacementFrame, kNoSlot, "", 592, 184, 70, 100),
      Row(K::ImageToggle, id::kPeelRight, kNoSlot, "#142", 630, 326, 30, 30),
      Row(K::ImageToggle, id::kPeelLeft, kNoSlot, "#143", 590, 326, 30, 30),
      Row(K::Label, id::kPeelCaption, 173, "", 431, 334, 152, 20, style::kRight),
      Row(K::StatusBar, id::kStatusBar, kNoSlot, "", 0, 0, 0, 0),
      Row(K::Label, id::kModeLabel, kNoSlot, "", 30, 82, 179, 27, style::kCentre),
      Row(K::PushButton, id::kPosteriseButton, 180, "", 257, 190, 110, 30),
  };
  rows.insert(rows.end(), tail.begin(), tail.end());
  return rows;
}

// Captions come from numbered text slots; Print and Exit carry their shortcut text after a tab.
std::vector<ui::Menu> MainWindowMenus(const text::UiTextTable& texts,
                                      const settings::RecentFiles& recent) {
  const auto text = [&](int slot) { return text::UiText(texts, slot); };
  ui::Menu file{text(10),
                {{id::kMenuOpenFile, text(11), true},
                 {id::kMenuPrint, text(12) + "\tCtrl+P", true},
                 {id::kMenuPrintMargins, text(137), true},
                 {id::kMenuPrintBlank, text(174), true},
                 {id::kMenuExit, text(13) + "\tAlt+F4", true}}};
  // Empty recent entries are skipped, but each kept entry uses the id at its own index i, so
  // OnMenu's match on kRecentMenuIds[n - 1] maps it back to position n.
  for (size_t i = 0; i < recent.size(); ++i) {
    if (!recent[i].empty()) {
      file.items.push_back({id::kRecentMenuIds[i], RecentFileLabel(recent[i]), true});
    }
  }
  ui::Menu tools{text(14),
                 {{id::kMenuInputProfile, text(16), true},
                  {id::kMenuOutputProfile, text(17), true},
                  {id::kMenuPosterise, text(180), true},
                  {id::kMenuCustomPaper, text(147), true},
                  {id::kMenuUnitsSettings, text(19), true},
                  {id::kMenuSaveSettings, text(21), true},
                  {id::kMenuLoadSettings, text(22), true},
                  {id::kMenuLoadDefaults, text(23), true}}};
  ui::Menu utility{text(129),
                   {{id::kMenuColourMode, text(187), true},
                    {id::kMenuPrinterMode, text(128), true},
                    {id::kMenuLanguage, text(20), true}}};
  // The Help menu's title and its first item share one text slot.
  ui::Menu help{text(24), {{id::kMenuHelp, text(24), true}, {id::kMenuAbout, text(26), true}}};
  return {file, tools, utility, help};
}

// Length is counted in characters, not bytes, so a multibyte character is never split.
std::string RecentFileLabel(const std::string& path) {
  constexpr size_t kLongest = 35, kHead = 3, kTail = 32;
  const std::vector<size_t> starts = CharacterStarts(path);
  // A path of up to 35 characters is shown whole.
  if (starts.size() <= kLongest) return path;
  // A 40-character path keeps characters 0 to 2, then "...", then characters 8 to 39: 3 + 3 + 32 =
  // 38 characters in all.
  return path.substr(0, starts[kHead]) + "..." + path.substr(starts[starts.size() - kTail]);
}

}  // namespace vm::app
