#include "app/print_job.h"

#include "app/main_window_ids.h"
#include "app/memory_failure.h"
#include "app/picture_preview.h"
#include "app/progress_bar.h"
#include "app/status_line.h"
#include "colour/colour_mode.h"
#include "layout/media_types.h"
#include "layout/printer_model.h"
#include "text/ui_text_table.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
constexpr int kSlotTooBigForCopies = 135;  // the copies make the image too big to print
constexpr int kCallsPerRepaint = 256;      // progress reports between two repaints

// The progress bar following the job writer; it reports once per image row, so the window is
// repainted only now and then.
job::PercentDone ProgressBarForJob(App& app, ui::Window& window) {
  return [&app, &window, calls = 0](int percent) mutable {
    window.setPosition(id::kProgressBar, percent);
    if (++calls % kCallsPerRepaint == 0) app.ui.processEvents();
  };
}

}  // namespace

int MediaPosition(const App& app, const std::string& mediaText) {
  // The list shows its entries sorted, so where the user sees an entry says nothing: the job's
  // media blocks follow the entries in the order the list is filled.
  for (std::size_t i = 0; i < layout::kMediaTypeSlots.size(); ++i) {
    if (text::UiText(app.texts, layout::kMediaTypeSlots[i]) == mediaText) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

job::SheetFeatures SheetFeaturesFromWindow(App& app, ui::Window& window) {
  job::SheetFeatures sheet;
  const job::PrinterCopies copies = job::PrinterCopiesFromField(window.text(id::kCopies));
  if (copies.heldAt99) window.setText(id::kCopies, "99");
  sheet.copies = copies.copies;
  sheet.trayText = window.text(id::kTrayList);
  for (std::size_t i = 0; i < layout::kTraySlots.size(); ++i) {
    sheet.trayTexts[i] = text::UiText(app.texts, layout::kTraySlots[i]);
  }
  sheet.paperName = window.text(id::kPaperList);
  sheet.paperWidth = app.state.paperWidth;
  sheet.paperHeight = app.state.paperHeight;
  sheet.printerModel = layout::ConfiguredPrinterModel(app.settings).name;
  sheet.mediaPosition = MediaPosition(app, window.text(id::kMediaList));
  sheet.colourSet = colour::IsBlackMode(app.settings);
  sheet.trayCheck = window.checked(id::kTrayCheck);
  return sheet;
}

std::optional<job::JobPieces> MakeImageJob(App& app, ui::Window& window) {
  if (!app.state.pictureLoaded) return std::nullopt;
  SetStatus(app, kStatusCreatingPrint);
  const AppState& state = app.state;
  colour::PlaneImage planes =
      colour::ConvertToPlanes(app.inkGrid, PlaneOptionsFromWindow(app, window),
                              ProgressBarForRows(app, window, state.outHeight));
  if (planes.width <= 0 || planes.height <= 0) {
    // A whole grid gives planes unless their buffer found no room.
    if (colour::PlaneSizeOf(app.inkGrid, PlaneOptionsFromWindow(app, window)).width > 0) {
      TellNoMemoryToFinish(app);
    }
    return std::nullopt;
  }
  job::ImageJobSettings settings;
  settings.caption = window.title();
  settings.created = job::JobDateNow();
  settings.sheet = SheetFeaturesFromWindow(app, window);
  settings.copies.across = state.copiesAcross;
  settings.copies.down = state.copiesDown;
  settings.copies.copyWidth = static_cast<float>(state.imageSizeX);
  settings.copies.copyHeight = static_cast<float>(state.imageSizeY);
  settings.copies.gapX = state.copySpacingX;
  settings.copies.gapY = state.copySpacingY;
  settings.copies.printableWidth = static_cast<float>(state.printableWidth);
  settings.copies.printableHeight = static_cast<float>(state.printableHeight);
  settings.originX = state.copyLeft;
  settings.originY = state.copyTop;
  job::JobPieces pieces;
  const job::JobResult result =
      job::BuildImageJob(planes, settings, pieces, ProgressBarForJob(app, window));
  if (result == job::JobResult::TooBigForCopies) {
    app.ui.messageBox(text::UiText(app.texts, kSlotTooBigForCopies),
                      text::UiText(app.texts, kSlotProduct), ui::MessageIcon::Warning,
                      ui::MessageButtons::Ok);
  }
  if (result != job::JobResult::Written) return std::nullopt;
  return pieces;
}

job::JobPieces MakeBlankJob(App& app, ui::Window& window) {
  SetStatus(app, kStatusCreatingPrint);
  return job::BuildBlankJob(job::JobDateNow(), SheetFeaturesFromWindow(app, window),
                            ProgressBarForJob(app, window));
}

}  // namespace vm::app
