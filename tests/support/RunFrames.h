#pragma once
// Runs an engine at 60 frames a second of game time, as the physics tests do.
#include <functional>

#include "platform/engine/runtime/Engine.h"

namespace dune::test {

inline void runFor(Engine& engine, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) engine.frame(1.0f / 60);
}

// Runs until `done` holds or `limit` seconds pass; returns the seconds taken.
inline float runUntil(Engine& engine, const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        if (done()) return i / 60.0f;
        engine.frame(1.0f / 60);
    }
    return limit;
}

}  // namespace dune::test
