#pragma once
// The game's own interface sprites: "car" (a side view of a sports car) and "coin".
namespace dune {

void registerGameSprites();

}  // namespace dune
