#include "app/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "app/main_window_ids.h"

namespace vm::app {

namespace {
constexpr int kRowsPerRepaint = 256;  // rows between two repaints of long pixel loops
}  // namespace

RowsDone ProgressBarForRows(App& app, ui::Window& window, int rows) {
  return [&app, &window, rows](int rowsDone) {
    const double percent = std::nearbyint(100.0 * rowsDone / std::max(rows, 1));
    window.setPosition(id::kProgressBar, static_cast<int>(percent));
    if (rowsDone % kRowsPerRepaint == 0 || rowsDone == rows) app.ui.processEvents();
  };
}

RowsDone RepaintNowAndThen(App& app) {
  return [&app](int rowsDone) {
    if (rowsDone % kRowsPerRepaint == 0) app.ui.processEvents();
  };
}

}  // namespace vm::app
