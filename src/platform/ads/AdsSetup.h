#pragma once
// Chooses the advertising services at start-up: the offline stand-ins in a normal run (cards
// drawn over the game), the scripted fakes under the automation driver and in tests.
#include <optional>
#include <string>

namespace dune {

class Engine;

// --ads on|off|fail: on shows test cards; off leaves every placement unready; fail makes
// every video show report Failed.
enum class AdsMode {
    On,
    Off,
    Fail
};
std::optional<AdsMode> parseAdsMode(const std::string& text);

// Installs OfflineVideoAds and OfflineInterstitials as the engine's VideoAdService and
// InterstitialNetwork, with the card overlay system that draws them and holds the game's
// frames while a card is up.
void installOfflineAds(Engine& engine, AdsMode mode);
// Installs ScriptedVideoAds and ScriptedInterstitials (also reachable under their own types).
void installScriptedAds(Engine& engine);

}  // namespace dune
