#include "ui/RunModes.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "base/ErrorLog.h"

#include "ui/ConfigDialog.h"
#include "ui/Preview.h"
#include "ui/SaverWindow.h"

namespace lumevra {

void RunSaverMode(const Platform& platform) {
  // Declared before the window, which reports to it until its end.
  ErrorLog log(platform.system->ErrorLogFile(), &std::cerr);
  SaverWindow form(*platform.system, *platform.saver, platform.fonts, log.Sink());
  form.ChooseWindowStyle();
  try {
    platform.saver->Run(form);
  } catch (...) {
    // Not dropped: the window failed (no display, no extraction folder);
    // what was opened is closed and what was extracted removed, then the
    // error goes on, whatever its type, to be reported by the program.
    try {
      form.OnClose();
      form.RemoveExtractedFiles();
    } catch (const std::exception& e) {
      log.Write(std::string("Cleaning up after the saver failed: ") + e.what());
    }
    throw;
  }
  // A loop the system ended without asking the window still closes it.
  if (form.CurrentState() != SaverWindow::State::Closed) form.OnClose();
  form.RemoveExtractedFiles();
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
  if (target) RunPreview(*platform.system, *target);
}

StartupHandlers MakeStartupHandlers(const Platform& platform) {
  StartupHandlers h;
  if (platform.openPreview) h.preview = [&platform](intptr_t handle) { RunPreviewMode(platform, handle); };
  if (platform.saver) h.saver = [&platform] { RunSaverMode(platform); };
  if (platform.dialog) h.configuration = [&platform] { RunConfigurationMode(platform); };
  return h;
}

}  // namespace lumevra
