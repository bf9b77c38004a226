/*
 * Lists the game's achievements with their titles and descriptions, and publishes their
 * identifiers to the global registry by name. Both functions work from the same ten constants, so
 * a new achievement has to be added to each.
 */
#include "services/AchievementResource.h"

#include "platform/engine/data/RegistryBuilders.h"

namespace dune {

// The descriptions are plain text, not tied to the rules that award them. Changing
// SelectCarManager::kCoinedItBalance, for example, leaves the 10000 in the Coined It text as it
// was.
std::vector<AchievementInfo> AchievementResource::catalogue() {
    return {
        {achievement_groovy, "Groovy", "Buy your second car."},
        {achievement_car_love, "Car Love", "Own all five cars."},
        {achievement_keen_rider, "Keen Rider", "Finish level 4."},
        {achievement_unstopable, "Unstoppable", "Finish level 9."},
        {achievement_invincile, "Invincible", "Finish level 20."},
        {achievement_richling, "Richling", "A fortune in the making."},
        {achievement_easy_ride, "Easy Ride", "Finish level 1."},
        {achievement_like_the_wind, "Like the Wind", "Reach a speed of 150."},
        {achievement_coined_it, "Coined It", "Hold 10000 coins in the garage."},
        {achievement_expert_rider, "Expert Rider", "Master level 20."},
    };
}

// Registers the address of each constant, so they need storage that lasts as long as the registry
// uses them.
void AchievementResource::registerStatics() {
    Registry::global()
        .statics("AchievementResource")
        .constant("achievement_groovy", &achievement_groovy)
        .constant("achievement_car_love", &achievement_car_love)
        .constant("achievement_keen_rider", &achievement_keen_rider)
        .constant("achievement_unstopable", &achievement_unstopable)
        .constant("achievement_invincile", &achievement_invincile)
        .constant("achievement_richling", &achievement_richling)
        .constant("achievement_easy_ride", &achievement_easy_ride)
        .constant("achievement_like_the_wind", &achievement_like_the_wind)
        .constant("achievement_coined_it", &achievement_coined_it)
        .constant("achievement_expert_rider", &achievement_expert_rider);
}

}  // namespace dune
