#include "layout/margins_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "settings/settings_files.h"
#include "text/dialog_form.h"
#include "text/number_mask.h"
#include "text/units.h"

namespace vm::layout {

namespace {

namespace ids = margins_dialog;

constexpr int kSlotProduct = 0;
constexpr int kTitleSlot = 137;
constexpr int kAreaCaptionSlot = 138;
constexpr int kGetPrinterMarginsSlot = 139;
constexpr int kOkSlot = 6;

// The driver is asked for this form whatever paper is chosen: it is the sheet the printer's
// margins are quoted for.
constexpr const char* kMeasuredPaperForm = "A4";

std::string NoPaperFormMessage(const std::string& queue) {
  return "The printer \"" + queue + "\" did not report its margins for " + kMeasuredPaperForm +
         " paper.\nThe margins shown are unchanged.";
}

// value x times / over
struct Ratio {
  double times;
  double over;
  double of(double value) const { return value * times / over; }
};

// The dialog's own conversions and minimums, which differ slightly from the picture-size ones.
struct UnitRow {
  text::Unit unit;
  int labelSlot;
  Ratio fromPoints;       // stored margins, driver margins and the printable area as shown
  Ratio paperFromPoints;  // the sheet, when the printable area follows typed margins
  double toPoints;        // typed margins
  double sideMinimum;     // top, left and right, in the unit
  double bottomMinimum;   // in the unit
};

constexpr std::array<UnitRow, 3> kUnits{{
    {text::Unit::Millimetres, 77, {0.3528, 1}, {25.4, 72}, 2.8346, 4.57, 4.61},
    {text::Unit::Centimetres, 78, {0.03528, 1}, {2.54, 72}, 28.346, 0.457, 0.461},
    {text::Unit::Inches, 79, {1, 72}, {1, 72}, 72, 0.18, 0.19},
}};

const UnitRow& RowOf(text::Unit unit) {
  for (const UnitRow& row : kUnits) {
    if (row.unit == unit) return row;
  }
  return kUnits.front();
}

// The four boxes, laid out like the sides of the page.
struct Side {
  int box;
  double Margins::*margin;
  bool bottom;    // has the larger minimum
  bool vertical;  // measured down the sheet
};

constexpr std::array<Side, 4> kSides{{
    {ids::kTop, &Margins::top, false, true},
    {ids::kLeft, &Margins::left, false, false},
    {ids::kRight, &Margins::right, false, false},
    {ids::kBottom, &Margins::bottom, true, true},
}};

// Window layout, in pixels of the client area.
constexpr int kWidth = 402;
constexpr int kHeight = 207;
constexpr int kBoxWidth = 82;
constexpr int kBoxHeight = 24;

ui::WindowForm MarginsWindow(const text::UiTextTable& texts) {
  using ui::ControlKind;
  ui::WindowForm form = text::DialogForm(texts, kTitleSlot, kWidth, kHeight);
  auto& c = form.controls;
  const auto box = [&c](int id, int x, int y) {
    c.push_back({ControlKind::TextBox, id, ui::kNoSlot, {}, x, y, kBoxWidth, kBoxHeight,
                 ui::style::kCentre});
  };
  box(ids::kTop, 266, 23);
  box(ids::kLeft, 216, 63);
  box(ids::kRight, 306, 63);
  box(ids::kBottom, 266, 103);
  // Not the default button: Enter in a box shows the raised margins and must not close.
  c.push_back({ControlKind::PushButton, ids::kOk, kOkSlot, {}, 273, 159, 110, 40,
               ui::style::kNone});
  c.push_back({ControlKind::PushButton, ids::kGetPrinterMargins, kGetPrinterMarginsSlot, {}, 10,
               20, 240, 30, ui::style::kNone});
  c.push_back({ControlKind::Label, ids::kUnitLabel, ui::kNoSlot, {}, 240, 130, 126, 20,
               ui::style::kCentre});
  c.push_back({ControlKind::Label, ids::kAreaCaption, kAreaCaptionSlot, {}, 16, 110, 200, 20,
               ui::style::kNone});
  c.push_back({ControlKind::Label, ids::kArea, ui::kNoSlot, {}, 16, 140, 200, 20,
               ui::style::kNone});
  return form;
}

Margins Converted(const Margins& margins, const Ratio& ratio) {
  return {ratio.of(margins.top), ratio.of(margins.left), ratio.of(margins.right),
          ratio.of(margins.bottom)};
}

// Raised to the minimum; a margin wider than the sheet means nothing and is cut to the sheet,
// which also keeps absurd typed numbers ("1e300") out of the settings file and out of the
// layout's whole-pixel arithmetic, where they would not fit an int.
double Bounded(double value, double minimum, double sheetSide) {
  return std::max(minimum, std::min(value, sheetSide));
}

struct Dialog {
  ui::Ui& ui;
  const text::UiTextTable& texts;
  const settings::SettingsFiles& files;
  const MarginsDialogOptions& options;
  const UnitRow& unit;
  std::optional<PrintableArea> stored;
};

// The boxes as typed, in the unit; text that is not a number reads as 0.
Margins ReadBoxes(const ui::Window& dialog) {
  Margins typed;
  for (const Side& side : kSides) {
    typed.*side.margin = settings::LenientNumber(dialog.text(side.box));
  }
  return typed;
}

void ShowMargins(ui::Window& dialog, const Margins& inUnit) {
  for (const Side& side : kSides) {
    dialog.setText(side.box, text::FormatMask(inUnit.*side.margin, text::kMarginMask));
  }
}

void ShowArea(ui::Window& dialog, double widthInUnit, double heightInUnit) {
  dialog.setText(ids::kArea, text::FormatArea(widthInUnit, heightInUnit));
}

void ShowStored(const Dialog& d, ui::Window& dialog) {
  const Ratio& shown = d.unit.fromPoints;
  ShowMargins(dialog, Converted(ReadMargins(d.files), shown));
  ShowArea(dialog, shown.of(d.options.printableArea.width),
           shown.of(d.options.printableArea.height));
}

// Enter in a box: the typed margins raised to the unit's minimums, and the sheet less them.
void OnEnter(const Dialog& d, ui::Window& dialog) {
  const Ratio& paper = d.unit.paperFromPoints;
  const double sheetWidth = paper.of(d.options.sheet.width);
  const double sheetHeight = paper.of(d.options.sheet.height);
  Margins margins = ReadBoxes(dialog);
  for (const Side& side : kSides) {
    const double minimum = side.bottom ? d.unit.bottomMinimum : d.unit.sideMinimum;
    margins.*side.margin =
        Bounded(margins.*side.margin, minimum, side.vertical ? sheetHeight : sheetWidth);
  }
  ShowMargins(dialog, margins);
  ShowArea(dialog, std::max(0.0, sheetWidth - margins.left - margins.right),
           std::max(0.0, sheetHeight - margins.top - margins.bottom));
}

void OnGetPrinterMargins(const Dialog& d, ui::Window& dialog) {
  const std::string& queue = d.options.queue;
  std::optional<platform::PaperForm> form;
  if (d.options.spooler != nullptr) form = d.options.spooler->paperForm(queue, kMeasuredPaperForm);
  if (!form) {
    d.ui.messageBox(NoPaperFormMessage(queue), text::UiText(d.texts, kSlotProduct),
                    ui::MessageIcon::Warning, ui::MessageButtons::Ok);
    return;
  }
  const Ratio& shown = d.unit.fromPoints;
  ShowMargins(dialog, Converted(MarginsOfPaperForm(*form), shown));
  const PrintableArea area = PrintableAreaOfPaperForm(*form);
  ShowArea(dialog, shown.of(area.width), shown.of(area.height));
}

void OnOk(Dialog& d, ui::Window& dialog) {
  const PaperPoints& sheet = d.options.sheet;
  const Margins typed = ReadBoxes(dialog);
  Margins points;
  for (const Side& side : kSides) {
    points.*side.margin =
        Bounded(typed.*side.margin * d.unit.toPoints, kMinimumMargins.*side.margin,
                side.vertical ? sheet.height : sheet.width);
  }
  // Nothing could be printed inside such margins: the user corrects them, the old ones stay.
  if (!LeavesPrintableArea(sheet.width, sheet.height, points)) {
    d.ui.messageBox(text::UiText(d.texts, kNoPrintableAreaSlot),
                    text::UiText(d.texts, kSlotProduct), ui::MessageIcon::Warning,
                    ui::MessageButtons::Ok);
    return;
  }
  d.stored = PrintableAreaOf(sheet.width, sheet.height, points);
  WriteMargins(d.files, points);
  dialog.close(1);
}

bool IsMarginBox(int control) {
  return std::any_of(kSides.begin(), kSides.end(),
                     [control](const Side& side) { return side.box == control; });
}

}  // namespace

std::optional<PrintableArea> RunMarginsDialog(ui::Ui& ui, const text::UiTextTable& texts,
                                              const settings::SettingsFiles& files,
                                              const MarginsDialogOptions& options) {
  Dialog d{ui, texts, files, options, RowOf(text::StoredUnit(files)), std::nullopt};
  ui.runModal(MarginsWindow(texts), [&d](ui::Window& dialog, const ui::Event& event) {
    switch (event.kind) {
      case ui::EventKind::Init:
        dialog.setText(ids::kUnitLabel, text::UiText(d.texts, d.unit.labelSlot));
        dialog.enable(ids::kGetPrinterMargins, d.options.printerAttached);
        ShowStored(d, dialog);
        return;
      case ui::EventKind::Enter:
        if (IsMarginBox(event.id)) OnEnter(d, dialog);
        return;
      case ui::EventKind::Click:
        if (event.id == ids::kOk) OnOk(d, dialog);
        if (event.id == ids::kGetPrinterMargins) OnGetPrinterMargins(d, dialog);
        return;
      default:
        return;
    }
  });
  return d.stored;
}

}  // namespace vm::layout
