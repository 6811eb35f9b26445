#include "cli/print_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>

#include "app/configuration_commands.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "app/print_job.h"
#include "app/progress_bar.h"
#include "app/startup.h"
#include "app/status_line.h"
#include "app/window_geometry.h"
#include "cli/picture_outputs.h"
#include "colour/colour_mode.h"
#include "colour/colour_mode_dialog.h"
#include "layout/printer_model.h"
#include "platform/ascii_text.h"
#include "platform/folders.h"
#include "platform/path_parts.h"
#include "platform/signal_cleanup.h"
#include "printer/printer_models.h"
#include "printer/raw_delivery.h"
#include "settings/saved_configuration.h"
#include "text/ui_text_table.h"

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
constexpr const char* kJobSuffix = ".prn";

constexpr int kSlotProduct = 0;  // the product name, which begins the window's caption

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
    {&PrintRequest::trayCheck, id::kTrayCheck, "tray-check"},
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

// The items a name may mean: the same text, else the same text in another case, else every item
// that begins with it in any case. One item is a match; several mean the name says too little.
std::vector<std::string> MatchItems(const std::vector<std::string>& items,
                                    const std::string& name) {
  for (const std::string& item : items) {
    if (item == name) return {item};
  }
  for (const std::string& item : items) {
    if (platform::SameNoCase(item, name)) return {item};
  }
  std::vector<std::string> found;
  for (const std::string& item : items) {
    if (item.size() >= name.size() && platform::SameNoCase(item.substr(0, name.size()), name)) {
      found.push_back(item);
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
    const std::vector<std::string> matches = MatchItems(items, name);
    if (matches.size() > 1) {
      run.ui.report(std::string("ambiguous ") + list.what + " '" + name + "'; it could be: " +
                    QuotedList(matches));
      return false;
    }
    if (matches.empty()) {
      run.ui.report(std::string("unknown ") + list.what + " '" + name + "'; the " + list.what +
                    " names are: " + QuotedList(items));
      return false;
    }
    const std::string* item = &matches.front();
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

// The configuration as "Load Settings" applies it, into this run's copy of the settings; no
// delivered files are copied and no folder is remembered.
bool ApplyConfigurationFile(Run& run) {
  const std::string& path = run.request.configPath;
  if (path.empty()) return true;
  const settings::ConfigurationRead read = settings::ReadConfigurationFile(path);
  if (!read.ok) {
    run.ui.report("cannot read the configuration '" + path + "': " + std::strerror(read.error));
    return false;
  }
  app::ApplyConfiguration(run.app, run.window, read.configuration);
  return true;
}

bool ApplySheetAndSwitches(Run& run) {
  const PrintRequest& request = run.request;
  if (!ApplyConfigurationFile(run)) return false;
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
  run.ui.overall().enter(OverallProgress::Step::Opening);
  run.ui.expectFile(path);
  const int openedBefore = run.app.state.picturesOpened;
  // The loader's message box is the reason; it goes into our one line about the file.
  run.ui.holdMessages(true);
  run.window.chooseMenu(id::kMenuOpenFile);
  run.ui.holdMessages(false);
  // A failed load leaves the picture before it loaded, so only the count tells.
  if (run.app.state.picturesOpened > openedBefore && run.app.state.pictureLoaded) {
    run.ui.printHeldMessages();  // loaded after all: what the window said stands on its own
    return true;
  }
  const std::vector<std::string> said = run.ui.takeHeldMessages();
  std::string reason;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = "it is a folder";
  } else if (said.empty()) {
    reason = "not a picture this program can read";
  }
  // What the window said is the reason as it stands: a bad profile or too little memory is no
  // fault of the file.
  if (!said.empty()) reason += reason.empty() ? said.front() : " (" + said.front() + ")";
  run.ui.report("cannot load '" + path + "': " + reason);
  return false;
}

// Where each of a picture's outputs goes; empty for one not asked for.
struct OutputPaths {
  std::string planesFolder, previewPath, jobPath;
};

bool WriteJob(Run& run, const job::JobPieces& job, const std::string& path) {
  const std::string error = WriteJobFile(job, path);
  if (!error.empty()) run.ui.report(error);
  return error.empty();
}

// Hands the job to the run's queue as the window's Print would, with the progress line
// following; one line says where it went or why it did not.
bool SendJob(Run& run, const job::JobPieces& job, const std::string& documentName) {
  const std::string& queue = run.request.queue;
  const std::string what = "'" + documentName + "'";
  if (run.app.spooler == nullptr) {
    run.ui.report(what + " was not sent to the queue '" + queue + "': no print spooler");
    return false;
  }
  run.ui.setStage("sending");
  run.ui.overall().enter(OverallProgress::Step::Sending);
  // A signal while the job goes cancels it on the server before the run ends by it.
  const platform::HoldBackSignals holdBack;
  const platform::SpoolResult sent = printer::DeliverJob(
      *run.app.spooler, queue, documentName, job,
      [&run](int percent) {
        run.window.setPosition(id::kProgressBar, percent);
        run.ui.processEvents();
      },
      [] { return platform::SignalHeldBack(); });
  if (!sent.ok) {
    run.ui.report(what + " was not sent to the queue '" + queue + "': " + OneLine(sent.message));
    return false;
  }
  run.ui.note("sent " + what + " to the queue '" + queue + "'");
  return true;
}

// The name the print queue shows for the loaded picture's job: "photo.png 2 x3".
std::string ImageDocumentName(Run& run) {
  return printer::ImageDocumentName(run.window.title(), text::UiText(run.app.texts, kSlotProduct),
                                    run.window.text(id::kXCopies),
                                    run.window.text(id::kYCopies));
}

bool WriteOutputs(Run& run, const std::string& path, const OutputPaths& outputs) {
  app::App& app = run.app;
  if (run.request.info) {
    std::printf("%s\n", InfoJson(app, run.window, path).c_str());
    std::fflush(stdout);
  }
  if (!outputs.planesFolder.empty()) {
    run.ui.setStage("toner planes");
    run.ui.overall().enter(OverallProgress::Step::Planes);
    const std::string error = WritePlaneFiles(
        app.inkGrid, app::PlaneOptionsFromWindow(app, run.window), outputs.planesFolder,
        app::ProgressBarForRows(app, run.window, app.state.outHeight));
    if (!error.empty()) {
      run.ui.report(error);
      return false;
    }
  }
  if (!outputs.previewPath.empty()) {
    const std::string error =
        WritePreviewFile(run.window.picture(id::kPreview), outputs.previewPath);
    if (!error.empty()) {
      run.ui.report(error);
      return false;
    }
  }
  const bool sending = !run.request.queue.empty();
  if (!outputs.jobPath.empty() || sending) {
    run.ui.setStage("print job");
    run.ui.overall().enter(OverallProgress::Step::Job);
    const std::optional<job::JobPieces> job = app::MakeImageJob(app, run.window);
    if (!job) {
      // The window's message box, when it had one, has said why.
      run.ui.report("no print job is made for '" + path + "'");
      return false;
    }
    // The file and the queue get the very same bytes; one failing does not hold back the other.
    bool done = outputs.jobPath.empty() || WriteJob(run, *job, outputs.jobPath);
    if (sending) done = SendJob(run, *job, ImageDocumentName(run)) && done;
    return done;
  }
  return true;
}

// The blank page needs the sheet settings only, so it goes before any picture is opened.
bool MakeBlankPage(Run& run) {
  const std::string& path = run.request.blankPagePath;
  if (path.empty()) return true;
  run.ui.setPictureName(platform::FileNameOf(path));
  run.ui.setStage("blank page");
  run.ui.overall().plan(run.request.queue.empty()
                            ? std::vector<OverallProgress::Step>{OverallProgress::Step::Job}
                            : std::vector<OverallProgress::Step>{OverallProgress::Step::Job,
                                                                 OverallProgress::Step::Sending});
  run.ui.overall().enter(OverallProgress::Step::Job);
  const job::JobPieces job = app::MakeBlankJob(run.app, run.window);
  bool done = WriteJob(run, job, path);
  if (!run.request.queue.empty()) {
    done = SendJob(run, job, std::string(printer::kBlankPageDocument)) && done;
  }
  return done;
}

// The printer list as the window filled it from the print server. An empty list is no failure,
// but a line says why it is empty.
void ListQueues(Run& run) {
  const std::vector<std::string> queues = run.window.items(id::kPrinterList);
  for (const std::string& queue : queues) std::printf("%s\n", queue.c_str());
  std::fflush(stdout);
  if (!queues.empty()) return;
  platform::Spooler* spooler = run.app.spooler;
  const std::size_t all =
      spooler == nullptr ? 0 : spooler->queueNames(platform::kMaxPrintQueues).size();
  if (all == 0) {
    run.ui.report("no print queue was found: the print server has none or cannot be reached");
    return;
  }
  const std::string model = layout::ConfiguredPrinterModel(run.app.settings).name;
  run.ui.report("none of the print server's " + std::to_string(all) +
                " queues is one of the printer model '" + model +
                "': the printer list shows the queues whose names contain one of " +
                QuotedList(printer::QueueFragments(model)));
}

int RunPictures(Run& run) {
  const PrintRequest& request = run.request;
  const bool several = request.pictures.size() > 1;
  // With several pictures these name folders; --planes makes each picture's own.
  for (const std::string* folder : {&request.previewPath, &request.jobPath}) {
    if (several && !folder->empty() && !platform::MakeFolders(*folder)) {
      run.ui.report("cannot make the folder '" + *folder + "': " + std::strerror(errno));
      return kExitPictureFailed;
    }
  }
  std::map<std::string, std::string> stems;  // output name -> the picture that took it
  bool failed = false;
  for (const std::string& path : request.pictures) {
    run.ui.setPictureName(platform::FileNameOf(path));
    OutputPaths outputs{request.planesFolder, request.previewPath, request.jobPath};
    if (several) {
      const std::string stem = OutputStem(path);
      if (const auto [taken, added] = stems.emplace(stem, path); !added) {
        run.ui.report("'" + path + "' is left out: its outputs would replace those of '" +
                      taken->second + "'");
        failed = true;
        continue;
      }
      if (!outputs.planesFolder.empty()) outputs.planesFolder += "/" + stem + kPlanesFolderSuffix;
      if (!outputs.previewPath.empty()) outputs.previewPath += "/" + stem + kPreviewSuffix;
      if (!outputs.jobPath.empty()) outputs.jobPath += "/" + stem + kJobSuffix;
    }
    std::vector<OverallProgress::Step> steps{OverallProgress::Step::Opening};
    if (!outputs.planesFolder.empty()) steps.push_back(OverallProgress::Step::Planes);
    if (!outputs.jobPath.empty() || !request.queue.empty()) {
      steps.push_back(OverallProgress::Step::Job);
    }
    if (!request.queue.empty()) steps.push_back(OverallProgress::Step::Sending);
    run.ui.overall().plan(steps);
    // The window's commands recover from a failed allocation themselves; the outputs are made
    // here, so one picture too large for them fails alone and the batch goes on.
    try {
      if (!OpenPicture(run, path)) {
        failed = true;
        continue;
      }
      ApplyAfterLoading(run);
      if (!WriteOutputs(run, path, outputs)) failed = true;
    } catch (const std::bad_alloc&) {
      run.ui.report("not enough memory for the outputs of '" + path + "'");
      failed = true;
    }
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
  app.sendsPrinterCommands = false;
  // As in the window, the start-up reports each failing settings file once, with its window.
  settings::CollectWriteFailures(app.settings, app.writeFailures);
  app::PrepareStart(app);
  ui.setDesktop(kRoomyDesktop);
  int status = kExitSuccess;
  ui.expectWindow([&](HeadlessWindow& window) {
    Run run{app, ui, window, request};
    if (!ApplySheetAndSwitches(run)) {
      status = kExitUsage;
    } else {
      if (request.listQueues) ListQueues(run);
      const bool blankDone = MakeBlankPage(run);
      status = RunPictures(run);
      if (!blankDone) status = kExitPictureFailed;
    }
    // Closed as a program closes it, not by its close box: the window's place and size are the
    // desktop window's to keep, and this run never showed one.
    window.close(app::kMainWindowClosed);
  });
  // No shut-down writes: this run keeps nothing for the next one.
  app::RunMainWindow(app);
  return status;
}

}  // namespace vm::cli
