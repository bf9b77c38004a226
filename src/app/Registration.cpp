#include "app/Registration.h"

#include "platform/engine/runtime/EngineComponents.h"
#include "platform/engine/base/StaticState.h"
#include "platform/ghost/GhostComponents.h"
#include "platform/vehicle/VehicleComponents.h"
#include "app/GameComponents.h"
#include "app/resources/GameResources.h"

namespace dune {

void registerAllComponents() {
    static bool done = false;
    if (!done) {
        done = true;
        registerEngineComponents();
        registerVehicleComponents();
        registerGhostComponents();
        registerGameComponents();
        registerGameResources();
    }
    StaticState::resetAll();
}

}  // namespace dune
