#include "platform/os/BuildSettings.h"

namespace dune::build {

std::string_view storeHost() { return DUNEBOLT_STORE_HOST; }
std::string_view optOutHost() { return DUNEBOLT_OPTOUT_HOST; }
std::string_view optOutToken() { return DUNEBOLT_OPTOUT_TOKEN; }
std::string_view applicationId() { return DUNEBOLT_APP_ID; }
std::string_view interstitialPlacement() { return DUNEBOLT_INTERSTITIAL_PLACEMENT; }
std::string_view achievementPrefix() { return DUNEBOLT_ACHIEVEMENT_PREFIX; }

}  // namespace dune::build
