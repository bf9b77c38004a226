#pragma once
// One wheel of a car as its scene data gives it.
#include "platform/engine/data/Refs.h"

namespace dune {

struct WheelSettings {
    ObjectRef model;   // the wheel's visual object (spins and steers)
    Vec3 position{0};  // attachment point, chassis local
    float radius = 0.35f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30;
    float suspensionDamping = 4.4f;
    float suspensionCompression = 2.3f;
    float friction = 2.0f;
    float rollInfluence = 0.1f;  // how much side grip rolls the body (0: none, 1: fully)
    bool steer = false;
    bool drive = true;
    bool handbrake = false;
};

}  // namespace dune
