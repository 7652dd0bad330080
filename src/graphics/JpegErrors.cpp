/*
 * Routes libjpeg's error callbacks into a JpegErrorTrap: a fatal error formats its text into the
 * trap's message and longjmps to the trap's jump buffer, corrupt-data warnings keep only the first
 * text, and printed output is dropped.
 */
#include "graphics/JpegErrors.h"

#include <cstring>

namespace lumevra {

namespace {

// The cast holds because manager is the trap's first member, so cinfo->err points at the trap
// itself.
JpegErrorTrap& TrapOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegErrorTrap*>(cinfo->err); }

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  JpegErrorTrap& trap = TrapOf(cinfo);
  (*cinfo->err->format_message)(cinfo, trap.message);
  std::longjmp(trap.jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  // Level -1 is a warning about corrupt data; trace levels are ignored.
  if (level >= 0) return;
  JpegErrorTrap& trap = TrapOf(cinfo);
  ++cinfo->err->num_warnings;
  // Later warnings are still counted, but their text is not kept.
  if (!trap.firstWarning[0]) (*cinfo->err->format_message)(cinfo, trap.firstWarning);
}

void OutputMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrorTrap(JpegErrorTrap& trap) {
  jpeg_std_error(&trap.manager);
  trap.manager.error_exit = ErrorExit;
  trap.manager.emit_message = EmitMessage;
  trap.manager.output_message = OutputMessage;
  return &trap.manager;
}

void FailJpeg(j_common_ptr cinfo, const char* message) {
  JpegErrorTrap& trap = TrapOf(cinfo);
  // Copying at most one byte less than the buffer leaves its last byte zero, so the message stays
  // terminated.
  std::strncpy(trap.message, message, sizeof trap.message - 1);
  std::longjmp(trap.jump, 1);
}

}  // namespace lumevra
