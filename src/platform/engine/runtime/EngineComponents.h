#pragma once

namespace dune {
// Registers the engine's own component types (physics, rendering, UI, audio) and statics.
void registerEngineComponents();
}  // namespace dune
