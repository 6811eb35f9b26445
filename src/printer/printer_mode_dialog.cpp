#include "printer/printer_mode_dialog.h"

#include <string>
#include <string_view>
#include <thread>

#include "colour/colour_mode_dialog.h"
#include "printer/print_set.h"
#include "text/dialog_form.h"

namespace vm::printer {

namespace {

namespace ids = printer_mode_dialog;

constexpr int kTitleSlot = 128;
constexpr int kNoticeSlot = 136;
constexpr int kDriverOnSlot = 126;
constexpr int kDriverOffSlot = 127;
constexpr int kExitSlot = 7;

constexpr std::string_view kDefaultModelName = "V711IR";
constexpr std::string_view kKx4ModelName = "Z-Print KX4";

// Window layout, in pixels of the client area.
constexpr int kWidth = 440;
constexpr int kHeight = 268;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 16;

ui::WindowForm PrinterModeWindow(const text::UiTextTable& texts, int printerKind) {
  using ui::ControlKind;
  ui::WindowForm form = text::DialogForm(texts, kTitleSlot, kWidth, kHeight);
  const int buttonTop = kHeight - kMargin - kButtonHeight;
  const int firstButton = (kWidth - 3 * kButtonWidth - 2 * kButtonGap) / 2;
  const auto buttonX = [&](int n) { return firstButton + n * (kButtonWidth + kButtonGap); };
  form.controls = {
      {ControlKind::Label, ids::kNotice, ui::kNoSlot, PrinterModeNotice(texts, printerKind),
       kMargin, 12, kWidth - 2 * kMargin, buttonTop - 12 - kMargin, ui::style::kMultiLine},
      {ControlKind::PushButton, ids::kDriverOff, kDriverOffSlot, {}, buttonX(0), buttonTop,
       kButtonWidth, kButtonHeight, ui::style::kNone},
      {ControlKind::PushButton, ids::kDriverOn, kDriverOnSlot, {}, buttonX(1), buttonTop,
       kButtonWidth, kButtonHeight, ui::style::kNone},
      {ControlKind::PushButton, ids::kExit, kExitSlot, {}, buttonX(2), buttonTop, kButtonWidth,
       kButtonHeight, ui::style::kNone},
  };
  return form;
}

// The button of the setting in force is drawn underlined, the other plainly.
void MarkSetting(ui::Window& dialog, DriverSetting setting) {
  dialog.setFont(ids::kDriverOff, {"", 0, false, setting == DriverSetting::Off});
  dialog.setFont(ids::kDriverOn, {"", 0, false, setting == DriverSetting::On});
}

struct Dialog {
  const settings::SettingsFiles& files;
  const PrinterModeDialogInputs& inputs;
  std::optional<DriverSetting> chosen;
  int savedFocus = 0;  // the control that had the focus when the dialog was deactivated
};

// The setting is stored before the command goes out, so it is the user's last choice even when
// the printer cannot be reached (the delivery reports its own failures).
void Switch(Dialog& d, ui::Window& dialog, DriverSetting setting) {
  MarkSetting(dialog, setting);
  StorePrintSet(d.files, setting == DriverSetting::Off);
  d.chosen = setting;
  if (d.inputs.send) {
    d.inputs.send(DriverSettingCommand(setting));
    if (d.inputs.sleep) {
      d.inputs.sleep(colour::kPrinterModeSettleTime);
    } else {
      std::this_thread::sleep_for(colour::kPrinterModeSettleTime);
    }
  }
  dialog.close(1);
}

void Activate(Dialog& d, ui::Window& dialog, int button) {
  switch (button) {
    case ids::kDriverOff:
      Switch(d, dialog, DriverSetting::Off);
      return;
    case ids::kDriverOn:
      Switch(d, dialog, DriverSetting::On);
      return;
    case ids::kExit:
      dialog.close(0);
      return;
    default:
      return;
  }
}

void HandleEvent(Dialog& d, ui::Window& dialog, const ui::Event& event) {
  switch (event.kind) {
    case ui::EventKind::Init:
      MarkSetting(dialog, IsPrintSetOn(d.files) ? DriverSetting::Off : DriverSetting::On);
      return;
    // Enter on a focused button chooses that button, as the keyboard does in a dialog; the
    // dialog has no default button that would take Enter instead.
    case ui::EventKind::Click:
    case ui::EventKind::Enter:
      Activate(d, dialog, event.id);
      return;
    case ui::EventKind::Deactivate:
      d.savedFocus = dialog.focus();
      return;
    case ui::EventKind::Activate:
      if (d.savedFocus != 0) dialog.setFocus(d.savedFocus);
      d.savedFocus = 0;
      return;
    default:
      return;
  }
}

}  // namespace

std::string PrinterModeNotice(const text::UiTextTable& texts, int printerKind) {
  std::string notice = text::UiText(texts, kNoticeSlot);
  if (printerKind != kPrinterKindKx4) return notice;
  for (size_t at = notice.find(kDefaultModelName); at != std::string::npos;
       at = notice.find(kDefaultModelName, at + kKx4ModelName.size())) {
    notice.replace(at, kDefaultModelName.size(), kKx4ModelName);
  }
  return notice;
}

std::optional<DriverSetting> RunPrinterModeDialog(ui::Ui& ui, const text::UiTextTable& texts,
                                                  const settings::SettingsFiles& files,
                                                  const PrinterModeDialogInputs& inputs) {
  Dialog d{files, inputs, std::nullopt};
  ui.runModal(PrinterModeWindow(texts, inputs.printerKind),
              [&d](ui::Window& dialog, const ui::Event& event) { HandleEvent(d, dialog, event); });
  return d.chosen;
}

}  // namespace vm::printer
