/*
 * Keeps app.recentFiles in step with the settings and rebuilds the main window's menus after each
 * change.
 */
#include "app/recent_menu.h"

#include "app/main_window_form.h"
#include "app/window_commands.h"
#include "settings/recent_files.h"

namespace vm::app {

void RememberRecentFile(App& app, const std::string& path) {
  app.recentFiles = settings::AddRecentFile(app.settings, path);
  RebuildMainMenu(app);
}

void ForgetRecentFile(App& app, int number) {
  app.recentFiles = settings::RemoveRecentFile(app.settings, number);
  RebuildMainMenu(app);
}

void RebuildMainMenu(App& app) {
  ui::Window* window = app.state.mainWindow;
  if (window == nullptr) return;
  window->setMenus(MainWindowMenus(app.texts, app.recentFiles));
  // Re-applied after the menus are replaced, so the print entries follow whether a picture is
  // loaded.
  EnablePrinting(*window, app.state.pictureLoaded);
}

}  // namespace vm::app
