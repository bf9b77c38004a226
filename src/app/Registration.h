#pragma once

namespace dune {
// Registers every component type of every layer, once per process, and restores class-level state.
void registerAllComponents();

// The same registration in parts (the engine's types, the vehicle's and the ghost's, the game's),
// for a start that gives each part a frame of its own; registerAllComponents() then registers
// what is left and restores the class-level state. A part registered before is not again.
constexpr int kComponentParts = 3;
void registerComponentPart(int part);
}  // namespace dune
