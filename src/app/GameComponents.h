#pragma once

namespace dune {
// Registers every component and class-level member of the game (state, screens, course, services).
void registerGameComponents();
}  // namespace dune
