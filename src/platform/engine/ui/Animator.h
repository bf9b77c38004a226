#pragma once
// Plays named key-framed states (position, scale, colour) on its object: sliding panels.
// Scene data: {"type": "Animator", "defaultState": "Idle", "states": [{"name": "SettingPanelUp",
//   "position": true, "scale": false, "color": false,
//   "keys": [{"time": 0, "position": [0, -900]}, {"time": 0.4, "position": [0, 0]}]}]}
// A key's missing values are taken from the previous key (or the defaults below for the first).
#include <string>
#include <vector>

#include "platform/engine/object/Component.h"

namespace dune {

struct AnimatorKey {
    float time = 0;
    Vec2 position{0};  // anchored position of the RectTransform (or local x, y of a 3D object)
    Vec3 scale{1};
    Color color{1, 1, 1, 1};
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorKey> keys;
    bool animatesPosition = true, animatesScale = false, animatesColor = false;
    float duration() const { return keys.empty() ? 0 : keys.back().time; }
    // The pose at time t (clamped to the keys' span), smoothly eased between keys.
    AnimatorKey sample(float t) const;
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;
    bool unscaledTime = false;  // runs on real time, so it plays while the game stands still
    // Starts the named state from its beginning; an unknown name logs one error line.
    void play(const std::string& state);
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_; }
    const AnimatorState* findState(const std::string& name) const;
    void update() override;
    void start() override;
    template <class B>
    static void describe(B& b) {
        b.field("states", &Animator::states).field("defaultState", &Animator::defaultState).field("unscaledTime", &Animator::unscaledTime);
    }

private:
    void apply(const AnimatorState& s, float t);
    std::string current_;
    float t_ = 0;
    bool playing_ = false;
};

}  // namespace dune
