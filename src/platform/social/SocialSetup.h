#pragma once
// Chooses the game-services client at start-up: the offline client in a normal run, the
// scripted one under the automation driver and in tests. The client is installed, not yet
// activated: the game activates it when it signs in.
#include <optional>
#include <string>
#include <vector>

#include "platform/social/GameServicesClient.h"

namespace dune {

class LocalGameServices;
class ScriptedGameServices;

// --social ok|fail: fail makes every sign-in fail, as a cancelled sign-in would.
enum class SocialMode {
    Ok,
    Fail
};
std::optional<SocialMode> parseSocialMode(const std::string& text);

// The offline client with its achievements screen and the game's catalogue.
LocalGameServices& installLocalGameServices(Engine& engine, SocialMode mode, std::vector<AchievementInfo> catalogue);
ScriptedGameServices& installScriptedGameServices(Engine& engine);

}  // namespace dune
