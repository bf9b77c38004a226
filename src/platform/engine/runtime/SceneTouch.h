#pragma once
// A press on the screen that no widget catches touches the 3D scene: a ray from the first
// active, enabled camera through the press, and the collider it meets hears onMouseDown. The UI
// finds the press, the camera makes the ray and the physics finds the collider; the runtime,
// above all three, joins them (UiSystem::setSceneTouch).
#include "platform/engine/base/Types.h"

namespace dune {

class World;

void touchSceneUnder(World& world, Vec2 point, Vec2 screen);

}  // namespace dune
