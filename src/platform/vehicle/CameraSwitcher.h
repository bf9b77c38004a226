#pragma once
// Cycles the camera modes: 0 the chase camera (camera detached from any parent), then orbit,
// hood, bumper and top views. Counts of 5 or more wrap to 0.
#include "platform/engine/core/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class CameraSwitcher : public Component {
public:
    ObjectRef target;        // the car
    ObjectRef cameraObject;  // the camera this switcher moves
    int cameraChangeCount = 0;
    void ChangeCamera();     // advances the count and applies the mode
    void applyMode();
    void lateUpdate() override;
    template <class B>
    static void describe(B& b) {
        b.field("target", &CameraSwitcher::target).field("cameraObject", &CameraSwitcher::cameraObject).field("cameraChangeCount", &CameraSwitcher::cameraChangeCount);
        b.command("ChangeCamera", &CameraSwitcher::ChangeCamera);
    }
};

}  // namespace dune
