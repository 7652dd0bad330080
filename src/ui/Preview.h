// Preview mode: the desktop's small preview window gets the scene's
// background once, stretched to fit, with no animation and no sound.
#pragma once

#include "ui/PreviewTarget.h"
#include "ui/System.h"

namespace lumevra {

// Extracts the program's package into a fresh extraction folder through
// the scene player, draws the project's background stretched into the
// target, and removes what was extracted. A package or project that cannot
// be read draws nothing. Returns whether a picture was drawn.
bool RunPreview(System& system, PreviewTarget& target);

}  // namespace lumevra
