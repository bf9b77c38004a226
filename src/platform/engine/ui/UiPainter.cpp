/*
 * Draws a finished layout into an ImGui draw list, node by node in list order, so that later
 * widgets cover earlier ones. paint() skips what cannot show and sets the clip, then paintNode()
 * draws the node's images and sliders and puts its texts on top. An image's colour is multiplied
 * by its button's tint and by a fade taken from the nearest button above it, and is packed to
 * bytes last. Nothing is kept between calls, and the fonts must have been handed over by
 * UiFonts::wait() before texts pick from them.
 */
#include "platform/engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/engine/object/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/PointerRouter.h"
#include "platform/engine/ui/Sprites.h"
#include "platform/engine/ui/UiFonts.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

unsigned packColor(float r, float g, float b, float a) {
    // Clamps first, so that no channel spills into its neighbour, then rounds to nearest: 0.5
    // becomes 128.
    auto q = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(q(r), q(g), q(b), q(a));
}

namespace {

constexpr float kPi = 3.14159265f;

unsigned pack(const Color& c) { return packColor(c.r, c.g, c.b, c.a); }
ImVec2 V(Vec2 v) { return {v.x, v.y}; }

// White leaves the image's colour unchanged when multiplied. Not interactable is tested before
// pressed, so a disabled button shows its disabled colour even while pressed is set.
Color buttonTint(const SceneObject& o) {
    auto* b = o.getComponent<Button>();
    if (!b || !b->enabled()) return {1, 1, 1, 1};
    if (!b->interactable) return b->disabledColor;
    return b->pressed ? b->pressedColor : b->normalColor;
}

// A pressed button is darker, and a see-through one more solid, so that a finger sees what it
// presses.
Color pressedLook(Color c) {
    c = c * Color{0.8f, 0.8f, 0.8f, 1};
    // An alpha of 0.2 becomes 0.61; from about 0.42 upwards the result is fully solid.
    c.a = std::min(1.0f, c.a * 1.8f + 0.25f);
    return c;
}

bool buttonPressed(const SceneObject& o) {
    auto* b = o.getComponent<Button>();
    return b && b->enabled() && b->interactable && b->pressed;
}

// The icon and label of a button that takes no tap fade with it, so that the whole button
// reads as not ready.
float contentFade(const SceneObject& o) {
    // Starts at the parent, so the button's own image is not faded here; it has disabledColor for
    // that. The nearest enabled button decides, and the search goes no higher than the first
    // canvas.
    for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        if (auto* b = p->getComponent<Button>(); b && b->enabled()) return b->interactable ? 1.0f : 0.5f;
        if (p->getComponent<Canvas>()) break;
    }
    return 1.0f;
}

void paintImage(ImDrawList& l, const UiNode& n, const Image& img, bool held, float fade) {
    Color c = img.color * buttonTint(*n.object);
    c.a *= fade;
    // Held replaces the colour and wins over the pressed look; the floor of 0.8 makes even a
    // nearly clear control visible.
    if (held) c = Color{1.0f, 0.69f, 0.13f, std::max(c.a, 0.8f)};  // a held pedal lights up in the game's amber
    else if (buttonPressed(*n.object)) c = pressedLook(c);
    if (c.a <= 0.002f) return;
    unsigned col = pack(c);
    Vec2 mn = n.screenMin, mx = n.screenMax;
    const float fill = img.fillAmount();
    switch (img.fillMethod) {
        case FillMethod::None: drawSprite(l, img.sprite, mn, mx, col); break;
        case FillMethod::Horizontal:
            if (fill <= 0) break;
            // The sprite is drawn at full size and cut by the clip, so it is uncovered rather than
            // squeezed: 200 pixels wide at fill 0.25 shows its left 50.
            l.PushClipRect(V(mn), V({mn.x + (mx.x - mn.x) * fill, mx.y}), true);
            drawSprite(l, img.sprite, mn, mx, col);
            l.PopClipRect();
            break;
        case FillMethod::Vertical:
            if (fill <= 0) break;
            // Screen y points down, so raising the clip's top edge fills from the bottom: 100..300
            // at 0.25 shows 250..300.
            l.PushClipRect(V({mn.x, mx.y - (mx.y - mn.y) * fill}), V(mx), true);
            drawSprite(l, img.sprite, mn, mx, col);
            l.PopClipRect();
            break;
        case FillMethod::Radial: {
            if (fill <= 0) break;
            // A pie from twelve o'clock, clockwise.
            Vec2 c0 = (mn + mx) * 0.5f;
            float r = 0.5f * std::min(mx.x - mn.x, mx.y - mn.y);
            // Half the diagonal reaches the corners, and the clip below trims the pie to the
            // rectangle; for other sprites the pie stays a circle within the shorter side.
            if (img.sprite.empty() || img.sprite == "rounded") r = 0.5f * glm::length(mx - mn);
            l.PushClipRect(V(mn), V(mx), true);
            // Convex fans of at most a quarter turn each.
            float end = -kPi / 2 + 2 * kPi * fill;
            // A fill of 0.6 is 216 degrees, drawn as fans of 90, 90 and 36. One fan past a half
            // turn would not be convex, as PathFillConvex needs; the small tolerance avoids a last
            // sliver from rounding.
            for (float a0 = -kPi / 2; a0 < end - 1e-4f; a0 += kPi / 2) {
                float a1 = std::min(end, a0 + kPi / 2);
                l.PathLineTo(V(c0));
                l.PathArcTo(V(c0), r, a0, a1, std::max(2, static_cast<int>(16 * (a1 - a0) / (kPi / 2))));
                l.PathFillConvex(col);
            }
            l.PopClipRect();
            break;
        }
    }
}

// Splits at newlines, then wraps each paragraph to the width in pixels; a width of zero or less
// turns wrapping off. Empty paragraphs keep a blank line, so "a\n" gives two lines, which is why
// the loop also runs with start equal to the size.
std::vector<std::string> wrapLines(ImFont* font, float size, const std::string& text, float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const char* b = para.c_str();
        const char* e = b + para.size();
        if (b == e) lines.emplace_back();
        while (b < e) {
            const char* cut = width > 0 ? font->CalcWordWrapPositionA(size / font->FontSize, b, e, width) : e;
            // Forces progress when not even one character fits; otherwise the loop would never
            // end.
            if (cut == b) cut = b + 1;
            std::string line(b, cut);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            b = cut;
            while (b < e && *b == ' ') ++b;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void paintText(ImDrawList& l, const UiNode& n, const Text& t, const UiFonts& fonts, float fade) {
    if (t.text.empty() || t.color.a * fade <= 0.002f) return;
    float px = std::max(1.0f, t.fontSize * n.pixelScale);
    ImFont* font = fonts.pick(px, t.bold);
    float width = n.screenMax.x - n.screenMin.x;
    auto lines = wrapLines(font, px, t.text, width);
    float lineH = px * 1.12f;
    float total = lineH * lines.size();
    // Centres the block of lines in the box: for a box of 0..100 and two lines at 20 pixels, lineH
    // is 22.4 and y starts at 50 - 22.4 + 1.2 = 28.8. Text taller than its box spills equally
    // above and below.
    float y = (n.screenMin.y + n.screenMax.y) * 0.5f - total * 0.5f + (lineH - px) * 0.5f;
    Color color = t.color;
    color.a *= fade;
    unsigned col = pack(color);
    for (auto& line : lines) {
        ImVec2 sz = font->CalcTextSizeA(px, FLT_MAX, 0, line.c_str());
        float x = n.screenMin.x;
        if (t.alignment == TextAlign::Center) x = (n.screenMin.x + n.screenMax.x - sz.x) * 0.5f;
        else if (t.alignment == TextAlign::Right) x = n.screenMax.x - sz.x;
        // Whole pixels keep the glyphs sharp; y itself stays unrounded, so the error does not add
        // up over the lines.
        l.AddText(font, px, {std::round(x), std::round(y)}, col, line.c_str());
        y += lineH;
    }
}

void paintSlider(ImDrawList& l, const UiNode& n, const Slider& s) {
    Vec2 mn = n.screenMin, mx = n.screenMax;
    // A slider's row may be a finger high; its track and knob keep a slider's own size.
    float h = std::min(mx.y - mn.y, 56.0f * n.pixelScale), cy = (mn.y + mx.y) * 0.5f;
    float track = std::max(4.0f, h * 0.34f);
    // This is a radius: a row 100 pixels high at pixelScale 1 gives h 56 and a knob 56 across.
    float knob = std::max(6.0f, h * 0.5f);
    float dim = s.interactable ? 1.0f : 0.5f;
    Color bg = s.backgroundColor, fill = s.fillColor, handle = s.handleColor;
    bg.a *= dim;
    fill.a *= dim;
    handle.a *= dim;
    float x0 = mn.x + knob * 0.5f, x1 = mx.x - knob * 0.5f;
    float xv = x0 + (x1 - x0) * s.value();
    l.AddRectFilled({mn.x, cy - track / 2}, {mx.x, cy + track / 2}, pack(bg), track / 2);
    // At least one track width long, so that the rounded ends keep their shape at low values.
    l.AddRectFilled({mn.x, cy - track / 2}, {std::max(mn.x + track, xv), cy + track / 2}, pack(fill), track / 2);
    l.AddCircleFilled({xv, cy + knob * 0.08f}, knob, IM_COL32(0, 0, 0, static_cast<int>(60 * dim)), 32);
    l.AddCircleFilled({xv, cy}, knob * (s.dragging ? 1.08f : 1.0f), pack(handle), 32);
}

bool heldNow(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* h = dynamic_cast<const PointerHoldTarget*>(c.get()); h && c->enabled() && h->heldNow()) return true;
    return false;
}

}  // namespace

void UiPainter::paintNode(ImDrawList& l, const UiNode& n, const UiFonts& fonts, bool held) const {
    const float fade = contentFade(*n.object);
    for (auto& c : n.object->components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get())) paintImage(l, n, *img, held, fade);
        else if (auto* s = dynamic_cast<Slider*>(c.get())) paintSlider(l, n, *s);
    }
    // A second pass, so that a text lies over its object's image whatever the order of the
    // components.
    for (auto& c : n.object->components())
        if (c->enabled())
            if (auto* t = dynamic_cast<Text*>(c.get())) paintText(l, n, *t, fonts, fade);
}

void UiPainter::paint(ImDrawList& l, const UiLayout& layout, const UiFonts& fonts, const PointerRouter* router) const {
    for (const UiNode& n : layout.nodes()) {
        // Each node is tested by itself: children of an empty or hidden node have entries of their
        // own and may still be drawn.
        if (n.screenMax.x - n.screenMin.x <= 0 || n.screenMax.y - n.screenMin.y <= 0 || !n.shows()) continue;
        l.PushClipRect(V(n.clipMin), V(n.clipMax), true);
        paintNode(l, n, fonts, (router && router->holdsObject(*n.object)) || heldNow(*n.object));
        l.PopClipRect();
    }
}

}  // namespace dune
