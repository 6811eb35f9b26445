// The "Colour mode" dialog: which fourth toner the printer carries, and rich black.
#include "app/colour_options.h"
#include "app/dialog_form.h"
#include "app/main_commands.h"
#include "colour/colour_mode.h"
#include "printer/printer_mode_command.h"
#include "settings/settings_keys.h"

namespace vm::app {

namespace {

namespace ids = colour_mode_dialog;

constexpr int kTitleSlot = 187;
constexpr int kNoteSlot = 191;
constexpr int kBlackSlot = 188;
constexpr int kWhiteSlot = 189;
constexpr int kRichBlackSlot = 190;
constexpr int kExitSlot = 7;

// Window layout, in pixels of the client area.
constexpr int kWidth = 320;
constexpr int kHeight = 176;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 30;

// The mode buttons sit 10 pixels either side of the middle: at width 320 the left spans 40 to 150,
// the right 170 to 280. Exit is at x 110 and ends one margin above the bottom, from y 130 to 160.
ui::WindowForm ColourModeWindow(const App& app) {
  using ui::ControlKind;
  ui::WindowForm form = DialogForm(app, kTitleSlot, kWidth, kHeight);
  const int inner = kWidth - 2 * kMargin;
  const int leftButton = kWidth / 2 - kButtonWidth - 10;
  const int rightButton = kWidth / 2 + 10;
  form.controls = {
      {ControlKind::Label, ids::kNote, kNoteSlot, {}, kMargin, 10, inner, 36,
       ui::style::kCentre | ui::style::kMultiLine},
      {ControlKind::PushButton, ids::kBlack, kBlackSlot, {}, leftButton, 54, kButtonWidth,
       kButtonHeight, ui::style::kNone},
      {ControlKind::PushButton, ids::kWhite, kWhiteSlot, {}, rightButton, 54, kButtonWidth,
       kButtonHeight, ui::style::kNone},
      {ControlKind::CheckBox, ids::kRichBlack, kRichBlackSlot, {}, leftButton, 96, inner, 24,
       ui::style::kNone},
      {ControlKind::PushButton, ids::kExit, kExitSlot, {}, (kWidth - 100) / 2,
       kHeight - kMargin - kButtonHeight, 100, kButtonHeight, ui::style::kDefault},
  };
  return form;
}

// The current mode's button is drawn underlined, the other plainly.
void MarkMode(ui::Window& dialog, bool black) {
  // The last font field carries the underline, set for one button and cleared for the other.
  dialog.setFont(ids::kBlack, {"", 0, false, black});
  dialog.setFont(ids::kWhite, {"", 0, false, !black});
}

// Stored as "1" or "0"; the Init handler ticks the box only for a value of 1.
void StoreRichBlack(const App& app, const ui::Window& dialog) {
  settings::WriteSharedSetting(app.settings, settings::section::kActive, settings::key::kRichBlack,
                               dialog.checked(ids::kRichBlack) ? "1" : "0");
}

void StoreMode(App& app, ui::Window& main, bool black) {
  using namespace settings;
  // The two keys are always written as opposites: black sets the colour set on and the print set
  // off, white the reverse. The main window's controls are then updated to follow the mode.
  WriteSharedSetting(app.settings, section::kActive, key::kColourSet, black ? "on" : "off");
  WriteSharedSetting(app.settings, section::kActive, key::kPrintSet, black ? "off" : "on");
  ApplyColourModeControls(app, main);
}

// A white toner needs the printer's own driver setting off; the mode stays stored whether or
// not the command gets through (the delivery reports its own failures).
void SwitchPrinterToWhite(App& app) {
  // Without a sender nothing is sent and there is no wait.
  if (!app.sendPrinterCommand) return;
  app.sendPrinterCommand(printer::DriverSettingCommand(printer::DriverSetting::Off));
  // The app's own sleep is used when set, otherwise the real one; either way the dialog waits here
  // before closing.
  if (app.sleep) {
    app.sleep(kPrinterModeSettleTime);
  } else {
    SleepFor(kPrinterModeSettleTime);
  }
}

// Init loads the mode and rich black into the dialog. Each of the three buttons ends in storing
// rich black and closing with 1, so ticking the box stores nothing until one of them is clicked.
void HandleEvent(App& app, ui::Window& main, ui::Window& dialog,
                 const ui::Event& event) {
  if (event.kind == ui::EventKind::Init) {
    MarkMode(dialog, colour::IsBlackMode(app.settings));
    const std::string richBlack = settings::ReadSharedSetting(
        app.settings, settings::section::kActive, settings::key::kRichBlack);
    dialog.setChecked(ids::kRichBlack, settings::LenientInt(richBlack) == 1);
    return;
  }
  if (event.kind != ui::EventKind::Click) return;
  switch (event.id) {
    case ids::kBlack:
      MarkMode(dialog, true);
      StoreMode(app, main, true);
      break;
    case ids::kWhite:
      MarkMode(dialog, false);
      StoreMode(app, main, false);
      // The mode is stored before the printer command goes out, so a failed delivery still leaves
      // white stored.
      SwitchPrinterToWhite(app);
      break;
    case ids::kExit:
      break;
    default:
      // Other controls, the check box among them, leave the dialog open.
      return;
  }
  StoreRichBlack(app, dialog);
  dialog.close(1);
}

}  // namespace

void RunColourModeDialog(App& app, ui::Window& main) {
  const ui::WindowForm form = ColourModeWindow(app);
  // Blocks until the dialog closes; every event goes to HandleEvent with both windows.
  app.ui.runModal(form, [&](ui::Window& dialog, const ui::Event& event) {
    HandleEvent(app, main, dialog, event);
  });
}

}  // namespace vm::app
