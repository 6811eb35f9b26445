// Connects the main window's commands to the subsystems that carry them out.
#pragma once

#include "app/app.h"

namespace vm::app {

// Fills the hooks of every subsystem present; the rest stay empty and do nothing.
void InstallSubsystemHooks(App& app);

}  // namespace vm::app
