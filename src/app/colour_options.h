// The colour options: the colour-mode dialog (black or white fourth toner, rich black), the
// posterise dialog, and the white-toner presets a media type brings. Every option is stored in
// the settings files the moment it changes; the conversion and the preview read it from there.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "app/app.h"

namespace vm::app {

// How the program waits for the printer after switching its driver setting, unless App::sleep
// stands in for it.
void SleepFor(std::chrono::milliseconds duration);
inline constexpr std::chrono::milliseconds kPrinterModeSettleTime{1000};

// Control ids of the colour-mode dialog.
namespace colour_mode_dialog {
inline constexpr int kNote = 1;
inline constexpr int kBlack = 2;
inline constexpr int kWhite = 3;
inline constexpr int kRichBlack = 4;
inline constexpr int kExit = 5;
}  // namespace colour_mode_dialog

// Control ids of the posterise dialog.
namespace posterise_dialog {
inline constexpr int kPosteriseOn = 1;
inline constexpr int kTwoLevelOn = 2;
inline constexpr int kColours6 = 3;  // the four option buttons store 1 to 4
inline constexpr int kColours12 = 4;
inline constexpr int kColours18 = 5;
inline constexpr int kColours24 = 6;
inline constexpr int kBoundaryCaption = 7;
inline constexpr int kBoundarySlider = 8;
inline constexpr int kBoundaryValue = 9;
inline constexpr int kCropCaption = 10;
inline constexpr int kCropSlider = 11;
inline constexpr int kCropValue = 12;
inline constexpr int kBlackCropCaption = 13;
inline constexpr int kBlackCropSlider = 14;
inline constexpr int kBlackCropValue = 15;
inline constexpr int kLoadDefaults = 16;
inline constexpr int kUpdate = 17;
inline constexpr int kExit = 18;
inline constexpr int kFirstEndMark = 20;  // the "1" and "255" marks beside the sliders
}  // namespace posterise_dialog

// Sets the main window's white-toner controls and paper tray for the media type of that name
// (its UI text). A name without a preset gets tray 0 with Print White and Mirror unticked.
void ApplyMediaPresets(App& app, ui::Window& main, const std::string& mediaName);

// Runs the colour-mode dialog modally over the main window. Choosing a mode stores it, switches
// the main window's controls and, for white, sends the printer-mode command and waits.
void RunColourModeDialog(App& app, ui::Window& main);

// Runs the posterise dialog modally on the current mode's set; returns whether an option was
// changed since it opened or since its last "Update" or "&Load Defaults".
bool RunPosteriseDialog(App& app, ui::Window& main);

// Writes the posterise defaults of one mode's set: 18 colours, two-level and posterise off,
// boundary, crop and black crop 100.
void StorePosteriseDefaults(const settings::SettingsFiles& files, bool blackMode);

// Whether posterisation is on for the current colour mode.
bool PosteriseOn(const App& app);

// The colour options' share of the start of the main window: the white controls enabled by the
// colour mode and the posterise button's underline.
void ApplyColourOptions(App& app, ui::Window& main);

// The colour options' share of "&Load Defaults": the posterise sets of both modes and rich black
// back to their defaults, the switches as at start and the media presets applied again.
void RestoreDefaultColourOptions(App& app, ui::Window& main);

}  // namespace vm::app
