#pragma once

namespace dune {
// Registers the component types and class-level members of the front-end screens (splash, garage, settings, level carousel, links).
void registerScreenComponents();
}  // namespace dune
