/*
 * Builds and runs the modal posterisation dialog, writing each change into the user settings the
 * moment it happens. PosteriseWindow lays out the controls from the kColoursOptions and kSliders
 * tables. RunPosteriseDialog first writes any missing levels and reads the colour mode once, then
 * sends Init, Slider and Click events to ShowStoredSet, OnSlider and OnClick. Dialog holds the
 * shared state: the files, the caller's actions, the mode whose key set every handler uses, and
 * the changed flag that becomes the result. The level texts are refreshed from storage, not from
 * the controls.
 */
#include "colour/posterise_dialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "colour/colour_mode.h"
#include "colour/colour_settings.h"
#include "settings/settings_keys.h"
#include "text/dialog_form.h"

namespace vm::colour {

namespace {

namespace ids = posterise_dialog;

// Slots pick captions from the UI text table; a control given ui::kNoSlot shows its literal text
// instead.
constexpr int kTitleSlot = 180;
constexpr int kPosteriseOnSlot = 182;
constexpr int kTwoLevelOnSlot = 183;
constexpr int kColours6Slot = 184;
constexpr int kBoundarySlot = 186;
constexpr int kCropSlot = 185;
constexpr int kBlackCropSlot = 179;
constexpr int kLoadDefaultsSlot = 23;
constexpr int kUpdateSlot = 181;
constexpr int kExitSlot = 7;

constexpr int kLevelMax = 255;  // slider range 0 to 255
constexpr int kCropOneSliderPosition = 10;  // a stored crop of 1 puts its slider here

struct ColoursOption {
  int id;
  int value;  // stored number of colours
  int captionSlot;
  const char* literal;
};

// The first button takes its caption from the text table, while the others show their number as a
// literal.
constexpr std::array<ColoursOption, 4> kColoursOptions{{
    {ids::kColours6, 1, kColours6Slot, ""},
    {ids::kColours12, 2, ui::kNoSlot, "12"},
    {ids::kColours18, 3, ui::kNoSlot, "18"},
    {ids::kColours24, 4, ui::kNoSlot, "24"},
}};
constexpr int kColoursFallbackId = ids::kColours12;  // for a stored value outside 1 to 4

struct LevelSlider {
  int slider;
  int caption;
  int captionSlot;
  int value;
  std::string_view PosteriseKeys::*key;
};

// A member pointer ties each row to its PosteriseKeys field, so this one table serves whichever
// mode's key set d.keys() returns.
constexpr std::array<LevelSlider, 3> kSliders{{
    {ids::kBoundarySlider, ids::kBoundaryCaption, kBoundarySlot, ids::kBoundaryValue,
     &PosteriseKeys::boundary},
    {ids::kCropSlider, ids::kCropCaption, kCropSlot, ids::kCropValue, &PosteriseKeys::crop},
    {ids::kBlackCropSlider, ids::kBlackCropCaption, kBlackCropSlot, ids::kBlackCropValue,
     &PosteriseKeys::blackCrop},
}};

// Window layout, in pixels of the client area.
constexpr int kWidth = 400;
constexpr int kHeight = 340;
constexpr int kMargin = 16;
constexpr int kRowHeight = 24;
// With a 58-pixel step the three slider rows sit at 126, 184 and 242 and end by 266, above the
// buttons at kButtonTop = 340 - 16 - 30 = 294.
constexpr int kSliderTop = 104;
constexpr int kSliderStep = 58;  // caption, then slider row
constexpr int kMarkWidth = 28;
constexpr int kSliderWidth = 256;
constexpr int kValueWidth = 40;
constexpr int kButtonTop = kHeight - kMargin - 30;

ui::WindowForm PosteriseWindow(const text::UiTextTable& texts) {
  using ui::ControlKind;
  ui::WindowForm form = text::DialogForm(texts, kTitleSlot, kWidth, kHeight);
  const int inner = kWidth - 2 * kMargin;
  auto& c = form.controls;
  c.push_back({ControlKind::CheckBox, ids::kPosteriseOn, kPosteriseOnSlot, {}, kMargin, 10, inner,
               kRowHeight, ui::style::kNone});
  c.push_back({ControlKind::CheckBox, ids::kTwoLevelOn, kTwoLevelOnSlot, {}, kMargin, 38, inner,
               kRowHeight, ui::style::kNone});
  int x = kMargin;
  // The first button is 160 wide and the rest 56, each followed by an 8-pixel gap, so x runs 16,
  // 184, 248, 312 and the last ends at 368, inside the right margin at 384; kGroupStart on the
  // first opens the four-button group.
  for (const ColoursOption& option : kColoursOptions) {
    const bool first = option.id == kColoursOptions.front().id;
    const int width = first ? 160 : 56;
    c.push_back({ControlKind::RadioButton, option.id, option.captionSlot, option.literal, x, 68,
                 width, kRowHeight, first ? ui::style::kGroupStart : ui::style::kNone});
    x += width + 8;
  }
  int y = kSliderTop;
  // Each slider takes two consecutive mark ids, so the six marks use ids 20 to 25, apart from
  // every other control id.
  int mark = ids::kFirstEndMark;
  for (const LevelSlider& row : kSliders) {
    const int sliderX = kMargin + kMarkWidth;
    c.push_back({ControlKind::Label, row.caption, row.captionSlot, {}, sliderX, y, kSliderWidth,
                 20, ui::style::kNone});
    const int rowY = y + 22;
    c.push_back({ControlKind::Label, mark++, ui::kNoSlot, "1", kMargin, rowY + 2, kMarkWidth, 20,
                 ui::style::kRight});
    c.push_back({ControlKind::Slider, row.slider, ui::kNoSlot, {}, sliderX, rowY, kSliderWidth,
                 kRowHeight, ui::style::kNone});
    c.push_back({ControlKind::Label, mark++, ui::kNoSlot, "255", sliderX + kSliderWidth + 4,
                 rowY + 2, kMarkWidth + 4, 20, ui::style::kNone});
    // The value label starts at 400 - 16 - 40 = 344, just past the "255" mark, which ends at 336.
    c.push_back({ControlKind::Label, row.value, ui::kNoSlot, {}, kWidth - kMargin - kValueWidth,
                 rowY + 2, kValueWidth, 20, ui::style::kCentre});
    y += kSliderStep;
  }
  c.push_back({ControlKind::PushButton, ids::kLoadDefaults, kLoadDefaultsSlot, {}, kMargin,
               kButtonTop, 130, 30, ui::style::kNone});
  c.push_back({ControlKind::PushButton, ids::kUpdate, kUpdateSlot, {}, kMargin + 142, kButtonTop,
               100, 30, ui::style::kNone});
  c.push_back({ControlKind::PushButton, ids::kExit, kExitSlot, {}, kWidth - kMargin - 100,
               kButtonTop, 100, 30, ui::style::kDefault});
  return form;
}

// blackMode is fixed for the whole run, so every key lookup edits that mode's set; changed is set
// by each stored change and cleared by Update and Load Defaults.
struct Dialog {
  const settings::SettingsFiles& files;
  const PosteriseDialogActions& actions;
  bool blackMode = false;
  bool changed = false;

  const PosteriseKeys& keys() const { return PosteriseKeysOf(blackMode); }
  int stored(std::string_view key) const {
    return settings::LenientInt(
        settings::ReadUserSetting(files, settings::section::kPosterise, key));
  }
  void store(std::string_view key, std::string_view value) const {
    settings::WriteUserSetting(files, settings::section::kPosterise, key, value);
  }
  void redraw() const {
    if (actions.redraw) actions.redraw();
  }
};

// Boundary, crop and black crop keys that are absent or empty are written for both modes, so
// the conversion never meets a missing level.
void FillMissingLevels(const settings::SettingsFiles& files) {
  for (bool blackMode : {true, false}) {
    const PosteriseKeys& keys = PosteriseKeysOf(blackMode);
    for (std::string_view key : {keys.boundary, keys.crop, keys.blackCrop}) {
      if (settings::ReadUserSetting(files, settings::section::kPosterise, key).empty()) {
        settings::WriteUserSetting(files, settings::section::kPosterise, key,
                                   std::to_string(kDefaultPosteriseLevel));
      }
    }
  }
}

// The controls from the stored set. Levels outside the slider's range are shown at its ends;
// a level that would switch its feature off entirely shows the default instead.
void ShowStoredSet(const Dialog& d, ui::Window& dialog) {
  const PosteriseKeys& keys = d.keys();
  // A stored 300 shows as 255 and a negative level shows as 0, which the checks below then
  // replace.
  const auto level = [&](std::string_view key) {
    return std::clamp(d.stored(key), 0, kLevelMax);
  };
  int boundary = level(keys.boundary);
  // Only the display falls back to the default here: nothing is written, so the stored value stays
  // as it was until a slider moves.
  if (boundary < 2) boundary = kDefaultPosteriseLevel;
  int crop = level(keys.crop);
  if (crop == 0) crop = kDefaultPosteriseLevel;
  int blackCrop = level(keys.blackCrop);
  if (blackCrop == 0) blackCrop = kDefaultPosteriseLevel;

  dialog.setPosition(ids::kBoundarySlider, boundary);
  dialog.setText(ids::kBoundaryValue, std::to_string(boundary));
  dialog.setPosition(ids::kCropSlider, crop < 2 ? kCropOneSliderPosition : crop);
  dialog.setText(ids::kCropValue, std::to_string(crop));
  dialog.setPosition(ids::kBlackCropSlider, blackCrop);
  dialog.setText(ids::kBlackCropValue, std::to_string(blackCrop));

  dialog.setChecked(ids::kPosteriseOn, d.stored(keys.on) > 0);
  dialog.setChecked(ids::kTwoLevelOn, d.stored(keys.twoLevelOn) > 0);
  const int colours = d.stored(keys.colours);
  // No option matches a stored number outside 1 to 4, and the 12 button is ticked instead.
  int selected = kColoursFallbackId;
  for (const ColoursOption& option : kColoursOptions) {
    if (option.value == colours) selected = option.id;
  }
  dialog.setChecked(selected, true);
}

void OnSlider(Dialog& d, ui::Window& dialog, int slider) {
  const LevelSlider* moved = nullptr;
  for (const LevelSlider& row : kSliders) {
    if (row.slider == slider) moved = &row;
  }
  if (moved == nullptr) return;
  const PosteriseKeys& keys = d.keys();
  // The moved slider's key is written first, so the check below reads the fresh crop whichever
  // slider moved.
  d.store(keys.*(moved->key), std::to_string(dialog.position(slider)));
  d.changed = true;

  // Two-level colour needs its boundary at or above the crop: raise it.
  const int crop = d.stored(keys.crop);
  // With crop 40, dragging the boundary to 20 stores 20 and then 40 over it, and the slider jumps
  // back; moving the crop to 60 above a boundary of 40 raises the boundary to 60.
  if (d.stored(keys.twoLevelOn) > 0 && d.stored(keys.boundary) < crop) {
    d.store(keys.boundary, std::to_string(crop));
    dialog.setPosition(ids::kBoundarySlider, crop);
  }
  // Refreshed after the raise so the boundary's text never shows the level it left.
  for (const LevelSlider& row : kSliders) {
    dialog.setText(row.value, std::to_string(d.stored(keys.*(row.key))));
  }
}

void OnPosteriseSwitch(Dialog& d, ui::Window& dialog) {
  // The offer depends only on the mode, not on whether the box was ticked or cleared.
  d.store(d.keys().on, dialog.checked(ids::kPosteriseOn) ? "1" : "0");
  // Black mode has no white plane to show; white mode gets its switch back.
  if (d.actions.offerDisplayWhite) d.actions.offerDisplayWhite(!d.blackMode);
  d.changed = true;
}

void OnClick(Dialog& d, ui::Window& dialog, int control) {
  const PosteriseKeys& keys = d.keys();
  switch (control) {
    case ids::kPosteriseOn:
      OnPosteriseSwitch(d, dialog);
      return;
    case ids::kTwoLevelOn:
      d.store(keys.twoLevelOn, dialog.checked(ids::kTwoLevelOn) ? "1" : "0");
      d.changed = true;
      return;
    // Defaults for the current mode are written, shown and drawn; changed is cleared because the
    // picture now matches the stored set.
    case ids::kLoadDefaults:
      StorePosteriseDefaults(d.files, d.blackMode);
      ShowStoredSet(d, dialog);
      d.redraw();
      d.changed = false;
      return;
    case ids::kUpdate:
      d.redraw();
      d.changed = false;
      return;
    case ids::kExit:
      dialog.close(1);
      return;
    default:
      break;
  }
  // Any other id is matched against the colour buttons; an id that matches none stores nothing.
  for (const ColoursOption& option : kColoursOptions) {
    if (option.id != control) continue;
    d.store(keys.colours, std::to_string(option.value));
    d.changed = true;
  }
}

}  // namespace

bool RunPosteriseDialog(ui::Ui& ui, const text::UiTextTable& texts,
                        const settings::SettingsFiles& files,
                        const PosteriseDialogActions& actions) {
  FillMissingLevels(files);
  Dialog d{files, actions, IsBlackMode(files)};
  ui.runModal(PosteriseWindow(texts), [&d](ui::Window& dialog, const ui::Event& event) {
    switch (event.kind) {
      case ui::EventKind::Init:
        // The ranges come before ShowStoredSet, so the positions it sets fall within 0 to 255.
        for (const LevelSlider& row : kSliders) dialog.setRange(row.slider, 0, kLevelMax);
        ShowStoredSet(d, dialog);
        return;
      case ui::EventKind::Slider:
        OnSlider(d, dialog, event.id);
        return;
      case ui::EventKind::Click:
        OnClick(d, dialog, event.id);
        return;
      default:
        return;
    }
  });
  return d.changed;
}

}  // namespace vm::colour
