/*
 * Builds and runs the colour mode dialog: a fixed layout of note, two mode buttons, the rich-black
 * box and Exit, then an event handler that works on a Dialog record shared with
 * RunColourModeDialog. Init shows the stored mode and rich-black value. A mode button stores the
 * mode at once, and white also sends the printer command. Any of the three buttons then stores
 * rich black and closes the dialog.
 */
#include "colour/colour_mode_dialog.h"

#include <string>
#include <thread>

#include "colour/colour_mode.h"
#include "colour/colour_settings.h"
#include "settings/settings_keys.h"
#include "text/dialog_form.h"

namespace vm::colour {

namespace {

namespace ids = colour_mode_dialog;

// UI text slots of each control's caption, not control ids.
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

ui::WindowForm ColourModeWindow(const text::UiTextTable& texts) {
  using ui::ControlKind;
  ui::WindowForm form = text::DialogForm(texts, kTitleSlot, kWidth, kHeight);
  // Buttons sit 10 px either side of the centre: left from 40 to 150, right from 170 to 280, and
  // the box lines up with the left one.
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
  dialog.setFont(ids::kBlack, {"", 0, false, black});
  dialog.setFont(ids::kWhite, {"", 0, false, !black});
}

// The mode stays stored whether or not the command gets through (the delivery reports its own
// failures).
void SwitchPrinterToWhite(const PrinterModeSwitch& printer) {
  if (!printer.send) return;
  printer.send(printer.whiteModeCommand);
  // The wait follows the send whatever it returned; a given sleep takes the place of the thread's
  // own.
  if (printer.sleep) {
    printer.sleep(kPrinterModeSettleTime);
  } else {
    std::this_thread::sleep_for(kPrinterModeSettleTime);
  }
}

struct Dialog {
  const settings::SettingsFiles& files;
  const PrinterModeSwitch& printer;
  // Stays empty unless Black or White was clicked.
  std::optional<ColourMode> chosen;
};

void HandleEvent(Dialog& d, ui::Window& dialog, const ui::Event& event) {
  if (event.kind == ui::EventKind::Init) {
    MarkMode(dialog, IsBlackMode(d.files));
    // The box takes the stored value rounded to a whole number, so " 1" and "1.2" both tick it.
    const std::string richBlack = settings::ReadSharedSetting(
        d.files, settings::section::kActive, settings::key::kRichBlack);
    dialog.setChecked(ids::kRichBlack, settings::LenientInt(richBlack) == 1);
    return;
  }
  if (event.kind != ui::EventKind::Click) return;
  switch (event.id) {
    case ids::kBlack:
      MarkMode(dialog, true);
      StoreColourMode(d.files, true);
      d.chosen = ColourMode::Black;
      break;
    case ids::kWhite:
      MarkMode(dialog, false);
      StoreColourMode(d.files, false);
      d.chosen = ColourMode::White;
      // The mode is stored before the command is sent, and the dialog blocks for the settle time
      // before it closes.
      SwitchPrinterToWhite(d.printer);
      break;
    case ids::kExit:
      break;
    default:
      // Any other click, the rich-black box's own included, returns before anything is stored or
      // the dialog closed.
      return;
  }
  // Reached by Black, White and Exit alike, so Exit leaves the mode as stored but still stores the
  // box.
  StoreRichBlack(d.files, dialog.checked(ids::kRichBlack));
  dialog.close(1);
}

}  // namespace

std::optional<ColourMode> RunColourModeDialog(ui::Ui& ui, const text::UiTextTable& texts,
                                              const settings::SettingsFiles& files,
                                              const PrinterModeSwitch& printer) {
  Dialog d{files, printer, std::nullopt};
  // The callback holds d by reference, and d lives in this frame, so chosen is read only after
  // runModal returns.
  ui.runModal(ColourModeWindow(texts), [&d](ui::Window& dialog, const ui::Event& event) {
    HandleEvent(d, dialog, event);
  });
  return d.chosen;
}

}  // namespace vm::colour
