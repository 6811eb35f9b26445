#include "app/picture_commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/picture_loading.h"
#include "app/recent_menu.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/status_line.h"
#include "app/window_commands.h"
#include "platform/path_parts.h"
#include "platform/shortcut.h"
#include "settings/recent_files.h"

namespace vm::app {

namespace {

constexpr int kSlotSelectFile = 95;

struct FilterRow {
  const char* name;
  const char* pattern;
};

constexpr std::array<FilterRow, 7> kPictureFilters = {{
    {"Image Files", "*.tif;*.psd;*.png;*.gif;*.jpg;*.bmp"},
    {"Jpeg files  *.jpg *.jpeg", "*.jpg;*.jpeg"},
    {"Tiff files *.tif", "*.tif"},
    {"PNG Files  *.png", "*.png"},
    {"PSD Files *.psd", "*.psd"},
    {"GIF Files *gif ", "*.gif"},
    {"Windows bitmap *.bmp", "*.bmp"},
}};

// Dropped files are taken by their whole extension, so ".jpeg" and ".tiff" are not.
constexpr std::array<std::string_view, 6> kDropExtensions = {".tif", ".psd", ".png",
                                                             ".gif", ".jpg", ".bmp"};

using platform::FileNameOf;
using platform::FolderOf;

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return text;
}

bool TakesDroppedFile(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string extension = LowerAscii(path.substr(dot));
  return std::find(kDropExtensions.begin(), kDropExtensions.end(), extension) !=
         kDropExtensions.end();
}

// Told by the picture itself, not by the caption: a language may give "No File" the text of a
// file's name.
bool NoPictureLoaded(const App& app) {
  return !app.state.pictureLoaded || app.picture.inkImage.empty();
}

void Loaded(App& app, const std::string& path) {
  app.state.pictureLoaded = true;
  ++app.state.picturesOpened;
  RememberRecentFile(app, path);
}

// After a failed load the caption goes back to the picture still loaded; a picture that was
// decoded but could not be converted has left nothing loaded, and the caption says so.
void KeepCaption(const App& app, ui::Window& window, const std::string& caption) {
  window.setTitle(app.picture.inkImage.empty() ? MainWindowTitle(app, "") : caption);
}

}  // namespace

std::vector<ui::FileFilter> PictureFileFilters() {
  std::vector<ui::FileFilter> filters;
  for (const FilterRow& row : kPictureFilters) filters.push_back({row.name, row.pattern});
  return filters;
}

void OpenImageCommand(App& app, ui::Window& window) {
  ui::FileDialogForm form;
  form.title = text::UiText(app.texts, kSlotSelectFile);
  form.folder = FolderOf(settings::NewestFile(app.settings));
  form.filters = PictureFileFilters();
  window.setPosition(id::kProgressBar, 0);
  const std::optional<std::string> chosen = app.ui.openFileDialog(form);
  if (!chosen || chosen->empty()) {
    SetStatus(app, kStatusCancelled);
    if (NoPictureLoaded(app)) app.state.pictureLoaded = false;
    return;
  }
  const std::string caption = window.title();
  window.setText(id::kXCopies, "1");
  window.setText(id::kYCopies, "1");
  window.setTitle(MainWindowTitle(app, FileNameOf(*chosen)));
  SetStatus(app, kStatusLoadAndConvert);
  std::string path = *chosen;
  if (!LoadImage(app, window, path)) {
    // The caption names what is still loaded, never the file that failed, so it always tells
    // what "Print" would print.
    KeepCaption(app, window, caption);
    SetStatus(app, kStatusUnsuitableFile);
    return;
  }
  Loaded(app, path);
  RunLayout(app, window);
  SetStatus(app, kStatusLoaded);
}

void DropOnPreview(App& app, ui::Window& window, const std::vector<std::string>& paths) {
  const std::vector<std::string> names = platform::DroppedFiles(paths);
  if (names.empty()) return;
  std::string path = names.front();
  if (!TakesDroppedFile(path)) return;  // other types are ignored without a word
  if (!LoadImage(app, window, path)) {
    SetStatus(app, kStatusUnsuitableFile);
    return;
  }
  Loaded(app, path);
  EnablePrinting(window, true);
  window.setTitle(MainWindowTitle(app, FileNameOf(path)));
  RunLayout(app, window);
  SetStatus(app, kStatusLoaded);
}

void ChooseRecentFile(App& app, ui::Window& window, int number) {
  std::string path = settings::RecentEntry(app.settings, number);
  const std::string caption = window.title();
  if (LoadImage(app, window, path)) {
    Loaded(app, path);
    EnablePrinting(window, true);
    window.setTitle(MainWindowTitle(app, path));
    SetStatus(app, kStatusLoaded);
    return;
  }
  ForgetRecentFile(app, number);
  SetStatus(app, kStatusNoFile);
  KeepCaption(app, window, caption);  // as after any failed load
}

void FlipToggled(App& app, ui::Window& window) {
  if (NoPictureLoaded(app)) {
    app.state.pictureLoaded = false;
    return;
  }
  // The loaded picture itself: the newest recent entry names it too, except when the list could
  // not take its path or could not be written.
  std::string path = app.picture.path.empty() ? settings::NewestFile(app.settings)
                                              : app.picture.path;
  if (LoadImage(app, window, path)) RunLayout(app, window);
}

}  // namespace vm::app
