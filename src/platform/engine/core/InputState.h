#pragma once
// What the player's devices did this frame, as the game reads it. The input system (or the
// automation driver) fills it before the frame's other steps.
#include <set>
#include <string>

#include "platform/engine/core/Types.h"

namespace dune {

class InputState {
public:
    // The back key (Escape, gamepad Back or B) went down this frame.
    bool backDown() const { return backDown_; }
    // A named virtual button ("Fire1") went down this frame / is held.
    bool getButtonDown(const std::string& name) const { return buttonsDown_.count(name) > 0; }
    bool getButton(const std::string& name) const { return buttonsHeld_.count(name) > 0; }
    // Device acceleration in g, as a phone reports it (x: tilt to the right is positive).
    const Vec3& acceleration() const { return acceleration_; }

    // Writers, for the input system and the automation driver.
    void beginFrame() {
        backDown_ = false;
        buttonsDown_.clear();
    }
    void pressBack() { backDown_ = true; }
    void pressButton(const std::string& name) {
        buttonsDown_.insert(name);
        buttonsHeld_.insert(name);
    }
    void releaseButton(const std::string& name) { buttonsHeld_.erase(name); }
    void setAcceleration(const Vec3& a) { acceleration_ = a; }

private:
    bool backDown_ = false;
    std::set<std::string> buttonsDown_;
    std::set<std::string> buttonsHeld_;
    Vec3 acceleration_{0, 0, -1};
};

}  // namespace dune
