/*
 * Runs the game's registrations in a fixed order, cross-scene state first, as one step of
 * registerAllComponents.
 */
#include "app/GameComponents.h"

#include "course/CourseComponents.h"
#include "screens/ScreenComponents.h"
#include "services/ServiceComponents.h"
#include "state/CrossSceneState.h"

namespace dune {

void registerGameComponents() {
    registerCrossSceneState();
    registerServiceComponents();
    registerCourseComponents();
    registerScreenComponents();
}

}  // namespace dune
