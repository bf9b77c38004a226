#pragma once

namespace dune {
// Registers every component type of every layer, once per process, and restores class-level state.
void registerAllComponents();
}  // namespace dune
