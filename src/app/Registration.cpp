/*
 * Sends each part number to its layers' registration functions and notes in a static array which
 * parts have run.
 */
#include "app/Registration.h"

#include "platform/engine/runtime/EngineComponents.h"
#include "platform/engine/base/StaticState.h"
#include "platform/ghost/GhostComponents.h"
#include "platform/vehicle/VehicleComponents.h"
#include "app/GameComponents.h"
#include "app/resources/GameResources.h"

namespace dune {

void registerComponentPart(int part) {
    static bool done[kComponentParts] = {};
    // Only 0 to 2 pass this check, so the default case below is part 2.
    if (part < 0 || part >= kComponentParts || done[part]) return;
    done[part] = true;
    switch (part) {
        case 0: registerEngineComponents(); break;
        case 1:
            registerVehicleComponents();
            registerGhostComponents();
            break;
        default:
            registerGameComponents();
            registerGameResources();
            break;
    }
}

void registerAllComponents() {
    for (int part = 0; part < kComponentParts; ++part) registerComponentPart(part);
    // Runs on every call, even when all parts were registered earlier.
    StaticState::resetAll();
}

}  // namespace dune
