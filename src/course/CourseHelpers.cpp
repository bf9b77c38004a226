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
    if (!siteCallback) siteCallback = [](bool) {};
    social::reportProgress(owner.engine(), id, 100.0, siteCallback);
}

std::string chosenCourseScene() {
    for (int n = 1; n <= 5; ++n)
        if (SelectCarState::carPlay(n)) return "Car" + std::to_string(n) + "_Level";
    return {};
}

}  // namespace dune
