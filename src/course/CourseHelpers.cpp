/*
 * Small helpers shared by course components: spawning the click object, reporting achievements,
 * and the scene names that tie a car to its course.
 */
#include "course/CourseHelpers.h"

#include "platform/engine/runtime/Engine.h"
#include "state/CrossSceneState.h"

namespace dune {

void playCommandClick(const Component& owner, const TemplateRef& clickTemplate) {
    SceneObject* click = clickTemplate.get();
    if (!click) return;
    owner.engine().spawn(*click, owner.gameObject().position(), owner.gameObject().rotation());
}

void reportAchievement(const Component& owner, const std::string& id, SocialCallback& siteCallback) {
    // Filled in through the reference, so the caller's callback stays set for later reports too.
    if (!siteCallback) siteCallback = [](bool) {};
    social::reportProgress(owner.engine(), id, 100.0, siteCallback);
}

namespace {
std::string courseSceneOf(int car) { return "Car" + std::to_string(car) + "_Level"; }
}  // namespace

std::string chosenCourseScene() {
    for (int n = 1; n <= SelectCarState::kCarCount; ++n)
        if (SelectCarState::carPlay(n)) return courseSceneOf(n);
    return {};
}

// Compares with each name built by courseSceneOf instead of parsing: with two or more cars,
// Car2_Level gives 2, and 0 means no course scene.
int courseSceneCar(std::string_view sceneName) {
    for (int n = 1; n <= SelectCarState::kCarCount; ++n)
        if (sceneName == courseSceneOf(n)) return n;
    return 0;
}

}  // namespace dune
