#pragma once
// Follows a car from behind and above, smoothed. It never sits inside a wall, rail or prop and
// never has one between itself and the car: when something stands in the way, the camera comes
// in front of it at once and eases back out once the way is clear.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class ChaseCamera : public Component {
public:
    ObjectRef playerCar;  // the followed car
    float height = 3.5f;
    float distance = 8;
    float heightDamping = 2;
    float rotationDamping = 3;
    float collisionRadius = 0.45f;  // the room the camera keeps from anything solid (past its near plane)
    float returnDamping = 2.5f;     // per second: how fast it eases back out once the way is clear
    void lateUpdate() override;
    template <class B>
    static void describe(B& b) {
        b.field("playerCar", &ChaseCamera::playerCar)
            .field("height", &ChaseCamera::height)
            .field("distance", &ChaseCamera::distance)
            .field("heightDamping", &ChaseCamera::heightDamping)
            .field("rotationDamping", &ChaseCamera::rotationDamping)
            .field("collisionRadius", &ChaseCamera::collisionRadius)
            .field("returnDamping", &ChaseCamera::returnDamping);
    }

private:
    // The free length from the car toward where the camera wants to be.
    float clearReach(const SceneObject& car, const Vec3& from, const Vec3& to) const;
    float yaw_ = 0;      // the eased heading the camera follows from
    float followY_ = 0;  // the eased height, kept apart from where an obstacle put the camera
    float reach_ = -1;   // how far out along the line from the car the camera is (-1: not yet placed)
    Vec3 placedAt_{0};   // where it put the camera last; anything else moved it when they differ
};

}  // namespace dune
