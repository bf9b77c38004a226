#pragma once
// The game's ten achievements. Their identifiers come with the build (the achievement prefix of
// the build settings followed by the constant's name).
#include <string>
#include <vector>

#include "platform/os/BuildSettings.h"
#include "platform/social/GameServicesClient.h"

namespace dune {

struct AchievementResource {
    static inline const std::string achievement_groovy = build::achievementId("groovy");
    static inline const std::string achievement_car_love = build::achievementId("car_love");
    static inline const std::string achievement_keen_rider = build::achievementId("keen_rider");
    static inline const std::string achievement_unstopable = build::achievementId("unstopable");
    static inline const std::string achievement_invincile = build::achievementId("invincile");
    static inline const std::string achievement_richling = build::achievementId("richling");
    static inline const std::string achievement_easy_ride = build::achievementId("easy_ride");
    static inline const std::string achievement_like_the_wind = build::achievementId("like_the_wind");
    static inline const std::string achievement_coined_it = build::achievementId("coined_it");
    static inline const std::string achievement_expert_rider = build::achievementId("expert_rider");

    // The ten with their titles, for a game-services client's achievements screen.
    static std::vector<AchievementInfo> catalogue();
    // Lists the constants under "AchievementResource" for the automation driver (get static).
    static void registerStatics();
};

}  // namespace dune
