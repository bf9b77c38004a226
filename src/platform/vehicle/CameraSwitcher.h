#pragma once
// Cycles the camera modes: 0 the chase camera (camera detached from any parent), then orbit,
// hood, bumper and top views. Counts of 5 or more wrap to 0. While enabled, the input action
// named in `action` steps to the next mode each time it goes down.
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class CameraSwitcher : public Component {
public:
    ObjectRef target;        // the car
    ObjectRef cameraObject;  // the camera this switcher moves
    int cameraChangeCount = 0;
    std::string action = "NextCamera";  // the input action that changes the camera
    void ChangeCamera();                // advances the count and applies the mode
    void applyMode();
    void update() override;
    void lateUpdate() override;

    enum Mode {
        kChase = 0,
        kOrbit = 1,
        kHood = 2,
        kBumper = 3,
        kTop = 4
    };
    int mode() const;                 // the count as a mode (out-of-range counts read as the chase view)
    SceneObject* camera() const;      // cameraObject, or this object when none is wired
    Vec3 hoodOffset{0, 1.15f, 0.2f};  // car-local camera place in the hood view
    Vec3 bumperOffset{0, 0.55f, 2.25f};
    float orbitDistance = 9, orbitHeight = 3.5f, orbitSpeed = 0.4f;  // radians per second
    float topHeight = 30;
    template <class B>
    static void describe(B& b) {
        b.field("target", &CameraSwitcher::target).field("cameraObject", &CameraSwitcher::cameraObject).field("cameraChangeCount", &CameraSwitcher::cameraChangeCount);
        b.field("action", &CameraSwitcher::action);
        b.field("hoodOffset", &CameraSwitcher::hoodOffset)
            .field("bumperOffset", &CameraSwitcher::bumperOffset)
            .field("orbitDistance", &CameraSwitcher::orbitDistance)
            .field("orbitHeight", &CameraSwitcher::orbitHeight)
            .field("orbitSpeed", &CameraSwitcher::orbitSpeed)
            .field("topHeight", &CameraSwitcher::topHeight);
        b.command("ChangeCamera", &CameraSwitcher::ChangeCamera);
    }

private:
    float orbitAngle_ = 0;
};

}  // namespace dune
