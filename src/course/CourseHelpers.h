#pragma once
// Small steps the course components share: the click sound, achievement reports, the level
// roots and the chosen car's course scene.
#include <string>
#include <string_view>

#include "platform/engine/data/Refs.h"
#include "platform/social/SocialPlatform.h"

namespace dune {

class Component;

// Spawns a copy of the click-sound template at the owner's own position and rotation.
void playCommandClick(const Component& owner, const TemplateRef& clickTemplate);

// Reports progress 100 for an achievement to the game-services client of the owner's engine.
// `siteCallback` is the reporting site's completion callback: created on first use, reused
// afterwards, does nothing.
void reportAchievement(const Component& owner, const std::string& id, SocialCallback& siteCallback);

// The course scene of the chosen car ("Car1_Level" .. "Car5_Level"; the first set car flag
// wins), or empty when no car is chosen.
std::string chosenCourseScene();

// The car a course scene is named for (3 for "Car3_Level"), or 0 for any other scene.
int courseSceneCar(std::string_view sceneName);

}  // namespace dune
