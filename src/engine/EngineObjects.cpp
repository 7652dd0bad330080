// The engine's side of drawing the project's objects: each shown object in
// list order onto the frame surface, later objects over earlier ones.
#include "engine/Engine.h"
#include "objects/ObjectList.h"

namespace lumevra {

void Engine::DrawObjects() {
  if (!setup_.objectsOn || !setup_.objects) return;
  for (size_t i = 0; i < setup_.objects->Count(); ++i) {
    AnimObject& object = setup_.objects->Items(i);
    // One published value: place, alpha and facing all of the same step.
    const ObjectFrame shown = object.Frame();
    if (shown.Shown) object.DrawOnto(frameSurface_, shown, setup_.fonts);
  }
}

}  // namespace lumevra
