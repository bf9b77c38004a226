/*
 * Keeps the cars without control until Play and then hands the first one found to the player.
 * awake collects and disarms the cars and picks the camera, and update eases that camera toward
 * the first car while selectScreen is true. GAME_PLAY clears selectScreen, which ends the easing
 * and is also what CourseGhost watches for as the start of the run.
 */
#include "course/CarChange.h"

#include <algorithm>

#include "course/AccelerometerInput.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CameraSwitcher.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"

namespace dune {

void CarChange::awake() {
    objects.clear();
    for (VehicleController* car : engine().findComponents<VehicleController>()) {
        objects.push_back(ObjectRef(&car->gameObject()));
        car->canControl = false;
        car->runEngineAtAwake = false;
        car->engineRunning = false;
    }
    // The main camera: the one tagged so, else the first camera of the scene.
    SceneObject* cam = engine().findWithTag("MainCamera");
    if (!cam)
        if (Camera* first = engine().findComponent<Camera>()) cam = &first->gameObject();
    mainCamera = ObjectRef(cam);
}

void CarChange::start() {
    PlayerCar = ObjectRef(engine().findWithTag("Player"));
    if (SceneObject* button = playButton.get()) button->setActive(true);
}

VehicleController* CarChange::stagedController() const {
    // Null when no car was found or the first reference leads nowhere; GAME_PLAY then still sets
    // the run's flags.
    if (objects.empty()) return nullptr;
    SceneObject* car = objects.front().get();
    return car ? car->getComponent<VehicleController>() : nullptr;
}

void CarChange::update() {
    if (!selectScreen || objects.empty()) return;
    SceneObject* car = objects.front().get();
    SceneObject* cam = mainCamera.get();
    if (!car || !cam) return;
    // Stands 15 units back along the camera's own forward direction, so the framing moves the
    // camera but keeps its heading.
    const Vec3 target = car->position() + (-1.0f * cam->forward()) * kFramingDistance + cameraOffset;
    // A 0.02 s frame covers a tenth of the remaining way; the clamp makes a frame of 0.2 s or more
    // land on the target instead of passing it.
    const float t = std::clamp(engine().time().deltaTime * kFramingRate, 0.0f, 1.0f);
    cam->setPosition(glm::mix(cam->position(), target, t));
}

void CarChange::GAME_PLAY() {
    if (SceneObject* button = playButton.get()) button->setActive(false);
    selectScreen = false;
    SceneObject* car = objects.empty() ? nullptr : objects.front().get();
    if (VehicleController* controller = stagedController()) {
        controller->canControl = true;
        controller->startStopEngine();
    }
    auto* switcher = gameObject().getComponent<CameraSwitcher>();
    auto* chase = gameObject().getComponent<ChaseCamera>();
    if (switcher) {
        switcher->setEnabled(true);
        switcher->target = ObjectRef(car);
    }
    if (chase) chase->playerCar = ObjectRef(car);
    if (switcher) {
        switcher->cameraChangeCount = 5;
        switcher->ChangeCamera();
    }
    // These flags are static and outlive the scene, so a crash or finish left from the last run
    // would otherwise count for this one: CourseGhost reads both in update.
    GameOverState::gameOverValue = false;
    LevelCompletedState::LevelCompleteValue = false;
    // Tilt steering takes over the steering buttons when that mode was chosen.
    if (SelectCarState::Tilt)
        if (SceneObject* player = PlayerCar.get())
            if (auto* tilt = player->getComponent<AccelerometerInput>()) tilt->setEnabled(true);
    LevelRunState::Timer = true;
    LevelRunState::skipLevel = false;
}

}  // namespace dune
