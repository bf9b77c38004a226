#pragma once
// Engine events for observers (the automation driver, tests): spawns, destroys, scene loads,
// and the outside-world effects of the services (URLs, intents, ads, game services).
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

namespace dune {

class Events {
public:
    using Listener = std::function<void(const nlohmann::json&)>;
    int addListener(Listener l) {
        listeners_[next_] = std::move(l);
        return next_++;
    }
    void removeListener(int id) { listeners_.erase(id); }
    bool hasListeners() const { return !listeners_.empty(); }
    void emit(const nlohmann::json& event) const {
        auto copy = listeners_;
        for (auto& [id, l] : copy) l(event);
    }

private:
    std::map<int, Listener> listeners_;
    int next_ = 1;
};

}  // namespace dune
