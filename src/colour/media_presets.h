// What choosing a media type does to the white-toner controls of the main window: one row per
// media type, keyed by the UI text slot of its name.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "text/ui_text_table.h"

namespace vm::colour {

struct MediaPreset {
  int mediaSlot = -1;          // UI text slot of the media type's name
  int addWhitePercent = 50;    // "Add White Threshold" slider position
  bool thresholdOn = true;     // "Threshold on" ticked
  bool printWhite = false;     // "Print White" ticked
  bool mirror = false;         // "Mirror" ticked
  int trayIndex = 0;           // position in the paper tray list, from 0
  bool trayListEnabled = true;
  bool addWhiteLocked = false;  // the add-white slider and its labels are disabled
};

// "White only Density" is the same for every media type.
inline constexpr int kPresetWhiteDensityPercent = 100;

// What a media name without a row gets.
inline constexpr MediaPreset kUnlistedMediaPreset{-1, 50, true, false, false, 0, true, false};

// Columns: slot, add white %, threshold on, print white, mirror, tray, tray list enabled,
// add white locked.
inline constexpr std::array<MediaPreset, 26> kMediaPresets{{
    {194, 50, true, true, true, 2, false, false},     // Toner Set W
    {196, 70, true, true, true, 2, false, false},     // Toner Set C
    {101, 50, true, false, false, 1, true, false},    // Printer Setting
    {102, 50, true, false, false, 1, true, false},    // Light (64 - 74 g/m2)
    {103, 50, true, false, false, 1, true, false},    // Medium Light (75 - 82 g/m2)
    {104, 50, true, false, false, 1, true, false},    // Medium (83 - 104 g/m2)
    {105, 50, true, false, false, 1, true, false},    // Heavy (105 - 120 g/m2)
    {106, 50, true, false, false, 2, false, false},   // Ultra Heavy 1 (121 - 188 g/m2)
    {107, 50, true, false, false, 2, false, false},   // Ultra Heavy 2 (189 - 220 g/m2)
    {108, 50, true, false, false, 2, false, false},   // Ultra Heavy 3 (221 - 250 g/m2)
    {109, 50, true, false, false, 2, false, false},   // Labels 1
    {110, 50, true, false, false, 2, false, false},   // Labels 2
    {111, 50, true, false, false, 2, false, false},   // Glossy
    {112, 50, true, false, false, 2, false, false},   // Films
    {113, 50, true, false, true, 2, false, false},    // Transfer A
    {114, 50, true, false, true, 2, true, false},     // Transfer B
    {115, 50, true, false, true, 2, false, false},    // Transfer B+
    {116, 50, true, false, false, 2, false, false},   // Transfer C
    {117, 50, true, false, false, 2, false, false},   // Transfer D
    {195, 60, true, true, true, 2, true, false},      // Transfer L
    {118, 50, false, true, true, 2, true, true},      // Transfer E: white only, no threshold
    {119, 50, true, true, false, 2, false, false},    // Transfer F
    {170, 50, true, true, true, 2, false, false},     // Transfer F i-Sheet
    {120, 50, true, false, false, 2, false, false},   // Transfer G
    {140, 50, true, false, false, 2, false, false},   // Transfer H
    {141, 50, true, false, false, 2, false, false},   // Transfer J
}};

// The row of a media type's slot, none for a slot without one.
std::optional<MediaPreset> FindMediaPreset(int mediaSlot);

// What the media type shown as `mediaName` (its UI text in `texts`) brings; kUnlistedMediaPreset
// for a name without a row. A slot whose text is empty (a language file that leaves it out)
// matches nothing, so an empty name falls to the unlisted preset too.
MediaPreset MediaPresetFor(const text::UiTextTable& texts, std::string_view mediaName);

}  // namespace vm::colour
