// The about box: product, release and the supported printers attached to this computer.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"

namespace vm::app {

namespace about_id {
inline constexpr int kLogo = 10;
inline constexpr int kProduct = 11;
inline constexpr int kText = 12;
inline constexpr int kClose = 13;
}  // namespace about_id

// The centred text block: release, version and one line per attached printer ("name Serial
// number"), or "No matching printer found".
std::string AboutText(const std::vector<std::string>& attachedPrinters);

// Runs the box modally until "Close" or its close box.
void RunAboutBox(App& app);

}  // namespace vm::app
