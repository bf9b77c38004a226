#pragma once
// The game's meshes, sprites and sounds, registered with the engine at start-up.
namespace dune {

void registerGameResources();

}  // namespace dune
