#include "ui/Preview.h"

#include "engine/ScenePlayer.h"
#include "package/Project.h"

namespace lumevra {

bool RunPreview(System& system, PreviewTarget& target) {
  if (!target.WaitVisible()) return false;
  // The same extraction and project as the saver's; a still picture needs
  // only its background, so the scene is never prepared. The player removes
  // what it extracted when it goes.
  ScenePlayer scene;
  scene.Extract(system.ProgramFile(), system.CreateExtractionFolder());
  const Bitmap32& background = scene.GetProject().Background;
  if (background.Empty()) return false;
  target.DrawStretched(background.View());
  return true;
}

}  // namespace lumevra
