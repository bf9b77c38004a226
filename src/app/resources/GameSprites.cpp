/*
 * Draws the car and coin icons from filled ImGui shapes in the tint the caller passes. Points are
 * fractions of the sprite box around its centre, with y growing downwards, and radii scale with
 * the box, so the icons fit any size. Later shapes cover earlier ones, so the order of the calls
 * matters.
 */
#include "app/resources/GameSprites.h"

#include <imgui.h>

#include "platform/engine/ui/Sprites.h"

namespace dune {

namespace {

ImVec2 V(Vec2 v) { return {v.x, v.y}; }

void car(ImDrawList& l, const SpriteBox& b, unsigned col) {
    ImVec2 body[] = {V(b.at(-0.5f, 0.12f)), V(b.at(-0.46f, -0.04f)), V(b.at(-0.2f, -0.08f)), V(b.at(-0.08f, -0.22f)),
                     V(b.at(0.2f, -0.22f)), V(b.at(0.32f, -0.06f)), V(b.at(0.48f, -0.02f)), V(b.at(0.5f, 0.12f))};
    l.AddConvexPolyFilled(body, 3, col);
    ImVec2 cabin[] = {body[2], body[3], body[4], body[5]};
    l.AddConvexPolyFilled(cabin, 4, col);
    l.AddRectFilled(V(b.at(-0.5f, -0.06f)), V(b.at(0.5f, 0.13f)), col, 0.05f * b.s);
    ImVec2 nose[] = {body[1], body[2], V(b.at(0.32f, -0.06f)), body[6], body[7], body[0]};
    l.AddConvexPolyFilled(nose, 6, col);
    for (float x : {-0.27f, 0.28f}) {
        // Each wheel is a disc in the tint with a darker hub drawn over it.
        l.AddCircleFilled(V(b.at(x, 0.14f)), 0.12f * b.s, col, 20);
        l.AddCircleFilled(V(b.at(x, 0.14f)), 0.05f * b.s, darkerColor(col, 0.35f), 12);
    }
}

void coin(ImDrawList& l, const SpriteBox& b, unsigned col) {
    // The darker disc goes first; the smaller one on top leaves a rim a tenth of the box size
    // wide.
    l.AddCircleFilled(V(b.c), 0.5f * b.s, darkerColor(col, 0.78f), 40);
    l.AddCircleFilled(V(b.c), 0.4f * b.s, col, 40);
    l.AddRectFilled(V(b.at(-0.06f, -0.24f)), V(b.at(0.06f, 0.24f)), darkerColor(col, 0.78f), 0.03f * b.s);
}

}  // namespace

void registerGameSprites() {
    registerSprite("car", car);
    registerSprite("coin", coin);
}

}  // namespace dune
