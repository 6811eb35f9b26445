/*
 * Looks up a media type's preset row in kMediaPresets, by UI text slot or by shown name; the first
 * matching row wins, and a miss gives none or kUnlistedMediaPreset.
 */
#include "colour/media_presets.h"

#include <string>

namespace vm::colour {

std::optional<MediaPreset> FindMediaPreset(int mediaSlot) {
  for (const MediaPreset& preset : kMediaPresets) {
    if (preset.mediaSlot == mediaSlot) return preset;
  }
  return std::nullopt;
}

MediaPreset MediaPresetFor(const text::UiTextTable& texts, std::string_view mediaName) {
  for (const MediaPreset& preset : kMediaPresets) {
    const std::string& name = text::UiText(texts, preset.mediaSlot);
    if (!name.empty() && name == mediaName) return preset;
  }
  return kUnlistedMediaPreset;
}

}  // namespace vm::colour
