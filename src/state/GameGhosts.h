#pragma once
// The game's ghosts: the engine's ghost library, sized to the game's levels and cars, and the
// level and car a course is being driven with.
#include "platform/ghost/GhostLibrary.h"
#include "state/CrossSceneState.h"

namespace dune {

inline constexpr int kGhostCars = 5;

inline GhostLibrary& gameGhosts(Engine& engine) {
    return GhostLibrary::of(engine, {SelectLevelState::kLevels, kGhostCars});
}

// The first set flag's number (the chosen level, the chosen car), or 0 when none is set.
inline int chosenLevel() {
    for (int n = 1; n <= SelectLevelState::kLevels; ++n)
        if (SelectLevelState::levelPlay(n)) return n;
    return 0;
}
inline int chosenCar() {
    for (int n = 1; n <= kGhostCars; ++n)
        if (SelectCarState::carPlay(n)) return n;
    return 0;
}

}  // namespace dune
