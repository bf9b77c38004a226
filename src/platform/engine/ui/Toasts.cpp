#include "platform/engine/ui/Toasts.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/object/World.h"
#include "platform/engine/ui/ReadOutArea.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {
namespace {
// A button, slider or driving control: what a finger presses.
bool catchesPresses(const SceneObject& o) {
    for (auto& c : o.components())
        if (c->enabled() && (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) || dynamic_cast<PointerHoldTarget*>(c.get())))
            return true;
    return false;
}
// Covered by something else drawn over its middle (a panel over the heads-up display).
bool hiddenBehind(const UiLayout& layout, const UiNode& n) {
    const UiNode* top = layout.hitTest((n.visibleMin() + n.visibleMax()) * 0.5f);
    if (!top) return false;
    auto within = [&](const UiNode* inner, const UiNode* outer) {
        for (const UiNode* p = inner; p; p = p->parent >= 0 ? &layout.nodes()[p->parent] : nullptr)
            if (p == outer) return true;
        return false;
    };
    return !within(top, &n) && !within(&n, top);  // neither a part of it nor what it lies on
}
}  // namespace

Toasts& Toasts::of(World& engine) {
    if (Toasts* t = engine.system<Toasts>()) return *t;
    return *engine.addSystem(std::make_unique<Toasts>());
}

void Toasts::show(std::string text, float seconds) {
    // The queue holds at most four: a fifth pushes out the oldest, however much time that one had
    // left.
    if (toasts_.size() >= 4) toasts_.pop_front();
    toasts_.push_back({std::move(text), seconds});
}

void Toasts::endGui(World& engine) {
    const float dt = engine.time().unscaledDeltaTime;
    for (auto& t : toasts_) t.secondsLeft -= dt;
    while (!toasts_.empty() && toasts_.front().secondsLeft <= 0) toasts_.pop_front();
    rects_.clear();
    if (toasts_.empty()) return;
    // Without a GUI frame (headless) the toasts are laid out all the same, measured roughly,
    // so that where they would go can be checked; only the drawing is left out.
    const bool drawing = UiSystem::frameForDrawing();
    UiSystem* ui = engine.system<UiSystem>();
    const Vec2 screenSize = drawing ? Vec2(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y)
                                    : (ui ? ui->screenSize() : Vec2(0));
    if (screenSize.x <= 0 || screenSize.y <= 0) return;

    ImDrawList* draw = drawing ? ImGui::GetForegroundDrawList() : nullptr;
    ImFont* font = drawing ? ImGui::GetFont() : nullptr;
    const ImVec2 screen(screenSize.x, screenSize.y);
    const float unit = std::max(0.5f, screen.y / 1080.0f);
    const float px = 30 * unit;
    const ImVec2 pad(26 * unit, 14 * unit);
    const float maxText = screen.x * 0.8f - 2 * pad.x;
    const float gap = 10 * unit;
    auto measure = [&](const std::string& text) {
        if (font) return font->CalcTextSizeA(px, FLT_MAX, maxText, text.c_str());
        float chars = 0;
        for (unsigned char c : text) chars += (c & 0xC0) != 0x80;  // UTF-8 characters
        const float width = chars * px * 0.56f;
        const float lines = std::max(1.0f, std::ceil(width / maxText));
        return ImVec2(std::min(width, maxText), lines * px);
    };

    // The stack's size: the newest on top, older ones below it.
    std::vector<ImVec2> sizes;
    float stackHeight = 0, stackWidth = 0;
    for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it) {
        ImVec2 size = measure(it->text);
        size.x = std::min(size.x, maxText);
        sizes.push_back(size);
        stackHeight += size.y + pad.y * 2 + (sizes.size() > 1 ? gap : 0);
        stackWidth = std::max(stackWidth, size.x + pad.x * 2);
    }
    float y = stackTop(engine, {screen.x, screen.y}, {stackWidth, stackHeight}, unit);

    size_t i = 0;
    for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it, ++i) {
        float fade = std::min(1.0f, it->secondsLeft / 0.4f);
        const ImVec2 size = sizes[i];
        ImVec2 min(screen.x * 0.5f - size.x * 0.5f - pad.x, y);
        ImVec2 max(screen.x * 0.5f + size.x * 0.5f + pad.x, y + size.y + pad.y * 2);
        if (draw) {
            draw->AddRectFilled(min, max, ImGui::GetColorU32(ImVec4(0.08f, 0.08f, 0.1f, 0.88f * fade)), std::min(40 * unit, (max.y - min.y) * 0.5f));
            draw->AddText(font, px, ImVec2(min.x + pad.x, min.y + pad.y), ImGui::GetColorU32(ImVec4(1, 1, 1, fade)), it->text.c_str(), nullptr, maxText);
        }
        rects_.push_back({{min.x, min.y}, {max.x, max.y}});
        y = max.y + gap;
    }
}

// The usual place under the top bars, unless it would cover a widget kept clear of toasts or a
// button: then the bottom edge, then the top edge, then the clear place nearest the usual one
// (between the rows of a panel that fills a phone's screen), whichever is clear first.
float Toasts::stackTop(World& engine, Vec2 screen, Vec2 stack, float unit) const {
    const float usual = kTop * unit;
    UiSystem* ui = engine.system<UiSystem>();
    if (!ui) return usual;
    const UiLayout& layout = ui->layoutNow(engine);
    std::vector<std::pair<Vec2, Vec2>> readOuts, buttons;
    for (const UiNode& n : layout.nodes()) {
        if (n.parent < 0 || !n.shows() || hiddenBehind(layout, n)) continue;
        if (n.object->getComponent<ReadOutArea>()) readOuts.emplace_back(n.visibleMin(), n.visibleMax());
        else if (catchesPresses(*n.object)) buttons.emplace_back(n.visibleMin(), n.visibleMax());
    }
    auto clearAt = [&](float top) {
        const Vec2 a(screen.x * 0.5f - stack.x * 0.5f, top), b(screen.x * 0.5f + stack.x * 0.5f, top + stack.y);
        auto hits = [&](const std::pair<Vec2, Vec2>& r) { return a.x < r.second.x && r.first.x < b.x && a.y < r.second.y && r.first.y < b.y; };
        return std::none_of(readOuts.begin(), readOuts.end(), hits) && std::none_of(buttons.begin(), buttons.end(), hits);
    };
    const float lowest = screen.y - 16 * unit - stack.y, highest = 16 * unit;
    for (float top : {usual, lowest, highest})
        if (clearAt(top)) return top;
    for (float d = 4 * unit; d < screen.y; d += 4 * unit)
        for (float top : {usual + d, usual - d})
            if (top >= highest && top <= lowest && clearAt(top)) return top;
    return usual;
}

}  // namespace dune
