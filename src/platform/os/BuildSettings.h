#pragma once
// Identifiers of outside services, supplied with the build (CMake cache variables
// DUNEBOLT_STORE_HOST, DUNEBOLT_OPTOUT_HOST, DUNEBOLT_OPTOUT_TOKEN, DUNEBOLT_APP_ID,
// DUNEBOLT_INTERSTITIAL_PLACEMENT, DUNEBOLT_ACHIEVEMENT_GROOVY ... DUNEBOLT_ACHIEVEMENT_EXPERT_RIDER),
// checked against the services' forms when the build is configured. The views point at string
// literals, so they are valid from the first moment of the process.
#include <string>
#include <string_view>

namespace dune::build {

std::string_view storeHost();              // the app store's web host
std::string_view optOutHost();             // the analytics provider's data-opt-out host
std::string_view optOutToken();            // the game's 48-character opt-out token
std::string_view applicationId();          // the application identifier of this build
std::string_view interstitialPlacement();  // the interstitial network's placement

// The identifier of the achievement called `name` ("groovy", "car_love", ... "expert_rider")
// in this build; empty for a name the game does not have.
std::string achievementId(std::string_view name);

}  // namespace dune::build
