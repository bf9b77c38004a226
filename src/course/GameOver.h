#pragma once
// The crash detector on the player's car: touching the ground plane (layer "Plane") spawns an
// explosion at once and, 2 seconds later, shows the game-over panel, ends the run, freezes the
// car and, on the first game over of the course scene, shows an advertisement by the rotation.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "services/OwnedVideoAds.h"
#include "state/CrossSceneState.h"

namespace dune {

class GameOver : public Component, public GameOverState {
public:
    ObjectRef GameOverPanel;
    ObjectRef PlayerCar;
    TemplateRef ParticleSystem0, ParticleSystem1, ParticleSystem2;
    OwnedVideoAds videoAds;

    static constexpr float kGameOverDelay = 2;
    static constexpr const char* kGroundLayer = "Plane";

    void start() override;
    void onCollisionEnter(const Collision& contact) override;
    // After `waitTime` game seconds, runs the game-over sequence.
    void WaitAndMove(float waitTime);

    template <class B>
    static void describe(B& b) {
        b.field("GameOverPanel", &GameOver::GameOverPanel)
            .field("PlayerCar", &GameOver::PlayerCar)
            .field("ParticleSystem0", &GameOver::ParticleSystem0)
            .field("ParticleSystem1", &GameOver::ParticleSystem1)
            .field("ParticleSystem2", &GameOver::ParticleSystem2)
            .field("videoAds", &GameOver::videoAds);
    }

private:
    void gameOverSequence();
    void spawnAtCar(const TemplateRef& effect);
};

}  // namespace dune
