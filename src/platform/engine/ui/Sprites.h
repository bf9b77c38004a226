#pragma once
// The UI's procedural sprites, drawn as vector shapes into a rectangle. The engine's own:
// "" (plain rect), "rounded", "panel" (rounded with a rim), "circle", "ring", "star", "lock",
// "arrow" / "arrow_right", "arrow_left", "arrow_up", "arrow_down", "pause", "play", "gear",
// "home", "restart", "close", "check", "speaker", "trophy"; the game registers its own
// (registerSprite).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Types.h"

struct ImDrawList;

namespace dune {

// A square drawing box centred in the sprite's rectangle: sprites keep their proportions.
struct SpriteBox {
    Vec2 c;                                                         // centre, screen pixels
    float s;                                                        // side, screen pixels
    Vec2 at(float x, float y) const { return c + Vec2(x, y) * s; }  // x, y in -0.5..0.5
};
// Draws a sprite of the game's own into its box in colour `rgba` (ImGui packed).
using SpriteDrawer = std::function<void(ImDrawList&, const SpriteBox&, unsigned rgba)>;
void registerSprite(const std::string& name, SpriteDrawer draw);
// The colour with its red, green and blue scaled by `f` (shading within a sprite).
unsigned darkerColor(unsigned rgba, float f);

// The engine's sprites, then the registered ones.
const std::vector<std::string>& spriteNames();
bool isSprite(const std::string& name);
// Draws the sprite into [min, max] (screen pixels) in colour `rgba` (ImGui packed).
void drawSprite(ImDrawList& list, const std::string& name, Vec2 min, Vec2 max, unsigned rgba);

}  // namespace dune
