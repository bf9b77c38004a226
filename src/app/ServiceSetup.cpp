#include "app/ServiceSetup.h"

#include "platform/ads/AdsSetup.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/os/OsSetup.h"
#include "platform/social/SocialSetup.h"
#include "services/AchievementResource.h"

namespace dune {

// Each service family installs its implementation into engine.services() here, one call per
// family (advertising, game services, the operating system bridge). A family that installs
// nothing leaves the game without that service, which the game treats as "not ready".

void installOfflineServices(Engine& engine, const AppOptions& options) {
    installOfflineAds(engine, parseAdsMode(options.ads).value_or(AdsMode::On));
    installLocalGameServices(engine, parseSocialMode(options.social).value_or(SocialMode::Ok), AchievementResource::catalogue());
#ifdef __EMSCRIPTEN__
    installWebOs(engine);
#else
    installDesktopOs(engine);
#endif
}

void installScriptedServices(Engine& engine, const AppOptions& options) {
    installScriptedAds(engine);
    installScriptedGameServices(engine);
    installScriptedOs(engine);
}

}  // namespace dune
