/*
 * Makes row-progress callbacks for long pixel loops. Both repaint every 256 rows;
 * ProgressBarForRows also moves the bar.
 */
#include "app/progress_bar.h"

#include <algorithm>

#include "app/main_window_ids.h"
#include "platform/rounding.h"

namespace vm::app {

namespace {
constexpr int kRowsPerRepaint = 256;  // rows between two repaints of long pixel loops
}  // namespace

RowsDone ProgressBarForRows(App& app, ui::Window& window, int rows) {
  return [&app, &window, rows](int rowsDone) {
    window.setPosition(id::kProgressBar,
                       platform::RoundToInt(100.0 * rowsDone / std::max(rows, 1)));
    if (rowsDone % kRowsPerRepaint == 0 || rowsDone == rows) app.ui.processEvents();
  };
}

RowsDone RepaintNowAndThen(App& app) {
  return [&app](int rowsDone) {
    if (rowsDone % kRowsPerRepaint == 0) app.ui.processEvents();
  };
}

}  // namespace vm::app
