/*
 * Gathers the separate registrations into one call, so start-up code needs only this function.
 */
#include "app/resources/GameResources.h"

#include "app/resources/CarMesh.h"
#include "app/resources/GameClips.h"
#include "app/resources/GameSprites.h"

namespace dune {

void registerGameResources() {
    registerCarMesh();
    registerGameSprites();
    registerGameClips();
}

}  // namespace dune
