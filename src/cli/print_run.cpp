#include "cli/print_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "app/progress_bar.h"
#include "app/startup.h"
#include "app/status_line.h"
#include "app/window_geometry.h"
#include "cli/picture_outputs.h"
#include "colour/colour_mode.h"
#include "colour/colour_mode_dialog.h"
#include "platform/ascii_text.h"
#include "platform/folders.h"
#include "platform/path_parts.h"

namespace vm::cli {

namespace {

namespace id = app::id;
using ui::HeadlessWindow;

// A desktop large enough that the stored window always opens as the user left it, so the
// preview has the width the window shows.
constexpr ui::Rect kRoomyDesktop{0, 0, 16384, 16384};

// Several pictures in one call name their outputs after themselves.
constexpr const char* kPlanesFolderSuffix = ".planes";
constexpr const char* kPreviewSuffix = ".preview.png";

struct SwitchControl {
  Switch PrintRequest::*member;
  int control;
  const char* option;  // without "--" and "no-"
};

// The check boxes set before the first picture opens; "Rotate" comes after each load, since the
// loader makes its own choice.
constexpr SwitchControl kSwitchesBeforeLoading[] = {
    {&PrintRequest::mirror, id::kMirror, "mirror"},
    {&PrintRequest::flip, id::kFlip, "flip"},
    {&PrintRequest::printCmy, id::kPrintCmy, "print-cmy"},
    {&PrintRequest::printWhite, id::kPrintWhite, "print-white"},
    {&PrintRequest::displayWhite, id::kDisplayWhite, "display-white"},
    {&PrintRequest::threshold, id::kThresholdOn, "threshold"},
    {&PrintRequest::autoTile, id::kAutoTile, "auto-tile"},
};
constexpr SwitchControl kRotateSwitch{&PrintRequest::rotate, id::kRotate, "rotate"};

struct SliderControl {
  int PrintRequest::*member;
  int slider;
  const char* option;
};
constexpr SliderControl kSliders[] = {
    {&PrintRequest::whiteDensity, id::kWhiteDensitySlider, "white-density"},
    {&PrintRequest::addWhite, id::kAddWhiteSlider, "add-white"},
    {&PrintRequest::brightness, id::kBrightnessSlider, "brightness"},
};

struct PlacementControl {
  Placement placement;
  int button;
};
constexpr PlacementControl kPlacements[] = {
    {Placement::TopLeft, id::kPlaceTopLeft},
    {Placement::TopCentre, id::kPlaceTopCentre},
    {Placement::TopRight, id::kPlaceTopRight},
    {Placement::Centre, id::kPlaceCentre},
};

struct ListControl {
  std::string PrintRequest::*member;
  int list;
  const char* what;  // as the error names it
};
// The media first: its presets set the tray and the white controls, which the user's own
// choices then override.
constexpr ListControl kLists[] = {
    {&PrintRequest::media, id::kMediaList, "media type"},
    {&PrintRequest::tray, id::kTrayList, "tray"},
    {&PrintRequest::paper, id::kPaperList, "paper size"},
};

// Everything the run needs at hand.
struct Run {
  app::App& app;
  ConsoleUi& ui;
  HeadlessWindow& window;
  const PrintRequest& request;
};

void ReportIgnored(Run& run, const std::string& option, const char* why) {
  run.ui.report("'--" + option + "' is ignored: " + why);
}

// The item a name means: the same text, else the same text in another case, else the one item
// that begins with it in any case.
std::optional<std::string> MatchItem(const std::vector<std::string>& items,
                                     const std::string& name) {
  for (const std::string& item : items) {
    if (item == name) return item;
  }
  for (const std::string& item : items) {
    if (platform::SameNoCase(item, name)) return item;
  }
  std::optional<std::string> found;
  for (const std::string& item : items) {
    if (item.size() >= name.size() && platform::SameNoCase(item.substr(0, name.size()), name)) {
      if (found) return std::nullopt;  // more than one: the name says too little
      found = item;
    }
  }
  return found;
}

std::string QuotedList(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "\"" : ", \"") + item + "\"";
  return text;
}

bool ChooseListItems(Run& run) {
  for (const ListControl& list : kLists) {
    const std::string& name = run.request.*list.member;
    if (name.empty()) continue;
    const std::vector<std::string> items = run.window.items(list.list);
    const std::optional<std::string> item = MatchItem(items, name);
    if (!item) {
      run.ui.report(std::string("unknown ") + list.what + " '" + name + "'; the " + list.what +
                    " names are: " + QuotedList(items));
      return false;
    }
    if (run.window.text(list.list) == *item) continue;
    if (!run.window.choose(list.list, *item)) {
      run.ui.report(std::string("the ") + list.what + " '" + *item +
                    "' cannot be chosen with this media type; it stays '" +
                    run.window.text(list.list) + "'");
    }
  }
  return true;
}

void SetSwitch(Run& run, const SwitchControl& control) {
  const Switch wanted = run.request.*control.member;
  if (wanted == Switch::Unset) return;
  const bool on = wanted == Switch::On;
  const std::string option = std::string(on ? "" : "no-") + control.option;
  if (run.window.checked(control.control) == on) return;
  if (!run.window.click(control.control)) {
    ReportIgnored(run, option, "the window has that control disabled in this colour mode");
  } else if (run.window.checked(control.control) != on) {
    ReportIgnored(run, option, "white or cyan, magenta and yellow must print");
  }
}

void SetColourMode(Run& run) {
  if (run.request.mode == ColourMode::Unset) return;
  const bool black = run.request.mode == ColourMode::Black;
  if (colour::IsBlackMode(run.app.settings) == black) return;
  // The window's own dialog stores the mode and switches the controls with it.
  run.ui.expectWindow([black](HeadlessWindow& dialog) {
    dialog.click(black ? colour::colour_mode_dialog::kBlack : colour::colour_mode_dialog::kWhite);
  });
  run.window.chooseMenu(id::kMenuColourMode);
}

bool SetProfile(Run& run, const std::string& path, int menu, const char* option) {
  if (path.empty()) return true;
  // The file dialog hands over whole paths; a relative one would mean another file tomorrow.
  char whole[PATH_MAX];
  struct stat info {};
  if (::realpath(path.c_str(), whole) == nullptr || ::stat(whole, &info) != 0 ||
      ::access(whole, R_OK) != 0) {
    run.ui.report(std::string("cannot read the profile given to --") + option + " '" + path +
                  "': " + std::strerror(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    run.ui.report(std::string("the profile given to --") + option + " '" + path +
                  "' is not a file");
    return false;
  }
  run.ui.expectFile(std::string(whole));
  run.window.chooseMenu(menu);
  return true;
}

// The user drags the window's corner until the preview is `width` pixels wide.
void SetPreviewWidth(Run& run, int width) {
  const app::AppState& state = run.app.state;
  if (width == kUnsetNumber || width == state.previewWidth) return;
  const int height = app::HeightForPreviewWidth(width);
  if (height == 0) return;
  // Only a corner resizes: both sides must change, and the width alone never decides.
  if (height == state.windowHeight) run.window.resize(state.windowWidth + 1, height + 1);
  run.window.resize(state.windowWidth + 1, height);
}

bool ApplySheetAndSwitches(Run& run) {
  const PrintRequest& request = run.request;
  SetColourMode(run);
  if (!ChooseListItems(run)) return false;
  if (!SetProfile(run, request.inputProfile, id::kMenuInputProfile, "input-profile") ||
      !SetProfile(run, request.outputProfile, id::kMenuOutputProfile, "output-profile")) {
    return false;
  }
  for (const SwitchControl& control : kSwitchesBeforeLoading) SetSwitch(run, control);
  for (const SliderControl& slider : kSliders) {
    const int position = request.*slider.member;
    if (position == kUnsetNumber) continue;
    if (!run.window.slide(slider.slider, position)) {
      ReportIgnored(run, slider.option, "the window has that slider disabled");
    }
  }
  for (const PlacementControl& place : kPlacements) {
    if (request.placement == place.placement) run.window.click(place.button);
  }
  if (request.copies != kUnsetNumber) run.window.type(id::kCopies, std::to_string(request.copies));
  SetPreviewWidth(run, request.previewWidth);
  return true;
}

// Typed into a copies box and confirmed with Enter, which holds it to what fits.
void TypeCopies(Run& run, int box, int count) {
  if (count == kUnsetNumber) return;
  if (run.window.type(box, std::to_string(count))) run.window.pressEnter();
}

// What the loader leaves the user to choose anew for each picture.
void ApplyAfterLoading(Run& run) {
  SetSwitch(run, kRotateSwitch);
  if (run.request.fitToPage) run.window.click(id::kFitToPage);
  TypeCopies(run, id::kXCopies, run.request.copiesAcross);
  TypeCopies(run, id::kYCopies, run.request.copiesDown);
}

bool OpenPicture(Run& run, const std::string& path) {
  run.ui.setStage("");
  run.ui.expectFile(path);
  const int openedBefore = run.app.state.picturesOpened;
  run.window.chooseMenu(id::kMenuOpenFile);
  // A failed load leaves the picture before it loaded, so only the count tells.
  if (run.app.state.picturesOpened > openedBefore && run.app.state.pictureLoaded) return true;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    run.ui.report("cannot open '" + path + "': " + std::strerror(errno));
  } else if (S_ISDIR(info.st_mode)) {
    run.ui.report("cannot open '" + path + "': it is a folder");
  } else {
    run.ui.report("cannot load '" + path + "'");
  }
  return false;
}

bool WriteOutputs(Run& run, const std::string& path, const std::string& planesFolder,
                  const std::string& previewPath) {
  app::App& app = run.app;
  if (run.request.info) {
    std::printf("%s\n", InfoJson(app, run.window, path).c_str());
    std::fflush(stdout);
  }
  if (!planesFolder.empty()) {
    run.ui.setStage("toner planes");
    const std::string error =
        WritePlaneFiles(app.inkGrid, app::PlaneOptionsFromWindow(app, run.window), planesFolder,
                        app::ProgressBarForRows(app, run.window, app.state.outHeight));
    if (!error.empty()) {
      run.ui.report(error);
      return false;
    }
  }
  if (!previewPath.empty()) {
    const std::string error = WritePreviewFile(run.window.picture(id::kPreview), previewPath);
    if (!error.empty()) {
      run.ui.report(error);
      return false;
    }
  }
  return true;
}

int RunPictures(Run& run) {
  const PrintRequest& request = run.request;
  const bool several = request.pictures.size() > 1;
  if (several && !request.previewPath.empty() && !platform::MakeFolders(request.previewPath)) {
    run.ui.report("cannot make the folder '" + request.previewPath + "': " +
                  std::strerror(errno));
    return kExitPictureFailed;
  }
  std::map<std::string, std::string> stems;  // output name -> the picture that took it
  bool failed = false;
  for (const std::string& path : request.pictures) {
    run.ui.setPictureName(platform::FileNameOf(path));
    std::string planesFolder = request.planesFolder;
    std::string previewPath = request.previewPath;
    if (several) {
      const std::string stem = OutputStem(path);
      if (const auto [taken, added] = stems.emplace(stem, path); !added) {
        run.ui.report("'" + path + "' is left out: its outputs would replace those of '" +
                      taken->second + "'");
        failed = true;
        continue;
      }
      if (!planesFolder.empty()) planesFolder += "/" + stem + kPlanesFolderSuffix;
      if (!previewPath.empty()) previewPath += "/" + stem + kPreviewSuffix;
    }
    if (!OpenPicture(run, path)) {
      failed = true;
      continue;
    }
    ApplyAfterLoading(run);
    if (!WriteOutputs(run, path, planesFolder, previewPath)) failed = true;
  }
  return failed ? kExitPictureFailed : kExitSuccess;
}

}  // namespace

std::string OutputStem(const std::string& picturePath) {
  const std::string name = platform::FileNameOf(picturePath);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int RunPrintRequest(app::App& app, ConsoleUi& ui, const PrintRequest& request) {
  app.state = app::AppState{};
  app::PrepareStart(app);
  ui.setDesktop(kRoomyDesktop);
  int status = kExitSuccess;
  ui.expectWindow([&](HeadlessWindow& window) {
    Run run{app, ui, window, request};
    status = ApplySheetAndSwitches(run) ? RunPictures(run) : kExitUsage;
    // Closed as a program closes it, not by its close box: the window's place and size are the
    // desktop window's to keep, and this run never showed one.
    window.close(app::kMainWindowClosed);
  });
  // No shut-down writes: this run keeps nothing for the next one.
  app::RunMainWindow(app);
  return status;
}

}  // namespace vm::cli
