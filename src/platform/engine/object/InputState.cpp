/*
 * Stores bindings and states in separate maps keyed by action name. Binding an action makes no
 * state, so until something presses it the readers see no entry and report it as up with value 0.
 * Device input and scripted presses set separate flags in the state, and held() joins them. The
 * down flag lasts until beginFrame or consume clears it, so beginFrame has to run before a frame's
 * new input is applied.
 */
#include "platform/engine/object/InputState.h"

#include <algorithm>

namespace dune {

void InputState::bind(const std::string& action, const ActionBinding& binding) {
    auto [it, fresh] = bindings_.try_emplace(action);
    // Each name enters order_ exactly when its binding is made, so actionsForKey and
    // actionsForButton can use the result of find without checking it.
    if (fresh) order_.push_back(action);
    ActionBinding& b = it->second;
    b.keys.insert(b.keys.end(), binding.keys.begin(), binding.keys.end());
    b.buttons.insert(b.buttons.end(), binding.buttons.begin(), binding.buttons.end());
    b.axes.insert(b.axes.end(), binding.axes.begin(), binding.axes.end());
}

const ActionBinding* InputState::binding(std::string_view action) const {
    auto it = bindings_.find(action);
    return it == bindings_.end() ? nullptr : &it->second;
}

std::vector<std::string> InputState::actionsForKey(int scancode) const {
    std::vector<std::string> out;
    for (const std::string& name : order_) {
        const auto& keys = bindings_.find(name)->second.keys;
        if (std::find(keys.begin(), keys.end(), scancode) != keys.end()) out.push_back(name);
    }
    return out;
}

std::vector<std::string> InputState::actionsForButton(int button) const {
    std::vector<std::string> out;
    for (const std::string& name : order_) {
        const auto& buttons = bindings_.find(name)->second.buttons;
        if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) out.push_back(name);
    }
    return out;
}

const InputState::State* InputState::find(std::string_view action) const {
    auto it = states_.find(action);
    return it == states_.end() ? nullptr : &it->second;
}

bool InputState::getButton(std::string_view action) const {
    const State* s = find(action);
    return s && s->held();
}

bool InputState::HeldReader::held(const InputState& input, const std::string& action) {
    // A different input or action drops the cached pointer. The pointer stays good because
    // std::map nodes don't move on insertion and no method here erases a state.
    if (&input != input_ || action != action_) {
        input_ = &input;
        action_ = action;
        state_ = nullptr;
    }
    if (!state_) state_ = input.find(action);
    return state_ && static_cast<const State*>(state_)->held();
}

bool InputState::getButtonDown(std::string_view action) const {
    const State* s = find(action);
    return s && s->down;
}

bool InputState::anyDown() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& entry) { return entry.second.down; });
}

float InputState::value(std::string_view action) const {
    const State* s = find(action);
    if (!s) return 0;
    // A scripted press outranks the device: with a trigger at 0.4 the value reads 1 until
    // releaseButton, then 0.4 again.
    return s->script ? 1.0f : s->deviceValue;
}

void InputState::pressButton(const std::string& action) {
    State& s = states_[action];
    // Tested before script is set; afterwards held() would be true and the press would never count
    // as down.
    if (!s.held()) s.down = true;
    s.script = true;
}

void InputState::releaseButton(const std::string& action) {
    auto it = states_.find(action);
    if (it != states_.end()) it->second.script = false;
}

void InputState::tap(const std::string& action) { states_[action].down = true; }

void InputState::consume(std::string_view action) {
    auto it = states_.find(action);
    if (it != states_.end()) it->second.down = false;
}

void InputState::beginFrame() {
    for (auto& [name, s] : states_) s.down = false;
}

void InputState::setDevice(const std::string& action, bool held, float value) {
    // Only changes are looked at: an idle device leaves scripted presses alone.
    auto it = states_.find(action);
    if (it == states_.end()) {
        // An idle device makes no state for an action nobody has pressed.
        if (!held) return;
        it = states_.emplace(action, State{}).first;
    }
    State& s = it->second;
    // Compared with the old flags, so this must precede the write to device. A key that joins a
    // scripted hold gives no second down.
    if (held && !s.held()) s.down = true;
    s.device = held;
    s.deviceValue = held ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace dune
