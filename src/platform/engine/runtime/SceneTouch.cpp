/*
 * Turns a press on the screen into a physics touch through the first enabled camera found; without
 * a physics system or such a camera it does nothing.
 */
#include "platform/engine/runtime/SceneTouch.h"

#include <algorithm>

#include "platform/engine/object/World.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/render/Camera.h"

namespace dune {

void touchSceneUnder(World& world, Vec2 point, Vec2 screen) {
    auto* physics = world.system<PhysicsWorld>();
    if (!physics) return;
    for (Camera* cam : world.findComponents<Camera>(true)) {
        if (!cam->enabled()) continue;
        Vec3 origin, direction;
        // The floor of 1 avoids a division by zero: a 1280 by 0 screen gives an aspect of 1280.
        PhysicsWorld::screenRay(cam->viewMatrix(), cam->projectionMatrix(screen.x / std::max(1.0f, screen.y)), point, screen,
                                origin, direction);
        physics->touch(origin, direction, cam->farClip);
        return;
    }
}

}  // namespace dune
