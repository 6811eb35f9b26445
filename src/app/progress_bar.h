// Progress of long pixel loops on the main window: the bar and the repaints that keep the window
// alive while the loop runs on the one UI thread.
#pragma once

#include <functional>

#include "app/app.h"

namespace vm::app {

// Called after each row with the rows done so far.
using RowsDone = std::function<void(int rowsDone)>;

// Sets the progress bar to round(100 x rowsDone / rows) after each row and repaints now and
// then and after the last row.
RowsDone ProgressBarForRows(App& app, ui::Window& window, int rows);

// Repaints now and then, leaving the bar alone.
RowsDone RepaintNowAndThen(App& app);

}  // namespace vm::app
