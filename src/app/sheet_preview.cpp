/*
 * Lays out and draws the sheet in the main window's preview. RunLayout takes the paper and
 * background from AppState, renders the tile and reads the copies boxes, placement buttons and
 * auto-tile switch, then hands them to the layout code. It writes the result back three ways: into
 * the copies boxes and placement buttons, into the AppState copy fields, and into the drawn
 * preview. StartPage must set the paper and printable area first, because RunLayout does nothing
 * while the paper has no size.
 */
#include "app/sheet_preview.h"

#include <algorithm>

#include "app/artwork.h"
#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "app/size_commands.h"
#include "colour/colour_mode.h"
#include "layout/margins.h"
#include "layout/page_layout.h"
#include "layout/sheet_drawing.h"
#include "settings/settings_files.h"

namespace vm::app {

namespace {

// Upper bound for a copies box as TypedCopies reads it; the lower bound is 1.
constexpr int kMostCopies = 99;

// The first checked button wins, in the order top-left, top-centre, top-right; with none of the
// three checked, the placement is Centre.
layout::Placement CheckedPlacement(const ui::Window& window) {
  if (window.checked(id::kPlaceTopLeft)) return layout::Placement::TopLeft;
  if (window.checked(id::kPlaceTopCentre)) return layout::Placement::TopCentre;
  if (window.checked(id::kPlaceTopRight)) return layout::Placement::TopRight;
  return layout::Placement::Centre;
}

// Gives a half turn by writing pixel i to position pixels-1-i; in a 2 x 1 picture the left pixel
// becomes the right one. Rows reverse order as well as their pixels, which makes a 180-degree
// turn.
ui::PixelBuffer Turned(const ui::PixelBuffer& picture) {
  ui::PixelBuffer turned = picture;
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  for (size_t i = 0; i < pixels; ++i) {
    std::copy_n(picture.bgra.begin() + static_cast<std::ptrdiff_t>(i * ui::kBytesPerPixel),
                ui::kBytesPerPixel,
                turned.bgra.begin() +
                    static_cast<std::ptrdiff_t>((pixels - 1 - i) * ui::kBytesPerPixel));
  }
  return turned;
}

void ShowCopies(ui::Window& window, const layout::CopyLayout& copies) {
  window.setText(id::kXCopies, std::to_string(copies.across));
  window.setText(id::kYCopies, std::to_string(copies.down));
  // The total is the product of the two counts, so 3 across and 2 down show 6.
  window.setText(id::kTotalCopies, std::to_string(copies.across * copies.down));
  for (int button :
       {id::kPlaceTopLeft, id::kPlaceTopCentre, id::kPlaceTopRight, id::kPlaceCentre}) {
    window.enable(button, copies.placementEnabled);
  }
}

// The copy counts, the first copy's corner and the spacing, all in points, go into AppState for
// the print job.
void Publish(AppState& state, const layout::CopyLayout& copies) {
  state.copiesAcross = copies.across;
  state.copiesDown = copies.down;
  state.copyLeft = copies.leftPoints;
  state.copyTop = copies.topPoints;
  state.copySpacingX = copies.spacingXPoints;
  state.copySpacingY = copies.spacingYPoints;
}

void DrawPeelMarkers(const App& app, const ui::Window& window, const layout::CopyLayout& copies,
                     ui::PixelBuffer& page) {
  const layout::PeelMarkers markers = layout::PeelMarkersFor(
      app.state.peelingMedia, window.checked(id::kPeelRight), window.checked(id::kPeelLeft));
  // No marker picture for this media and these switches: the sheet stays without markers.
  if (markers.picture == nullptr) return;
  const layout::PeelMarkerPlaces places = layout::PlacePeelMarkers(
      copies, page, app.state.paperWidth, app.state.paperHeight, markers.leftTop);
  const ui::PixelBuffer upright = DrawArtworkSized(markers.picture, places.width, places.height);
  if (upright.bgra.empty()) return;
  // The turned copy is drawn first, so where the two overlap the upright one lies on top.
  DrawOver(page, Turned(upright), places.turnedX, places.turnedY);
  DrawOver(page, upright, places.uprightX, places.uprightY);
}

}  // namespace

// Whatever the box yields is clamped: 0 or less becomes 1, and 150 becomes 99.
int TypedCopies(const ui::Window& window, int box) {
  return std::clamp(settings::LenientInt(window.text(box)), 1, kMostCopies);
}

void StartPage(App& app) {
  AppState& state = app.state;
  const layout::Margins margins = layout::ApplyMarginMinimum(app.settings);
  // StartPage always sets A4, 595 by 842; the printable area is that sheet less the margins held
  // at their minimum.
  state.paperWidth = 595;
  state.paperHeight = 842;
  const layout::PrintableArea area =
      layout::PrintableAreaOf(state.paperWidth, state.paperHeight, margins);
  state.printableWidth = area.width;
  state.printableHeight = area.height;
}

void RunLayout(App& app, ui::Window& window) {
  AppState& state = app.state;
  // Counted before the early returns, so calls that draw nothing are counted too.
  ++state.layoutRuns;
  if (!state.pictureLoaded || state.paperWidth <= 0 || state.paperHeight <= 0) return;
  const ui::PixelBuffer& background = state.previewBackground;
  if (background.width <= 0 || background.height <= 0) return;

  layout::CopyLayoutInput input;
  input.page = layout::PreviewPageFor(background.width, background.height, state.paperWidth,
                                      state.paperHeight);
  if (input.page.width <= 0 || input.page.height <= 0) return;
  input.paperWidth = state.paperWidth;
  input.paperHeight = state.paperHeight;
  input.margins = layout::ReadWholePointMargins(app.settings);
  const ui::PixelBuffer tile = RenderTile(app, window, input.page.width, input.page.height);
  input.tileWidth = tile.width;
  input.tileHeight = tile.height;
  input.autoTile = window.checked(id::kAutoTile);
  input.typedAcross = TypedCopies(window, id::kXCopies);
  input.typedDown = TypedCopies(window, id::kYCopies);
  input.checked = CheckedPlacement(window);

  ShowDpiAndZoom(app, window);
  const layout::CopyLayout copies = layout::LayOutCopies(input);
  ShowCopies(window, copies);
  Publish(state, copies);

  // Drawn in layers: background, printable edge, the copies, then the peel markers on top. The
  // page is then fitted back to the preview background's size.
  ui::PixelBuffer page =
      layout::PageFromBackground(background, input.page.width, input.page.height);
  layout::DrawPrintableEdge(page, copies);
  layout::DrawCopies(page, tile, copies, colour::IsBlackMode(app.settings));
  DrawPeelMarkers(app, window, copies, page);
  window.setPicture(id::kPreview,
                    layout::PreviewOfPage(page, background.width, background.height));
}

}  // namespace vm::app
