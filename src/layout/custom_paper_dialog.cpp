#include "layout/custom_paper_dialog.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "layout/custom_papers.h"
#include "layout/margins.h"
#include "platform/rounding.h"
#include "text/dialog_form.h"
#include "text/units.h"

namespace vm::layout {

namespace {

namespace ids = custom_paper_dialog;

constexpr int kTitleSlot = 147;
constexpr int kExplanationSlot = 148;
constexpr int kWidthSlot = 149;
constexpr int kHeightSlot = 150;
constexpr int kDeleteSlot = 151;
constexpr int kDeleteExplanationSlot = 152;
constexpr int kNameSlot = 153;
constexpr int kPrintMarginsSlot = 137;
constexpr int kSaveSlot = 9;
constexpr int kExitSlot = 7;
constexpr int kSlotProduct = 0;
// Messages that say why nothing was stored.
constexpr int kNotNumbersSlot = 197;
constexpr int kNoNameSlot = 198;
constexpr int kNameInListSlot = 199;
constexpr int kNameUnusableSlot = 200;

// Window layout, in pixels of the client area.
constexpr int kWidth = 460;
constexpr int kHeight = 430;
constexpr int kMargin = 16;
constexpr int kFieldX = 100;  // the text boxes, after their captions
constexpr int kFieldWidth = 100;
constexpr int kRowHeight = 24;
constexpr int kButtonHeight = 30;
constexpr int kSizeTop = 64;
constexpr int kRowStep = 32;
constexpr int kListTop = 258;
constexpr int kListWidth = 300;
constexpr int kListHeight = 110;

ui::WindowForm CustomPaperWindow(const text::UiTextTable& texts) {
  using ui::ControlKind;
  ui::WindowForm form = text::DialogForm(texts, kTitleSlot, kWidth, kHeight);
  const int inner = kWidth - 2 * kMargin;
  const int captionWidth = kFieldX - kMargin - 6;
  const int unitX = kFieldX + kFieldWidth + 6;
  const int hintX = unitX + 50;
  auto& c = form.controls;
  c.push_back({ControlKind::Label, ids::kExplanation, kExplanationSlot, {}, kMargin, 12, inner, 40,
               ui::style::kMultiLine});

  struct SizeRow {
    int caption, field, unit, hint, slot;
  };
  const SizeRow rows[] = {
      {ids::kWidthCaption, ids::kWidth, ids::kWidthUnit, ids::kWidthHint, kWidthSlot},
      {ids::kHeightCaption, ids::kHeight, ids::kHeightUnit, ids::kHeightHint, kHeightSlot},
  };
  int y = kSizeTop;
  for (const SizeRow& row : rows) {
    c.push_back({ControlKind::Label, row.caption, row.slot, {}, kMargin, y + 3, captionWidth, 20,
                 ui::style::kNone});
    c.push_back({ControlKind::TextBox, row.field, ui::kNoSlot, {}, kFieldX, y, kFieldWidth,
                 kRowHeight, ui::style::kRight});
    c.push_back({ControlKind::Label, row.unit, ui::kNoSlot, {}, unitX, y + 3, 44, 20,
                 ui::style::kNone});
    c.push_back({ControlKind::Label, row.hint, ui::kNoSlot, {}, hintX, y + 3,
                 kWidth - kMargin - hintX, 20, ui::style::kNone});
    y += kRowStep;
  }
  c.push_back({ControlKind::Label, ids::kNameCaption, kNameSlot, {}, kMargin, y + 3, captionWidth,
               20, ui::style::kNone});
  c.push_back({ControlKind::TextBox, ids::kName, ui::kNoSlot, {}, kFieldX, y,
               kWidth - kMargin - kFieldX, kRowHeight, ui::style::kNone});
  y += kRowStep + 8;
  c.push_back({ControlKind::PushButton, ids::kSave, kSaveSlot, {}, kFieldX, y, 100, kButtonHeight,
               ui::style::kNone});
  c.push_back({ControlKind::PushButton, ids::kPrintMargins, kPrintMarginsSlot, {}, kFieldX + 112, y,
               140, kButtonHeight, ui::style::kNone});

  c.push_back({ControlKind::Label, ids::kDeleteExplanation, kDeleteExplanationSlot, {}, kMargin,
               kListTop - 44, inner, 40, ui::style::kMultiLine});
  c.push_back({ControlKind::ListBox, ids::kList, ui::kNoSlot, {}, kMargin, kListTop, kListWidth,
               kListHeight, ui::style::kNone});
  const int sideX = kMargin + kListWidth + 12;
  const int sideWidth = kWidth - kMargin - sideX;
  c.push_back({ControlKind::PushButton, ids::kDelete, kDeleteSlot, {}, sideX, kListTop, sideWidth,
               kButtonHeight, ui::style::kNone});
  c.push_back({ControlKind::PushButton, ids::kExit, kExitSlot, {}, sideX,
               kHeight - kMargin - kButtonHeight, sideWidth, kButtonHeight, ui::style::kNone});
  return form;
}

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A size that passed the limits, in points as typed.
struct TypedSize {
  double width = 0, height = 0;
  PaperPoints sheet() const {
    return {platform::RoundToInt(width), platform::RoundToInt(height)};
  }
};

// Margins measured with "Print Margins" for the sheet they were measured on.
struct Measurement {
  PaperPoints sheet;
  Margins margins;  // points
};

struct Dialog {
  ui::Ui& ui;
  const text::UiTextTable& texts;
  const settings::SettingsFiles& files;
  const CustomPaperDialogActions& actions;
  const CustomPaperLimits& limits;
  char unitCode = 'M';
  std::vector<int> listedNumbers;  // the entry number of each line of the dialog's list
  std::optional<Measurement> measured;
};

void FillStoredList(Dialog& d, ui::Window& dialog) {
  dialog.clearItems(ids::kList);
  d.listedNumbers.clear();
  // Every readable entry, also those the printer class hides, so any of them can be deleted.
  for (const StoredCustomPaper& stored : ReadCustomPapers(d.files)) {
    dialog.addItem(ids::kList, stored.paper.name);
    d.listedNumbers.push_back(stored.number);
  }
}

void ShowUnit(Dialog& d, ui::Window& dialog) {
  const RangeHints& hints = HintsFor(d.limits, d.unitCode);
  const std::string unit = text::UnitLabel(d.files, d.texts);
  dialog.setText(ids::kWidthUnit, unit);
  dialog.setText(ids::kHeightUnit, unit);
  dialog.setText(ids::kWidthHint, std::string(hints.width));
  dialog.setText(ids::kHeightHint, std::string(hints.height));
}

void Tell(const Dialog& d, int slot) {
  d.ui.messageBox(text::UiText(d.texts, slot), text::UiText(d.texts, kSlotProduct),
                      ui::MessageIcon::Warning, ui::MessageButtons::Ok);
}

// Both sizes are checked, each on its own: a size out of its range (or not a number) is replaced
// by the refusal mark. Text that is not wholly a number is refused with a message rather than
// read up to a decimal comma, which would store "8,5" inches as an 8-inch sheet.
std::optional<TypedSize> CheckTypedSize(const Dialog& d, ui::Window& dialog) {
  bool numbers = true;
  const auto points = [&](int field) {
    const std::optional<double> typed = PlainNumber(dialog.text(field));
    if (!typed) numbers = false;
    return typed ? CustomPaperPoints(*typed, d.unitCode) : std::nan("");
  };
  const TypedSize size{points(ids::kWidth), points(ids::kHeight)};
  const SizeCheck check = CheckCustomSize(size.width, size.height, d.limits.points);
  if (!check.widthOk) dialog.setText(ids::kWidth, std::string(kRefusedField));
  if (!check.heightOk) dialog.setText(ids::kHeight, std::string(kRefusedField));
  if (!numbers) Tell(d, kNotNumbersSlot);
  if (!check.ok()) return std::nullopt;
  return size;
}

// The message saying why a name cannot be stored, or nothing when it can. The refusal mark is
// no name either: while a field shows it nothing is stored.
std::optional<int> NameRefusal(const Dialog& d, const std::string& name) {
  if (name == kRefusedField) return kNameUnusableSlot;
  switch (CheckCustomPaperName(d.files, name)) {
    case CustomNameCheck::Usable:
      return std::nullopt;
    case CustomNameCheck::Empty:
      return kNoNameSlot;
    case CustomNameCheck::NamesFixedPaper:
    case CustomNameCheck::Taken:
      return kNameInListSlot;
    case CustomNameCheck::BadCharacter:
      break;
  }
  return kNameUnusableSlot;
}

// The main window's paper list follows the stored entries.
void TellPapersChanged(const Dialog& d) {
  if (d.actions.papersChanged) d.actions.papersChanged();
}

void OnSave(Dialog& d, ui::Window& dialog) {
  const std::optional<TypedSize> size = CheckTypedSize(d, dialog);
  if (!size) return;
  const std::string name = Trimmed(dialog.text(ids::kName));
  // A refused name stays as typed, so it can be corrected after the message.
  if (const std::optional<int> refusal = NameRefusal(d, name)) {
    Tell(d, *refusal);
    return;
  }

  CustomPaper paper;
  paper.name = name;
  paper.width = size->width;
  paper.height = size->height;
  // Margins measured for another sheet would be wrong for this one: it gets none of its own.
  if (d.measured && d.measured->sheet == size->sheet()) paper.margins = d.measured->margins;
  if (AppendCustomPaper(d.files, paper) == 0) return;
  FillStoredList(d, dialog);
  TellPapersChanged(d);
}

void OnPrintMargins(Dialog& d, ui::Window& dialog) {
  const std::optional<TypedSize> size = CheckTypedSize(d, dialog);
  if (!size) return;
  // The margins dialog measures on the new sheet from the standard margins; afterwards the
  // margins in use are back as they were (the caller puts back its sheet and printable area).
  const Margins kept = ReadMargins(d.files);
  ResetStandardMargins(d.files);
  if (d.actions.measureMargins) d.actions.measureMargins(size->sheet());
  d.measured = Measurement{size->sheet(), ReadMargins(d.files)};
  WriteMargins(d.files, kept);
}

void OnDelete(Dialog& d, ui::Window& dialog) {
  const int line = dialog.selection(ids::kList);
  if (line < 0 || line >= static_cast<int>(d.listedNumbers.size())) return;
  DeleteCustomPaper(d.files, d.listedNumbers[static_cast<size_t>(line)]);
  FillStoredList(d, dialog);
  TellPapersChanged(d);
}

}  // namespace

void RunCustomPaperDialog(ui::Ui& ui, const text::UiTextTable& texts,
                          const settings::SettingsFiles& files,
                          const CustomPaperDialogOptions& options) {
  Dialog d{ui, texts, files, options.actions, CustomPaperLimitsFor(options.printerKind),
           text::UnitCode(files), {}, std::nullopt};
  const ui::WindowForm form = CustomPaperWindow(texts);
  ui.runModal(form, [&d](ui::Window& dialog, const ui::Event& event) {
    switch (event.kind) {
      case ui::EventKind::Init:
        ShowUnit(d, dialog);
        FillStoredList(d, dialog);
        return;
      case ui::EventKind::Click:
        switch (event.id) {
          case ids::kSave:
            OnSave(d, dialog);
            return;
          case ids::kPrintMargins:
            OnPrintMargins(d, dialog);
            return;
          case ids::kDelete:
            OnDelete(d, dialog);
            return;
          case ids::kExit:
            dialog.close(1);
            return;
          default:
            return;
        }
      default:
        return;
    }
  });
}

}  // namespace vm::layout
