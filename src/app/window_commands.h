// The main window as a window: closing it, resizing it by a corner, the unit and language it
// speaks, help, the mode label and white controls, and the printing controls the timer keeps.
#pragma once

#include "app/app.h"

namespace vm::app {

// Stores the window's place and size, then closes it with `result`.
void CloseMainWindow(App& app, ui::Window& window, int result);

// A drag to `event`'s size: a corner drag resizes the window and its preview in proportion; an
// edge drag leaves both as they were.
void OnSize(App& app, ui::Window& window, const ui::Event& event);

// "Units Settings": the dialog, then the unit label and the size boxes in the new unit.
void OnUnitsSettings(App& app, ui::Window& window);

// "Language": a language applied rebuilds the main window in it.
void OnLanguage(App& app, ui::Window& window);

// Takes what the window shows of the loaded picture into app.keptWindow, read with the texts in
// force; with no picture loaded nothing is kept and the window starts afresh.
void KeepWindowForRebuild(App& app, const ui::Window& window);

// Shows the kept picture in the window just built, as it was before, then forgets it. Leaves
// the redraw of the sheet to the caller's RunLayout.
void RestoreKeptWindow(App& app, ui::Window& window);

// Opens the user manual from the program's data folder with the desktop's viewer for it; a
// manual that is missing, or a desktop without a viewer, is named in a message with its path.
void OpenHelp(App& app);

// White or black mode from [ACTIVE] "Colour Set": black mode unticks "Display White" and
// disables the white controls; white mode enables them.
void ApplyColourModeControls(App& app, ui::Window& window);

// "Print", "&Print" and "Print Blank page" on or off together.
void EnablePrinting(ui::Window& window, bool on);

// The timer's work: refill an empty printer list, enable printing only with a picture loaded.
void OnPrinterTimer(App& app, ui::Window& window);

}  // namespace vm::app
