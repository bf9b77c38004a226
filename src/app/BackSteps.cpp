/*
 * Turns the screen found in the engine into a step count, testing garage, then splash, then
 * course.
 */
#include "app/BackSteps.h"

#include "course/LevelManager.h"
#include "platform/engine/runtime/Engine.h"
#include "screens/SelectCarManager.h"
#include "screens/SplashScreenManager.h"

namespace dune {

int backSteps(const Engine& engine) {
    if (const auto* garage = engine.findComponent<SelectCarManager>(true)) return garage->openPanels();
    if (engine.findComponent<SplashScreenManager>(true)) return 0;
    const auto* course = engine.findComponent<LevelManager>(true);
    // Two open panels give 3; without a LevelManager the result is 1.
    return 1 + (course ? course->openPanels() : 0);
}

}  // namespace dune
