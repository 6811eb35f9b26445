// Section and key names of the settings files, and the values written into a fresh per-user file.
// Names match without regard to case, so "Active" here also finds a section spelled "ACTIVE".
#pragma once

#include <array>
#include <string_view>

#include "settings/curve_table.h"

namespace vm::settings {

namespace section {
inline constexpr std::string_view kIniInf = "INI_INF";
inline constexpr std::string_view kActive = "Active";  // in both files
inline constexpr std::string_view kDirectory = "Directory";
inline constexpr std::string_view kPosterise = "Posterise";
inline constexpr std::string_view kKymc = "KYMC";
inline constexpr std::string_view kPapers = "Papers";    // shared file
inline constexpr std::string_view kInstall = "Install";  // shared file, written by the installer
}  // namespace section

namespace key {
// [INI_INF]
inline constexpr std::string_view kVersion = "Version";

// [Active], per-user file
inline constexpr std::string_view kPrinter = "Printer";
inline constexpr std::string_view kTray = "Tray";
inline constexpr std::string_view kPaperSize = "PaperSize";
inline constexpr std::string_view kTraySwitch = "TraySwitch";
inline constexpr std::string_view kWhiteMaskPercent = "White Mask %";
inline constexpr std::string_view kWhiteOverlayPercent = "White Overlay %";
inline constexpr std::string_view kMirror = "Mirror";
inline constexpr std::string_view kDisplay = "Display";
inline constexpr std::string_view kTonerOn = "TonerOn";
inline constexpr std::string_view kTonerSave = "TonerSave";
inline constexpr std::string_view kTonerPercent = "TonerPercent";
inline constexpr std::string_view kIcmProfileOut = "ICM Profile Out";
inline constexpr std::string_view kIcmProfileIn = "ICM Profile In";
inline constexpr std::string_view kUnit = "Unit";  // "M" millimetres, "C" centimetres, "I" inches
inline constexpr std::string_view kMptOffset = "MPT Offset";
inline constexpr std::string_view kTray1Offset = "Tray1 Offset";
// Margins in hundredths of a point.
inline constexpr std::string_view kTopMargin = "Top Margin";
inline constexpr std::string_view kLeftMargin = "Left Margin";
inline constexpr std::string_view kRightMargin = "Right Margin";
inline constexpr std::string_view kBottomMargin = "Bottom Margin";
// Main window geometry and preview width, in pixels.
inline constexpr std::string_view kWindowX = "L_Used_X";
inline constexpr std::string_view kWindowY = "L_Used_Y";
inline constexpr std::string_view kWindowWidth = "L_Used_W";
inline constexpr std::string_view kWindowHeight = "L_Used_H";
inline constexpr std::string_view kPreviewWidth = "T_Used_W";
inline constexpr std::string_view kTransferFISheet = "TransferF I Sheet";

// [Directory]
inline constexpr std::string_view kLastConfig = "Last Config";

// [Posterise]: K is the colour plane, W the white plane.
inline constexpr std::string_view kPosteriseOnK = "on_K";
inline constexpr std::string_view kPosteriseOnW = "on_W";
inline constexpr std::string_view kNumberColoursK = "Number Colours_K";
inline constexpr std::string_view kNumberColoursW = "Number Colours_W";
inline constexpr std::string_view kTwoLevelStatusK = "2L_Status_K";
inline constexpr std::string_view kTwoLevelStatusW = "2L_Status_W";
inline constexpr std::string_view kTwoLevelK = "2Level_K";
inline constexpr std::string_view kTwoLevelW = "2Level_W";
// The same two keys in the spelling the colour options write them with.
inline constexpr std::string_view kTwoLevelWrittenK = "2level_K";
inline constexpr std::string_view kTwoLevelWrittenW = "2level_W";
inline constexpr std::string_view kCropK = "Crop_K";
inline constexpr std::string_view kCropW = "Crop_W";
inline constexpr std::string_view kBlackCropK = "BlackCrop_K";
inline constexpr std::string_view kBlackCropW = "BlackCrop_W";

// [KYMC]: the stored curve table.
inline constexpr std::string_view kCurveProfile = "Profile";

// [Active], shared file
inline constexpr std::string_view kLanguage = "Language";
inline constexpr std::string_view kColourSet = "Colour Set";  // "on": the fourth toner is black
inline constexpr std::string_view kPrintSet = "Print Set";
inline constexpr std::string_view kRichBlack = "Rich_Black";

// [Papers], shared file: "Number" entries named "Custom1", "Custom2", ...
inline constexpr std::string_view kPaperCount = "Number";
inline constexpr std::string_view kCustomPaperPrefix = "Custom";

// [Install], shared file
inline constexpr std::string_view kModel = "Model";
}  // namespace key

// The format of the per-user file; an older (smaller) version is replaced by the defaults.
inline constexpr float kSettingsVersion = 2.08f;
inline constexpr std::string_view kSettingsVersionText = "2.08";

struct SettingValue {
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

// What a fresh per-user file holds, in the order written. Values that stand for numbers carry
// the leading blank of the older writer on some keys; they are kept exactly.
inline constexpr std::array kDefaultSettings = {
    SettingValue{section::kIniInf, key::kVersion, kSettingsVersionText},
    SettingValue{section::kActive, key::kPrinter, "ZAR 6410"},
    SettingValue{section::kActive, key::kTray, "AUTO"},
    SettingValue{section::kActive, key::kPaperSize, "A4"},
    SettingValue{section::kActive, key::kTraySwitch, " 0"},
    SettingValue{section::kActive, key::kWhiteMaskPercent, "100"},
    SettingValue{section::kActive, key::kWhiteOverlayPercent, "2"},
    SettingValue{section::kActive, key::kMirror, " 1"},
    SettingValue{section::kActive, key::kDisplay, " 1"},
    SettingValue{section::kActive, key::kTonerOn, " 1"},
    SettingValue{section::kActive, key::kTonerSave, " 1"},
    SettingValue{section::kActive, key::kTonerPercent, " 50"},
    SettingValue{section::kActive, key::kIcmProfileOut, "RAR711A2.VER"},
    SettingValue{section::kActive, key::kIcmProfileIn, "sRGB.icm"},
    SettingValue{section::kActive, key::kUnit, "M"},
    SettingValue{section::kActive, key::kMptOffset, "0"},
    SettingValue{section::kActive, key::kTray1Offset, "0"},
    SettingValue{section::kKymc, key::kCurveProfile, kDefaultCurveTableText},
};

// Written to the per-user file at every exit, after the curve table and the standard margins:
// posterisation off with its limits reset.
inline constexpr std::array kExitSettings = {
    SettingValue{section::kPosterise, key::kPosteriseOnK, "0"},
    SettingValue{section::kPosterise, key::kPosteriseOnW, "0"},
    SettingValue{section::kPosterise, key::kBlackCropW, "100"},
    SettingValue{section::kPosterise, key::kBlackCropK, "100"},
    SettingValue{section::kPosterise, key::kTwoLevelK, "100"},
    SettingValue{section::kPosterise, key::kTwoLevelW, "100"},
    SettingValue{section::kPosterise, key::kCropW, "100"},
    SettingValue{section::kPosterise, key::kCropK, "100"},
};

}  // namespace vm::settings
