/*
 * Puts GhostCar and ReplayCamera in the component registry under those names; a static flag makes
 * each later call return at once.
 */
#include "platform/ghost/GhostComponents.h"

#include "platform/engine/data/RegistryBuilders.h"
#include "platform/ghost/GhostCar.h"
#include "platform/ghost/ReplayCamera.h"

namespace dune {

void registerGhostComponents() {
    static bool once = false;
    if (once) return;
    once = true;
    registerComponent<GhostCar>("GhostCar");
    registerComponent<ReplayCamera>("ReplayCamera");
}

}  // namespace dune
