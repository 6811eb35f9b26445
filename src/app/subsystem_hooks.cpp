/*
 * Fills app.hooks so the main window's commands reach the colour, layout, paper, margin, printer
 * and profile code; some subsystems install their own hooks, and the rest are assigned here.
 */
#include "app/subsystem_hooks.h"

#include "app/attached_printers.h"
#include "app/colour_management_commands.h"
#include "app/colour_options.h"
#include "app/layout_commands.h"
#include "app/margins_dialog.h"
#include "app/paper_commands.h"
#include "app/picture_preview.h"

namespace vm::app {

void InstallSubsystemHooks(App& app) {
  MainHooks& hooks = app.hooks;
  InstallColourOptionHooks(app);
  hooks.convertPicture = ConvertPicture;
  hooks.redrawPreview = RefreshImage;
  hooks.reconvert = RefreshImage;
  InstallLayoutHooks(app);
  InstallPaperHooks(app);
  InstallMarginHooks(app);
  hooks.attachedPrinters = AttachedPrinterLines;
  // Wrapped to fit the hook's window argument, which the profile dialogs do not use.
  hooks.inputProfileDialog = [](App& a, ui::Window&) { SelectInputProfile(a); };
  hooks.outputProfileDialog = [](App& a, ui::Window&) { SelectOutputProfile(a); };
}

}  // namespace vm::app
