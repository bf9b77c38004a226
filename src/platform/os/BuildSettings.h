#pragma once
// Identifiers of outside services, supplied with the build (CMake cache variables
// DUNEBOLT_STORE_HOST, DUNEBOLT_OPTOUT_HOST, DUNEBOLT_OPTOUT_TOKEN, DUNEBOLT_APP_ID,
// DUNEBOLT_INTERSTITIAL_PLACEMENT, DUNEBOLT_ACHIEVEMENT_PREFIX). The views point at string
// literals, so they are valid from the first moment of the process.
#include <string>
#include <string_view>

namespace dune::build {

std::string_view storeHost();              // the app store's web host
std::string_view optOutHost();             // the analytics provider's data-opt-out host
std::string_view optOutToken();            // the game's 48-character opt-out token
std::string_view applicationId();          // the application identifier of this build
std::string_view interstitialPlacement();  // the interstitial network's placement
std::string_view achievementPrefix();      // prefix of this build's achievement identifiers

// The identifier of the achievement called `name` in this build.
inline std::string achievementId(std::string_view name) { return std::string(achievementPrefix()) + std::string(name); }

}  // namespace dune::build
