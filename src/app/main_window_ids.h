// Control, menu and timer ids of the main window.
#pragma once

namespace vm::app::id {

// Controls
inline constexpr int kStatusLine = 1122;
inline constexpr int kExitButton = 1211;
inline constexpr int kProductLine = 1139;

// Menu items
inline constexpr int kMenuExit = 1009;
inline constexpr int kMenuUnitsSettings = 1029;
inline constexpr int kMenuLanguage = 1019;

}  // namespace vm::app::id
