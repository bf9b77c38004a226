/*
 * Registers the achievement constants and InterstitialLoader; the codec include supplies the
 * conversion for the loader's interstitialAd field.
 */
#include "services/ServiceComponents.h"

#include "services/AchievementResource.h"
#include "services/InterstitialLoader.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "services/InterstitialLoaderCodec.h"

namespace dune {

void registerServiceComponents() {
    AchievementResource::registerStatics();
    registerComponent<InterstitialLoader>("InterstitialLoader");
}

}  // namespace dune
