/*
 * Parses the social mode and builds either game-services client, registering it both as
 * GameServicesClient and under its concrete type. Both registrations refer to one object, which
 * the achievements screen also shares in the offline case. Neither installer activates the client,
 * so social::active() does not return it on their account.
 */
#include "platform/social/SocialSetup.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/social/AchievementsScreen.h"
#include "platform/social/LocalGameServices.h"
#include "platform/social/ScriptedGameServices.h"

namespace dune {

std::optional<SocialMode> parseSocialMode(const std::string& text) {
    // The match is exact and case-sensitive: "OK" or an empty text gives nullopt.
    if (text == "ok") return SocialMode::Ok;
    if (text == "fail") return SocialMode::Fail;
    return std::nullopt;
}

LocalGameServices& installLocalGameServices(Engine& engine, SocialMode mode, std::vector<AchievementInfo> catalogue) {
    LocalGameServicesOptions options;
    options.signInFails = mode == SocialMode::Fail;
    auto client = std::make_shared<LocalGameServices>(engine, options);
    client->setCatalogue(std::move(catalogue));
    GameServicesClient::install(engine, client);
    engine.services().set<LocalGameServices>(client);
    engine.addSystem(std::make_unique<AchievementsScreen>(client));
    Toasts::of(engine);  // drawn inside the GUI pass: installed before the UI system closes it
    return *client;
}

ScriptedGameServices& installScriptedGameServices(Engine& engine) {
    auto client = std::make_shared<ScriptedGameServices>(engine);
    GameServicesClient::install(engine, client);
    engine.services().set<ScriptedGameServices>(client);
    return *client;
}

}  // namespace dune
