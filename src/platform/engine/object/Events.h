#pragma once
// Engine events for observers (the automation driver, tests): spawns, destroys, scene loads,
// and the outside-world effects of the services (URLs, intents, ads, game services).
// An event is a JSON object; only the files that build or read one include the JSON library.
#include <functional>
#include <map>

#include <nlohmann/json_fwd.hpp>

namespace dune {

class Events {
public:
    using Listener = std::function<void(const nlohmann::json&)>;
    int addListener(Listener l);
    void removeListener(int id);
    bool hasListeners() const { return !listeners_.empty(); }
    void emit(const nlohmann::json& event) const;

private:
    std::map<int, Listener> listeners_;
    int next_ = 1;
};

}  // namespace dune
