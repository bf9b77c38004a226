/*
 * Keeps a short queue of timed notices and, in each GUI pass, ages them and draws them as dark
 * rounded boxes stacked down from the top of the screen. The engine holds the instance and drives
 * endGui, which expires old toasts before it lays out the rest and leaves their boxes behind for
 * lastRects.
 */
#include "platform/engine/ui/Toasts.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/core/Engine.h"

namespace dune {

Toasts& Toasts::of(Engine& engine) {
    if (Toasts* t = engine.system<Toasts>()) return *t;
    return *engine.addSystem(std::make_unique<Toasts>());
}

void Toasts::show(std::string text, float seconds) {
    // The queue holds at most four: a fifth pushes out the oldest, however much time that one had
    // left.
    if (toasts_.size() >= 4) toasts_.pop_front();
    toasts_.push_back({std::move(text), seconds});
}

void Toasts::endGui(Engine& engine) {
    const float dt = engine.time().unscaledDeltaTime;
    // Ageing comes before the frame check below, so toasts run out even when no ImGui frame is
    // open to draw them.
    for (auto& t : toasts_) t.secondsLeft -= dt;
    while (!toasts_.empty() && toasts_.front().secondsLeft <= 0) toasts_.pop_front();
    rects_.clear();
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (toasts_.empty() || !ctx || !ctx->WithinFrameScope) return;

    ImDrawList* draw = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float unit = std::max(0.5f, screen.y / 1080.0f);
    const float px = 30 * unit;
    const ImVec2 pad(26 * unit, 14 * unit);
    const float maxText = screen.x * 0.8f - 2 * pad.x;
    // The newest on top, older ones below it.
    float y = kTop * unit;
    for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it) {
        // Full opacity until the last 0.4 s, then a linear fade: 0.1 s left gives 0.25.
        float fade = std::min(1.0f, it->secondsLeft / 0.4f);
        ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, maxText, it->text.c_str());
        size.x = std::min(size.x, maxText);
        ImVec2 min(screen.x * 0.5f - size.x * 0.5f - pad.x, y);
        ImVec2 max(screen.x * 0.5f + size.x * 0.5f + pad.x, y + size.y + pad.y * 2);
        draw->AddRectFilled(min, max, ImGui::GetColorU32(ImVec4(0.08f, 0.08f, 0.1f, 0.88f * fade)), std::min(40 * unit, (max.y - min.y) * 0.5f));
        draw->AddText(font, px, ImVec2(min.x + pad.x, min.y + pad.y), ImGui::GetColorU32(ImVec4(1, 1, 1, fade)), it->text.c_str(), nullptr, maxText);
        rects_.push_back({{min.x, min.y}, {max.x, max.y}});
        y = max.y + 10 * unit;
    }
}

}  // namespace dune
