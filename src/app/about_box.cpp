/*
 * Builds the about dialog and runs it. AboutText joins the release line, the program version and a
 * heading, then adds one line per attached printer. RunAboutBox gathers the printer lines first,
 * bakes that text into a label's caption, and lays it out with a logo, a product caption and a
 * close button in a form titled from the text table. Its event handler draws the logo and sets the
 * caption font on Init, and closes with result 0 when the close button is clicked.
 */
#include "app/about_box.h"

#include "app/artwork.h"
#include "app/attached_printers.h"
#include "text/dialog_form.h"

namespace vm::app {

namespace {

constexpr const char* kProductCaption = "Vellumark V3.0 Flare";
constexpr const char* kReleaseLine = ">>>>> Release 3.00 Flare <<<<<<";
constexpr const char* kProgramVersion = "3.1.0.65";
constexpr const char* kAttachedHeading = "Attached Printers";
constexpr const char* kNoPrinter = "No matching printer found";

constexpr int kSlotAbout = 65;
constexpr int kSlotClose = 8;

}  // namespace

std::string AboutText(const std::vector<std::string>& attachedPrinters) {
  std::string text = std::string(kReleaseLine) + "\nProgram Version " + kProgramVersion + "\n\n" +
                     kAttachedHeading;
  // An empty list gives one fallback line under the heading. Otherwise each printer line follows
  // its own line break, so the text never ends in a break.
  if (attachedPrinters.empty()) return text + "\n" + kNoPrinter;
  for (const std::string& printer : attachedPrinters) text += "\n" + printer;
  return text;
}

void RunAboutBox(App& app) {
  using ui::ControlKind;
  std::vector<std::string> printers;
  // The printer list is read once, before the form exists, so the text stays as it was when the
  // box opened.
  printers = AttachedPrinterLines(app);

  ui::WindowForm form = text::DialogForm(app.texts, kSlotAbout, 340, 210);
  // Controls with ui::kNoSlot show the literal text given here; the close button's text is empty
  // and its caption comes from slot kSlotClose instead.
  form.controls = {
      {ControlKind::Picture, about_id::kLogo, ui::kNoSlot, "#103", 14, 12, 34, 34, 0},
      {ControlKind::Label, about_id::kProduct, ui::kNoSlot, kProductCaption, 56, 12, 270, 34,
       ui::style::kCentre},
      {ControlKind::Label, about_id::kText, ui::kNoSlot, AboutText(printers), 14, 54, 312, 104,
       ui::style::kCentre | ui::style::kMultiLine},
      {ControlKind::PushButton, about_id::kClose, kSlotClose, "", 125, 168, 90, 30,
       ui::style::kDefault},
  };
  app.ui.runModal(form, [](ui::Window& window, const ui::Event& event) {
    if (event.kind == ui::EventKind::Init) {
      // The picture control only names "#103"; its pixels arrive here. The artwork table draws
      // that name at 34 x 34, the same size as the control.
      window.setPicture(about_id::kLogo, DrawArtwork("#103"));
      window.setFont(about_id::kProduct, {"MS Sans Serif", 12, true, false});
    } else if (event.kind == ui::EventKind::Click && event.id == about_id::kClose) {
      window.close(0);
    }
  });
}

}  // namespace vm::app
