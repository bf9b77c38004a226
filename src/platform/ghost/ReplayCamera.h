#pragma once
// The camera of a replay: it follows a car from behind as a chase camera does, or orbits it
// freely, turned by dragging across the view (its object is that area of the screen) or by the
// steering and pedal actions (the arrow keys). Released, it puts the camera back where it was.
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/PointerDragTarget.h"

namespace dune {

class ReplayCamera : public Component, public PointerDragTarget {
public:
    ObjectRef camera;  // the scene's camera object, moved while following
    std::string leftAction = "Left", rightAction = "Right", upAction = "Gas", downAction = "Brake";
    bool orbit = false;
    float distance = 8, height = 2.6f;
    float yaw = 0, pitch = 18;  // the orbit's angles about the car, degrees
    float turnRate = 90;        // degrees a second a held key turns the orbit
    float dragDegrees = 0.25f;  // degrees per reference unit dragged
    float damping = 4;          // per second, how fast the chase view swings in behind a turn

    void follow(ObjectHandle target);
    void release();
    bool following() const { return on_; }

    void lateUpdate() override;
    void pointerDragBegin() override {}
    void pointerDrag(Vec2 delta) override;
    void pointerDragEnd(Vec2) override {}

    template <class B>
    static void describe(B& b) {
        b.field("camera", &ReplayCamera::camera)
            .field("leftAction", &ReplayCamera::leftAction)
            .field("rightAction", &ReplayCamera::rightAction)
            .field("upAction", &ReplayCamera::upAction)
            .field("downAction", &ReplayCamera::downAction)
            .field("orbit", &ReplayCamera::orbit)
            .field("distance", &ReplayCamera::distance)
            .field("height", &ReplayCamera::height)
            .field("yaw", &ReplayCamera::yaw)
            .field("pitch", &ReplayCamera::pitch);
    }

private:
    ObjectHandle target_;
    bool on_ = false, placed_ = false;
    float chaseYaw_ = 0;
    Vec3 savedPosition_{0};
    Quat savedRotation_{1, 0, 0, 0};
};

}  // namespace dune
