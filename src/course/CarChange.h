#pragma once
// Start-of-run staging: every car waits without control and with its engine off while the camera
// eases in behind the player's car; GAME_PLAY (the Play button) hands the car to the player,
// lets the package's cameras take over and arms the run clock.
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class VehicleController;

class CarChange : public Component {
public:
    std::vector<ObjectRef> objects;  // the object of every car controller, in the order found
    ObjectRef mainCamera;
    bool selectScreen = true;  // staging: the camera is being framed on the car
    Vec3 cameraOffset{0, 1, 0};
    ObjectRef PlayerCar;
    ObjectRef playButton;

    static constexpr float kFramingDistance = 15;
    static constexpr float kFramingRate = 5;

    void awake() override;
    void start() override;
    void update() override;
    void GAME_PLAY();

    template <class B>
    static void describe(B& b) {
        b.field("objects", &CarChange::objects)
            .field("mainCamera", &CarChange::mainCamera)
            .field("selectScreen", &CarChange::selectScreen)
            .field("cameraOffset", &CarChange::cameraOffset)
            .field("PlayerCar", &CarChange::PlayerCar)
            .field("playButton", &CarChange::playButton);
        b.command("GAME_PLAY", &CarChange::GAME_PLAY);
    }

private:
    VehicleController* stagedController() const;
};

}  // namespace dune
