/*
 * Hands out the identifiers compiled into the program as macros: single values as views,
 * achievements through a lookup by the game's own name for them.
 */
#include "platform/os/BuildSettings.h"

#include <utility>

namespace dune::build {

std::string_view storeHost() { return DUNEBOLT_STORE_HOST; }
std::string_view optOutHost() { return DUNEBOLT_OPTOUT_HOST; }
std::string_view optOutToken() { return DUNEBOLT_OPTOUT_TOKEN; }
std::string_view applicationId() { return DUNEBOLT_APP_ID; }
std::string_view interstitialPlacement() { return DUNEBOLT_INTERSTITIAL_PLACEMENT; }

std::string achievementId(std::string_view name) {
    // Keys are matched letter for letter, so renaming one here alone makes lookups under the old
    // name return an empty string.
    static constexpr std::pair<std::string_view, std::string_view> kIds[] = {
        {"groovy", DUNEBOLT_ACHIEVEMENT_GROOVY},
        {"car_love", DUNEBOLT_ACHIEVEMENT_CAR_LOVE},
        {"keen_rider", DUNEBOLT_ACHIEVEMENT_KEEN_RIDER},
        {"unstopable", DUNEBOLT_ACHIEVEMENT_UNSTOPABLE},
        {"invincile", DUNEBOLT_ACHIEVEMENT_INVINCILE},
        {"richling", DUNEBOLT_ACHIEVEMENT_RICHLING},
        {"easy_ride", DUNEBOLT_ACHIEVEMENT_EASY_RIDE},
        {"like_the_wind", DUNEBOLT_ACHIEVEMENT_LIKE_THE_WIND},
        {"coined_it", DUNEBOLT_ACHIEVEMENT_COINED_IT},
        {"expert_rider", DUNEBOLT_ACHIEVEMENT_EXPERT_RIDER},
    };
    // A linear scan is enough for a table this short; the caller gets its own copy of the
    // identifier.
    for (auto& [n, id] : kIds)
        if (n == name) return std::string(id);
    return {};
}

}  // namespace dune::build
