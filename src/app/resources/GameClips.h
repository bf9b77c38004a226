#pragma once
// The game's own sounds: "finish" (the fanfare at the finish line) and "coin".
namespace dune {

void registerGameClips();

}  // namespace dune
