#pragma once
// Class-level (static) state of the game and engine is restored through one call:
// at process start and before every test.
#include <functional>

namespace dune {

class StaticState {
public:
    // Registers a function that restores some class-level members to their initial values.
    static void addReset(std::function<void()> reset);
    static void resetAll();
};

}  // namespace dune
