/*
 * Draws each sprite by name out of ImGui primitives, with no textures. drawSprite fits a centred
 * square box into the given rectangle and walks a chain of name tests; the plain, rounded and
 * panel shapes fill the whole rectangle, while the other built-in shapes are laid out in box
 * fractions and so scale with its shorter side. Names outside the chain are looked up in a shared
 * registry that registerSprite fills, so a game sprite has to be registered before it is drawn.
 */
#include "platform/engine/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <imgui.h>

namespace dune {

namespace {

constexpr float kPi = 3.14159265f;

ImVec2 V(Vec2 v) { return {v.x, v.y}; }

// Multiplies the alpha already in the colour instead of replacing it; the clamp keeps a factor
// above 1 from overflowing the 8 bits.
unsigned scaleAlpha(unsigned c, float f) {
    unsigned a = (c >> IM_COL32_A_SHIFT) & 0xFF;
    a = static_cast<unsigned>(std::clamp(a * f, 0.0f, 255.0f));
    return (c & ~IM_COL32_A_MASK) | (a << IM_COL32_A_SHIFT);
}

unsigned darker(unsigned c, float f) { return darkerColor(c, f); }
using Box = SpriteBox;

// A function-local static is built on first use, so registering from another file's static
// initialiser works whatever the initialisation order.
std::map<std::string, SpriteDrawer>& registeredSprites() {
    static std::map<std::string, SpriteDrawer> sprites;
    return sprites;
}

void star(ImDrawList& l, Box b, unsigned col) {
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at the top point (y grows downwards) and steps 36 degrees, alternating outer and
        // inner radius. The lower points reach only about 0.40 below the centre, so the 0.04 shift
        // balances the star in its box: about -0.46 to 0.44.
        float a = -kPi / 2 + i * kPi / 5;
        float r = (i % 2 == 0) ? 0.5f : 0.21f;
        pts[i] = V(b.at(std::cos(a) * r, std::sin(a) * r + 0.04f));
    }
    // A star is concave, so it is filled as a fan of triangles from its centre; the modulo closes
    // the last one.
    for (int i = 0; i < 10; ++i) l.AddTriangleFilled(V(b.at(0, 0.04f)), pts[i], pts[(i + 1) % 10], col);
}

void gear(ImDrawList& l, Box b, unsigned col) {
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        float a = i * 2 * kPi / teeth;
        Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        ImVec2 q[4] = {V(b.at(0, 0) + (d * 0.3f - n * 0.08f) * b.s), V(b.at(0, 0) + (d * 0.5f - n * 0.065f) * b.s),
                       V(b.at(0, 0) + (d * 0.5f + n * 0.065f) * b.s), V(b.at(0, 0) + (d * 0.3f + n * 0.08f) * b.s)};
        l.AddConvexPolyFilled(q, 4, col);
    }
    // The stroke is centred on its radius, so it covers 0.19 to 0.35: it overlaps the teeth, which
    // start at 0.3, and leaves the hole open.
    l.AddCircle(V(b.c), 0.27f * b.s, col, 32, 0.16f * b.s);
}

// `dir` must be of unit length, as it sets both the arrow's length and, through its perpendicular,
// its width.
void arrow(ImDrawList& l, Box b, unsigned col, Vec2 dir) {
    Vec2 n(-dir.y, dir.x);
    auto P = [&](float along, float side) { return V(b.c + (dir * along + n * side) * b.s); };
    l.AddTriangleFilled(P(0.45f, 0), P(0.02f, 0.4f), P(0.02f, -0.4f), col);
    ImVec2 shaft[] = {P(0.05f, 0.14f), P(-0.42f, 0.14f), P(-0.42f, -0.14f), P(0.05f, -0.14f)};
    l.AddConvexPolyFilled(shaft, 4, col);
}

// Keep in step with the name tests in drawSprite: a name listed only here passes isSprite but
// draws as a plain rect.
const std::vector<std::string> kBuiltIn = {"", "rounded", "panel", "circle", "ring", "star", "lock",
                                           "arrow", "arrow_right", "arrow_left", "arrow_up", "arrow_down", "pause",
                                           "play", "gear", "home", "restart", "close", "check", "speaker", "trophy"};

}  // namespace

// Each channel is scaled in place and truncated, e.g. 200 at 0.3 gives 60. `f` must stay within
// 0..1, or a channel could spill into its neighbour's bits.
unsigned darkerColor(unsigned c, float f) {
    auto ch = [&](int shift) { return static_cast<unsigned>(((c >> shift) & 0xFF) * f) << shift; };
    return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) | (c & IM_COL32_A_MASK);
}

// Registering a name again replaces its drawer. A built-in name keeps its built-in shape, since
// drawSprite tests those first.
void registerSprite(const std::string& name, SpriteDrawer draw) { registeredSprites()[name] = std::move(draw); }

// The list is rebuilt on every call in the same static vector, so a later call invalidates
// iterators into it. Registered names follow in alphabetical order, without those that repeat a
// built-in.
const std::vector<std::string>& spriteNames() {
    static std::vector<std::string> names;
    names = kBuiltIn;
    for (const auto& [name, draw] : registeredSprites())
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

bool isSprite(const std::string& name) {
    return registeredSprites().count(name) || std::find(kBuiltIn.begin(), kBuiltIn.end(), name) != kBuiltIn.end();
}

void drawSprite(ImDrawList& l, const std::string& name, Vec2 min, Vec2 max, unsigned col) {
    Vec2 size = max - min;
    if (size.x <= 0 || size.y <= 0) return;
    // A 200 x 80 rectangle gives a box of side 80 in its middle.
    Box b{(min + max) * 0.5f, std::min(size.x, size.y)};
    const float thick = std::max(1.5f, 0.1f * b.s);
    if (name.empty()) {
        l.AddRectFilled(V(min), V(max), col);
    } else if (name == "rounded") {
        l.AddRectFilled(V(min), V(max), col, std::min(0.22f * b.s, 28.0f));
    } else if (name == "panel") {
        float r = std::min(0.12f * b.s, 36.0f);
        l.AddRectFilled(V(min), V(max), col, r);
        // The rim is white at 35% of the panel's own alpha (255 gives 89), so it fades together
        // with the panel.
        l.AddRect(V(min), V(max), scaleAlpha(IM_COL32(255, 255, 255, 255), ((col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f * 0.35f), r, 0,
                  std::max(2.0f, 0.012f * b.s));
    } else if (name == "circle") {
        l.AddCircleFilled(V(b.c), b.s * 0.5f, col, 48);
    } else if (name == "ring") {
        // Pulled in by half the stroke to keep the outer edge inside the box: at side 100 the
        // stroke is 10 and the radius 45, covering 40 to 50.
        l.AddCircle(V(b.c), b.s * 0.5f - thick * 0.5f, col, 48, thick);
    } else if (name == "star") {
        star(l, b, col);
    } else if (name == "lock") {
        l.AddRectFilled(V(b.at(-0.34f, -0.05f)), V(b.at(0.34f, 0.46f)), col, 0.08f * b.s);
        // With y downwards, pi to 2 pi is the upper half circle; the two lines below carry its
        // ends down into the body.
        l.PathArcTo(V(b.at(0, -0.12f)), 0.22f * b.s, kPi, 2 * kPi, 20);
        l.PathStroke(col, 0, 0.1f * b.s);
        l.AddLine(V(b.at(-0.22f, -0.13f)), V(b.at(-0.22f, -0.03f)), col, 0.1f * b.s);
        l.AddLine(V(b.at(0.22f, -0.13f)), V(b.at(0.22f, -0.03f)), col, 0.1f * b.s);
        l.AddCircleFilled(V(b.at(0, 0.16f)), 0.07f * b.s, darker(col, 0.3f), 16);
        l.AddRectFilled(V(b.at(-0.025f, 0.18f)), V(b.at(0.025f, 0.32f)), darker(col, 0.3f));
    } else if (name == "arrow" || name == "arrow_right") {
        arrow(l, b, col, {1, 0});
    } else if (name == "arrow_left") {
        arrow(l, b, col, {-1, 0});
    } else if (name == "arrow_up") {
        arrow(l, b, col, {0, -1});
    } else if (name == "arrow_down") {
        arrow(l, b, col, {0, 1});
    } else if (name == "pause") {
        l.AddRectFilled(V(b.at(-0.32f, -0.4f)), V(b.at(-0.08f, 0.4f)), col, 0.05f * b.s);
        l.AddRectFilled(V(b.at(0.08f, -0.4f)), V(b.at(0.32f, 0.4f)), col, 0.05f * b.s);
    } else if (name == "play") {
        l.AddTriangleFilled(V(b.at(-0.3f, -0.42f)), V(b.at(0.42f, 0)), V(b.at(-0.3f, 0.42f)), col);
    } else if (name == "gear") {
        gear(l, b, col);
    } else if (name == "home") {
        l.AddTriangleFilled(V(b.at(0, -0.46f)), V(b.at(0.48f, -0.02f)), V(b.at(-0.48f, -0.02f)), col);
        l.AddRectFilled(V(b.at(-0.32f, -0.04f)), V(b.at(0.32f, 0.44f)), col);
        l.AddRectFilled(V(b.at(-0.09f, 0.14f)), V(b.at(0.09f, 0.44f)), darker(col, 0.3f));
    } else if (name == "restart") {
        // Runs from -63 to 243 degrees, leaving a 54 degree gap at the top; the arrowhead sits on
        // the arc's starting end.
        l.PathArcTo(V(b.c), 0.34f * b.s, -kPi * 0.35f, kPi * 1.35f, 32);
        l.PathStroke(col, 0, thick * 1.2f);
        Vec2 tip = b.at(0.34f * std::cos(-kPi * 0.35f), 0.34f * std::sin(-kPi * 0.35f));
        l.AddTriangleFilled(V(tip + Vec2(-0.22f, -0.1f) * b.s), V(tip + Vec2(0.14f, -0.16f) * b.s), V(tip + Vec2(0.04f, 0.2f) * b.s), col);
    } else if (name == "close") {
        l.AddLine(V(b.at(-0.34f, -0.34f)), V(b.at(0.34f, 0.34f)), col, thick * 1.4f);
        l.AddLine(V(b.at(0.34f, -0.34f)), V(b.at(-0.34f, 0.34f)), col, thick * 1.4f);
    } else if (name == "check") {
        ImVec2 pts[] = {V(b.at(-0.38f, 0.02f)), V(b.at(-0.1f, 0.3f)), V(b.at(0.4f, -0.3f))};
        l.AddPolyline(pts, 3, col, 0, thick * 1.4f);
    } else if (name == "speaker") {
        ImVec2 cone[] = {V(b.at(-0.42f, -0.14f)), V(b.at(-0.2f, -0.14f)), V(b.at(0.05f, -0.38f)), V(b.at(0.05f, 0.38f)),
                         V(b.at(-0.2f, 0.14f)), V(b.at(-0.42f, 0.14f))};
        l.AddConvexPolyFilled(cone, 6, col);
        for (float r : {0.2f, 0.34f}) {
            l.PathArcTo(V(b.at(0.05f, 0)), r * b.s, -kPi / 4, kPi / 4, 12);
            l.PathStroke(col, 0, thick * 0.7f);
        }
    } else if (name == "trophy") {
        l.AddRectFilled(V(b.at(-0.28f, -0.42f)), V(b.at(0.28f, -0.05f)), col, 0.2f * b.s, ImDrawFlags_RoundCornersBottom);
        l.AddRectFilled(V(b.at(-0.05f, -0.06f)), V(b.at(0.05f, 0.26f)), col);
        l.AddRectFilled(V(b.at(-0.24f, 0.26f)), V(b.at(0.24f, 0.4f)), col, 0.03f * b.s);
        // The handles are centred just outside the cup's sides (0.30 against 0.28), so their inner
        // halves merge with it.
        l.AddCircle(V(b.at(-0.3f, -0.26f)), 0.12f * b.s, col, 16, thick * 0.6f);
        l.AddCircle(V(b.at(0.3f, -0.26f)), 0.12f * b.s, col, 16, thick * 0.6f);
    } else if (auto it = registeredSprites().find(name); it != registeredSprites().end()) {
        // The drawer gets the square box, not the full rectangle.
        it->second(l, b, col);
    } else {
        l.AddRectFilled(V(min), V(max), col);  // an unknown name draws as a plain rect
    }
}

}  // namespace dune
