#include "app/page_dialog_commands.h"

#include <optional>
#include <string>

#include "app/attached_printers.h"
#include "app/main_window_ids.h"
#include "app/paper_commands.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "layout/custom_paper_dialog.h"
#include "layout/margins.h"
#include "layout/margins_dialog.h"
#include "layout/media_types.h"

namespace vm::app {

namespace {

// The main window's paper list follows the stored entries; when its chosen paper is gone, the
// sheet becomes what the list now shows.
void RefreshPaperList(App& app, ui::Window& main) {
  const std::string before = ui::SelectedItem(main, id::kPaperList);
  FillPaperList(app, main);
  if (ui::SelectedItem(main, id::kPaperList) != before) {
    OnPaperChosen(app, main);
    KeepSingleCopyOnSheet(app, main);
    RunLayout(app, main);
  }
}

}  // namespace

bool RunMarginsDialog(App& app, ui::Window& owner) {
  const layout::MarginsDialogOptions options{
      .sheet = {app.state.paperWidth, app.state.paperHeight},
      .printableArea = {app.state.printableWidth, app.state.printableHeight},
      .queue = owner.text(id::kPrinterList),
      .spooler = app.spooler,
      .printerAttached = FindAttachedConfiguredPrinter(app).has_value(),
  };
  const std::optional<layout::PrintableArea> area =
      layout::RunMarginsDialog(app.ui, app.texts, app.settings, options);
  if (!area) return false;
  app.state.printableWidth = area->width;
  app.state.printableHeight = area->height;
  return true;
}

void RunCustomPaperDialog(App& app, ui::Window& owner) {
  const layout::CustomPaperDialogActions actions{
      // The new sheet is the one in use while its margins are measured; afterwards the sheet and
      // printable area are back as they were.
      .measureMargins =
          [&app, &owner](layout::PaperPoints sheet) {
            AppState& state = app.state;
            const int paperWidth = state.paperWidth, paperHeight = state.paperHeight;
            const double printableWidth = state.printableWidth;
            const double printableHeight = state.printableHeight;
            state.paperWidth = sheet.width;
            state.paperHeight = sheet.height;
            RunMarginsDialog(app, owner);
            state.paperWidth = paperWidth;
            state.paperHeight = paperHeight;
            state.printableWidth = printableWidth;
            state.printableHeight = printableHeight;
          },
      .papersChanged = [&app, &owner] { RefreshPaperList(app, owner); },
  };
  layout::RunCustomPaperDialog(app.ui, app.texts, app.settings,
                               {.printerKind = app.state.printerKind, .actions = actions});
}

void RefreshPrintableArea(App& app) {
  const layout::PrintableArea area = layout::PrintableAreaOf(
      app.state.paperWidth, app.state.paperHeight, layout::ReadMargins(app.settings));
  app.state.printableWidth = area.width;
  app.state.printableHeight = area.height;
}

bool MediaIsTransferSheet(const App& app, const ui::Window& main) {
  // An empty text (a language file that blanks the slot) would be found in every media name.
  const std::string& transferSheet = text::UiText(app.texts, layout::kTransferFiSheetSlot);
  return !transferSheet.empty() &&
         main.text(id::kMediaList).find(transferSheet) != std::string::npos;
}

}  // namespace vm::app
