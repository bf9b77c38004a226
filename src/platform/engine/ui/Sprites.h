#pragma once
// The UI's procedural sprites, drawn as vector shapes into a rectangle:
// "" (plain rect), "rounded", "panel" (rounded with a rim), "circle", "ring", "star", "lock",
// "arrow" / "arrow_right", "arrow_left", "arrow_up", "arrow_down", "pause", "play", "gear",
// "coin", "car", "home", "restart", "close", "check", "speaker", "trophy".
#include <string>
#include <vector>

#include "platform/engine/core/Types.h"

struct ImDrawList;

namespace dune {

const std::vector<std::string>& spriteNames();
bool isSprite(const std::string& name);
// Draws the sprite into [min, max] (screen pixels) in colour `rgba` (ImGui packed).
void drawSprite(ImDrawList& list, const std::string& name, Vec2 min, Vec2 max, unsigned rgba);

}  // namespace dune
