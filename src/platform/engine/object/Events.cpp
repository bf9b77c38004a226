#include "platform/engine/object/Events.h"

#include <nlohmann/json.hpp>

namespace dune {

int Events::addListener(Listener l) {
    listeners_[next_] = std::move(l);
    return next_++;
}

void Events::removeListener(int id) { listeners_.erase(id); }

void Events::emit(const nlohmann::json& event) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& [id, l] : copy) l(event);
}

}  // namespace dune
