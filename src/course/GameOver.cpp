/*
 * Turns a ground contact into a delayed end of the run: the collision handler spawns the first
 * effect and schedules gameOverSequence(), which sets the shared gameOverValue, stops the car and
 * decides on an advertisement. Effects and freeze both go through PlayerCar, which start() looks
 * up by tag.
 */
#include "course/GameOver.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "services/InterstitialLoader.h"
#include "state/Counters.h"

namespace dune {

void GameOver::start() {
    PlayerCar = ObjectRef(engine().findWithTag("Player"));
    adCounter = 0;
}

void GameOver::spawnAtCar(const TemplateRef& effect) {
    SceneObject* copy = effect.get();
    SceneObject* car = PlayerCar.get();
    if (copy && car) engine().spawn(*copy, car->position(), car->rotation());
}

void GameOver::onCollisionEnter(const Collision& contact) {
    SceneObject* other = contact.gameObject();
    if (!other || other->layer() != Layers::nameToLayer(kGroundLayer)) return;
    // Touching the ground during the roll-out after a finish does not count as a crash.
    if (LevelCompletedState::LevelCompleteValue) return;
    spawnAtCar(ParticleSystem0);
    WaitAndMove(kGameOverDelay);
}

void GameOver::WaitAndMove(float waitTime) {
    invoke(waitTime, [this] { gameOverSequence(); });
}

void GameOver::gameOverSequence() {
    if (SceneObject* panel = GameOverPanel.get()) panel->setActive(true);
    gameOverValue = true;
    SceneObject* car = PlayerCar.get();
    if (car) {
        if (auto* controller = car->getComponent<VehicleController>()) controller->setEnabled(false);
        if (auto* body = car->getComponent<RigidBody>()) body->setConstraints(kFreezeAll);
    }
    spawnAtCar(ParticleSystem1);
    spawnAtCar(ParticleSystem2);
    countUp(adCounter);
    // Several contacts within the delay each schedule a sequence; only the one that brings the
    // count to 1 goes on to an advertisement.
    if (adCounter != 1) return;
    countUp(adCounterRandom);
    // True for multiples of four: a count of 8 shows the video, while 9, 10 and 11 go to the
    // interstitial.
    if ((adCounterRandom & 3) == 0) {
        videoAds->ShowAd(engine());
    } else if (auto* loader = gameObject().getComponent<InterstitialLoader>()) {
        loader->LoadInterstitial();
    }
}

}  // namespace dune
