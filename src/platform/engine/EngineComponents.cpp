#include "platform/engine/EngineComponents.h"

#include "platform/engine/core/Layers.h"
#include "platform/engine/core/StaticState.h"

namespace dune {

void registerEngineComponents() {
    static bool once = false;
    if (once) return;
    once = true;
    StaticState::addReset([] { Layers::reset(); });
}

}  // namespace dune
