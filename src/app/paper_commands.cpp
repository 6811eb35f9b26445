#include "app/paper_commands.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/main_window_ids.h"
#include "app/page_dialog_commands.h"
#include "layout/custom_papers.h"
#include "layout/margins.h"
#include "layout/paper_sizes.h"
#include "layout/printer_model.h"

namespace vm::app {

void FillPaperList(App& app, ui::Window& window) {
  const std::string previous = ui::SelectedItem(window, id::kPaperList);
  const layout::PrinterModel model = layout::ConfiguredPrinterModel(app.settings);
  window.clearItems(id::kPaperList);
  for (const std::string& paper : layout::FixedPaperList(model)) {
    window.addItem(id::kPaperList, paper);
  }
  // A custom name that reads as a fixed paper, or repeats an earlier one, could only ever give
  // another sheet; such entries are left for the dialog to delete.
  std::set<std::string> listed;
  for (const layout::StoredCustomPaper& stored : layout::ReadCustomPapers(app.settings)) {
    const layout::CustomPaper& paper = stored.paper;
    if (paper.wideClassOnly && !model.wide) continue;
    if (layout::FindFixedPaper(paper.name) != nullptr) continue;
    if (!listed.insert(paper.name).second) continue;
    window.addItem(id::kPaperList, paper.name);
  }
  if (!previous.empty() && ui::SelectItem(window, id::kPaperList, previous)) return;
  if (!ui::SelectItem(window, id::kPaperList, std::string(layout::kDefaultPaper))) {
    window.select(id::kPaperList, 0);
  }
}

bool TakePaperSheet(App& app, ui::Window& window) {
  const std::string paper = ui::SelectedItem(window, id::kPaperList);
  const std::optional<layout::PaperPoints> sheet =
      layout::PaperSize(app.settings, layout::ConfiguredPrinterModel(app.settings), paper);
  if (!sheet) return false;  // the entry left the settings file after the list was filled
  app.state.paperWidth = sheet->width;
  app.state.paperHeight = sheet->height;

  const bool byHand = layout::ForcesMultiPurposeTray(paper);
  if (byHand) {
    // The list shows its entries sorted, so the tray is found by its text.
    ui::SelectItem(window, id::kTrayList, text::UiText(app.texts, layout::kMultiPurposeTraySlot));
  }
  window.enable(id::kTrayList, !byHand);
  return true;
}

void OnPaperChosen(App& app, ui::Window& window) {
  if (!TakePaperSheet(app, window)) return;
  const std::string paper = ui::SelectedItem(window, id::kPaperList);
  // The transfer sheet's margins are set by the media choice, so a new paper leaves them alone.
  if (!MediaIsTransferSheet(app, window)) layout::ResetStandardMargins(app.settings);
  if (layout::FindFixedPaper(paper) == nullptr) {
    const std::optional<layout::CustomPaper> custom = layout::FindCustomPaper(app.settings, paper);
    if (custom && custom->margins.top != 0) {
      layout::WriteMargins(app.settings, layout::RaiseToMinimum(custom->margins));
    }
  }
  RefreshPrintableArea(app);
}

}  // namespace vm::app
