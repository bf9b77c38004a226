#pragma once
// Plays named key-framed states (position, scale, colour) on its object: sliding panels.
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"

namespace dune {

struct AnimatorKey {
    float time = 0;
    Vec2 position{0};   // anchored position of the RectTransform (or local x, y of a 3D object)
    Vec3 scale{1};
    Color color{1, 1, 1, 1};
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorKey> keys;
    bool animatesPosition = true, animatesScale = false, animatesColor = false;
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;
    // Starts the named state from its beginning; an unknown name logs one error line.
    void play(const std::string& state);
    const std::string& currentState() const { return current_; }
    void update() override;
    void start() override;

private:
    std::string current_;
    float t_ = 0;
};

}  // namespace dune
