#pragma once

namespace dune {
// Registers the component types and class-level members of the game's services (video ads, interstitials, achievements).
void registerServiceComponents();
}  // namespace dune
