/*
 * Builds the unit-settings window form and runs it modally, storing the chosen length unit in the
 * user settings as soon as an option is clicked. UnitSettingsWindow lays out a prompt label, one
 * radio button per kOptions entry and an OK button, with captions taken from the text table by
 * slot. UnitSettingsDialog passes that form to ui.runModal with HandleEvent as the event callback.
 * On Init the handler checks the option matching the stored unit code, each option click writes
 * that option's code at once, and OK only closes the window with result 1.
 */
#include "text/units_dialog.h"

#include <array>
#include <optional>
#include <string>

#include "text/units.h"

namespace vm::text {
namespace {

constexpr int kTitleSlot = 75;
constexpr int kPromptSlot = 76;
constexpr int kOkSlot = 6;

// Ties a radio button's control id to the unit it stores and the text-table slot of its caption;
// the order of kOptions is both the layout order and the order in which Init sets the checks.
struct UnitOption {
  int id;
  Unit unit;
  int captionSlot;
};

// The first entry starts the radio group in UnitSettingsWindow, so reordering changes which button
// carries kGroupStart.
constexpr std::array<UnitOption, 3> kOptions{{
    {unit_dialog::kMillimetres, Unit::Millimetres, 77},
    {unit_dialog::kCentimetres, Unit::Centimetres, 78},
    {unit_dialog::kInches, Unit::Inches, 79},
}};

// Window layout, in pixels of the client area.
constexpr int kWidth = 280;
constexpr int kHeight = 200;
constexpr int kMargin = 16;
constexpr int kOptionTop = 44;
constexpr int kOptionStep = 28;
constexpr int kOptionIndent = 32;

void HandleEvent(ui::Window& window, const ui::Event& event,
                 const settings::SettingsFiles& files) {
  switch (event.kind) {
    case ui::EventKind::Init: {
      // Only an exactly stored code checks an option; any other value leaves all three clear.
      const std::optional<Unit> stored =
          ParseUnitCode(settings::ReadUserSetting(files, kUnitSection, kUnitKey));
      for (const UnitOption& option : kOptions) {
        // setChecked is called for every option, so each check state is set explicitly rather than
        // left from before.
        window.setChecked(option.id, stored && *stored == option.unit);
      }
      break;
    }
    case ui::EventKind::Click: {
      // OK is tested first because its id is not in kOptions; the break leaves the switch and
      // skips the option loop.
      if (event.id == unit_dialog::kOk) {
        window.close(1);
        break;
      }
      for (const UnitOption& option : kOptions) {
        if (event.id != option.id) continue;
        // A one-character, NUL-terminated code, written to the same section and key that Init
        // parses.
        const char code[] = {CodeOf(option.unit), '\0'};
        settings::WriteUserSetting(files, kUnitSection, kUnitKey, code);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

ui::WindowForm UnitSettingsWindow(const UiTextTable& table) {
  ui::WindowForm form;
  form.title = UiText(table, kTitleSlot);
  form.width = kWidth;
  form.height = kHeight;
  // The lambda captures table by reference, so the returned form is usable only while the caller's
  // table is alive.
  form.slotText = [&table](int slot) { return UiText(table, slot); };

  // With kWidth 280 and kMargin 16 the content spans 280 - 32 = 248 pixels.
  const int innerWidth = kWidth - 2 * kMargin;
  form.controls.push_back({ui::ControlKind::Label, unit_dialog::kPrompt, kPromptSlot, {}, kMargin,
                           12, innerWidth, 20, ui::style::kNone});
  // Buttons sit at y = 44, 72 and 100, each 24 high, leaving 4 pixels between them.
  int y = kOptionTop;
  for (const UnitOption& option : kOptions) {
    const unsigned style = option.id == kOptions.front().id ? ui::style::kGroupStart
                                                            : ui::style::kNone;
    form.controls.push_back({ui::ControlKind::RadioButton, option.id, option.captionSlot, {},
                             kOptionIndent, y, innerWidth - kOptionIndent, 24, style});
    y += kOptionStep;
  }
  // OK is anchored to the bottom-right corner: x = 280 - 16 - 100 = 164, y = 200 - 16 - 32 = 152.
  form.controls.push_back({ui::ControlKind::PushButton, unit_dialog::kOk, kOkSlot, {},
                           kWidth - kMargin - 100, kHeight - kMargin - 32, 100, 32,
                           ui::style::kDefault});
  return form;
}

void UnitSettingsDialog(ui::Ui& ui, const UiTextTable& table,
                        const settings::SettingsFiles& files) {
  // files is captured by reference; runModal returns only when the window closes, so it stays
  // alive while events arrive.
  ui.runModal(UnitSettingsWindow(table), [&files](ui::Window& window, const ui::Event& event) {
    HandleEvent(window, event, files);
  });
}

}  // namespace vm::text
