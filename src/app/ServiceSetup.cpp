#include "app/ServiceSetup.h"

#include "platform/ads/AdsSetup.h"
#include "platform/engine/core/Engine.h"

namespace dune {

// Each service family installs its implementation into engine.services() here, one call per
// family (advertising, game services, the operating system bridge). A family that installs
// nothing leaves the game without that service, which the game treats as "not ready".

void installOfflineServices(Engine& engine, const AppOptions& options) {
    installOfflineAds(engine, parseAdsMode(options.ads).value_or(AdsMode::On));
}

void installScriptedServices(Engine& engine, const AppOptions& options) {
    installScriptedAds(engine);
}

}  // namespace dune
