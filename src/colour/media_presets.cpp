#include "colour/media_presets.h"

namespace vm::colour {

std::optional<MediaPreset> FindMediaPreset(int mediaSlot) {
  for (const MediaPreset& preset : kMediaPresets) {
    if (preset.mediaSlot == mediaSlot) return preset;
  }
  return std::nullopt;
}

}  // namespace vm::colour
