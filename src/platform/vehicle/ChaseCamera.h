/*
 * Places its own object behind `playerCar` in lateUpdate, from the distances and damping rates
 * held here; while no car resolves, the view stays where it is.
 */
#pragma once
// Follows a car from behind and above, smoothed.
#include "platform/engine/core/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class ChaseCamera : public Component {
public:
    ObjectRef playerCar;     // the followed car
    float height = 3.5f;
    float distance = 8;
    // Share of the remaining height gap closed per second: 2 with a 0.02 s frame closes 4% of it.
    float heightDamping = 2;
    float rotationDamping = 3;
    void lateUpdate() override;
    template <class B>
    static void describe(B& b) {
        b.field("playerCar", &ChaseCamera::playerCar)
            .field("height", &ChaseCamera::height)
            .field("distance", &ChaseCamera::distance)
            .field("heightDamping", &ChaseCamera::heightDamping)
            .field("rotationDamping", &ChaseCamera::rotationDamping);
    }
};

}  // namespace dune
