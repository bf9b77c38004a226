/*
 * Queues timed notices on the engine and paints them as rounded boxes near the bottom of the
 * screen. show() only appends; endGui() ages the queue, drops expired entries from the front and
 * draws the rest. The lowest box is the newest.
 */
#include "platform/os/Toasts.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/core/Engine.h"

namespace dune {

Toasts& Toasts::of(Engine& engine) {
    if (Toasts* t = engine.system<Toasts>()) return *t;
    return *engine.addSystem(std::make_unique<Toasts>());
}

void Toasts::show(std::string text, float seconds) {
    // Four notices at most: a fifth pushes out the oldest, whatever time it had left.
    if (toasts_.size() >= 4) toasts_.pop_front();
    toasts_.push_back({std::move(text), seconds});
}

void Toasts::endGui(Engine& engine) {
    const float dt = engine.time().unscaledDeltaTime;
    for (auto& t : toasts_) t.secondsLeft -= dt;
    while (!toasts_.empty() && toasts_.front().secondsLeft <= 0) toasts_.pop_front();
    // Ageing comes before this exit, so notices still run out while no ImGui frame is open.
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (toasts_.empty() || !ctx || !ctx->WithinFrameScope) return;

    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    float y = screen.y * 0.86f;
    for (auto it = toasts_.rbegin(); it != toasts_.rend(); ++it) {
        // Full opacity until the last 0.4 s, then linear: 0.1 s left gives 0.25.
        float fade = std::min(1.0f, it->secondsLeft / 0.4f);
        ImVec2 size = ImGui::CalcTextSize(it->text.c_str());
        ImVec2 pad(22, 12);
        ImVec2 min(screen.x * 0.5f - size.x * 0.5f - pad.x, y - size.y - pad.y * 2);
        ImVec2 max(screen.x * 0.5f + size.x * 0.5f + pad.x, y);
        draw->AddRectFilled(min, max, ImGui::GetColorU32(ImVec4(0.08f, 0.08f, 0.1f, 0.85f * fade)), (max.y - min.y) * 0.5f);
        draw->AddText(ImVec2(min.x + pad.x, min.y + pad.y), ImGui::GetColorU32(ImVec4(1, 1, 1, fade)), it->text.c_str());
        y = min.y - 10;
    }
}

}  // namespace dune
