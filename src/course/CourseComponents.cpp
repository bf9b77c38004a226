/*
 * Enters the course's component types in the registry, each under a text name equal to its class
 * name, and adds LevelManager's top speed as a class-level constant.
 */
#include "course/CourseComponents.h"

#include "course/AccelerometerInput.h"
#include "course/Autopilot.h"
#include "course/AutopilotPath.h"
#include "course/CarChange.h"
#include "course/CourseGhost.h"
#include "course/CrashPanelArming.h"
#include "course/Force.h"
#include "course/GameOver.h"
#include "course/Hit.h"
#include "course/LevelCompleted.h"
#include "course/LevelManager.h"
#include "course/Rotators.h"
#include "course/Throw.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "services/OwnedVideoAdsCodec.h"

namespace dune {

// The names are plain strings that the compiler does not check against the types, so renaming a
// class leaves its registered name as it was, and the two must be changed separately.
void registerCourseComponents() {
    registerComponent<LevelManager>("LevelManager");
    registerComponent<CarChange>("CarChange");
    registerComponent<CourseGhost>("CourseGhost");
    registerComponent<LevelCompleted>("LevelCompleted");
    registerComponent<GameOver>("GameOver");
    registerComponent<CrashPanelArming>("CrashPanelArming");
    registerComponent<AccelerometerInput>("AccelerometerInput");
    registerComponent<Hit>("Hit");
    registerComponent<Force>("Force");
    registerComponent<Throw>("Throw");
    // Spelled as the class is; changing only the string would change the name the type is
    // registered under.
    registerComponent<tubeRotaion>("tubeRotaion");
    registerComponent<CarRotation>("CarRotation");
    registerComponent<FanRotate>("FanRotate");
    registerComponent<GameManager1>("GameManager1");
    registerComponent<AutopilotPath>("AutopilotPath");
    registerComponent<Autopilot>("Autopilot");

    // Class-level constants, readable through the automation driver.
    Registry::global()
        .statics("LevelManager")
        .constant("kTopSpeed", &LevelManager::kTopSpeed);
}

}  // namespace dune
