/*
 * Connects each windowed mode to the backend's platform. The saver runs one session, configuration
 * runs the dialog with its errors logged to stderr, and preview draws the background once into a
 * desktop window. The startup handlers include only the modes whose host the platform provides.
 */
#include "ui/RunModes.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "base/ErrorLog.h"

#include "ui/ConfigDialog.h"
#include "ui/Preview.h"
#include "ui/SaverSession.h"

namespace lumevra {

void RunSaverMode(const Platform& platform) {
  SaverSession session(*platform.system, *platform.saver, platform.fonts, &std::cerr);
  session.Run();
}

void RunConfigurationMode(const Platform& platform) {
  ErrorLog log({}, &std::cerr);
  ConfigDialog form(*platform.system, *platform.dialog, platform.fonts, log.Sink());
  try {
    platform.dialog->Run(form);
  } catch (...) {
    // Not dropped: the dialog is closed, then the error goes on, whatever
    // its type, to be reported by the program.
    form.OnClose();
    throw;
  }
}

void RunPreviewMode(const Platform& platform, intptr_t handle) {
  if (!platform.openPreview) return;
  std::unique_ptr<PreviewTarget> target = platform.openPreview(handle);
  // A null target, meaning the backend could not open the window, leaves the preview undrawn.
  if (target) RunPreview(*platform.system, *target);
}

StartupHandlers MakeStartupHandlers(const Platform& platform) {
  StartupHandlers h;
  // The lambdas capture `platform` by reference, so it must outlive the returned handlers.
  if (platform.openPreview) h.preview = [&platform](intptr_t handle) { RunPreviewMode(platform, handle); };
  if (platform.saver) h.saver = [&platform] { RunSaverMode(platform); };
  if (platform.dialog) h.configuration = [&platform] { RunConfigurationMode(platform); };
  return h;
}

}  // namespace lumevra
