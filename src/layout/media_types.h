// The media types and paper trays of the main window's lists, by the UI text slot of their names,
// and the transfer media whose sheets peel from a corner.
#pragma once

#include <array>

namespace vm::layout {

// In the order the media list shows them.
inline constexpr std::array<int, 24> kMediaTypeSlots = {101, 102, 103, 104, 105, 106, 107, 108,
                                                        109, 110, 111, 112, 194, 113, 114, 115,
                                                        116, 117, 118, 119, 120, 195, 140, 141};
// "AUTO", "MultiPurpose Tray" and "Tray 1".
inline constexpr std::array<int, 3> kTraySlots = {121, 122, 123};
inline constexpr int kMultiPurposeTraySlot = 122;  // the tray papers fed by hand need

inline constexpr int kTransferFSlot = 119;
inline constexpr int kTransferFiSheetSlot = 170;

// The chosen media when it peels from a corner: the preview then shows where to peel.
enum class PeelingMedia { None, TransferFiSheet, TransferF };

}  // namespace vm::layout
