#include "platform/ads/CardPainter.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

namespace dune {

namespace {
ImU32 rgb(const float c[3], float a = 1, float scale = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(1.f, c[0] * scale), std::min(1.f, c[1] * scale), std::min(1.f, c[2] * scale), a));
}
ImDrawList* drawList() { return ImGui::GetForegroundDrawList(); }
}  // namespace

bool CardPainter::available() {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    return ctx && ctx->WithinFrameScope;
}

CardPainter::CardPainter() {
    ImVec2 size = ImGui::GetIO().DisplaySize;
    w_ = size.x;
    h_ = size.y;
    unit_ = std::max(0.5f, h_ / 1080.0f);
}

void CardPainter::backdrop(float alpha) {
    drawList()->AddRectFilled(ImVec2(0, 0), ImVec2(w_, h_), IM_COL32(8, 10, 16, int(alpha * 255)));
}

CardRect CardPainter::card(float w, float h, const float accent[3]) {
    w *= unit_;
    h *= unit_;
    CardRect r{(w_ - w) / 2, (h_ - h) / 2, w, h};
    const float round = 28 * unit_;
    ImDrawList* d = drawList();
    // Soft shadow, body, header band.
    for (int i = 4; i >= 1; --i) {
        float g = i * 6 * unit_;
        d->AddRectFilled(ImVec2(r.x - g, r.y - g + 10 * unit_), ImVec2(r.x + r.w + g, r.y + r.h + g + 10 * unit_), IM_COL32(0, 0, 0, 22), round + g);
    }
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(28, 32, 44, 255), round);
    const float band = 150 * unit_;
    d->AddRectFilledMultiColor(ImVec2(r.x, r.y + round), ImVec2(r.x + r.w, r.y + band), rgb(accent, 1, 1.15f), rgb(accent, 1, 1.15f), rgb(accent, 1, 0.7f),
                               rgb(accent, 1, 0.7f));
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + round + 1), rgb(accent, 1, 1.15f), round, ImDrawFlags_RoundCornersTop);
    d->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 40), round, 0, 2 * unit_);
    return r;
}

void CardPainter::text(const std::string& s, float cx, float y, float size, unsigned rgba, bool centered) {
    ImFont* font = ImGui::GetFont();
    const float px = size * unit_;
    ImVec2 extent = font->CalcTextSizeA(px, 1e9f, 0, s.c_str());
    float x = centered ? cx - extent.x / 2 : cx;
    drawList()->AddText(font, px, ImVec2(x, y), rgba, s.c_str());
}

void CardPainter::progress(const CardRect& r, float fraction, const float accent[3]) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    ImDrawList* d = drawList();
    const float round = r.h / 2;
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 30), round);
    if (fraction > 0)
        d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + std::max(r.h, r.w * fraction), r.y + r.h), rgb(accent), round);
}

bool CardPainter::clicked(const CardRect& r) const {
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseReleased[0] && r.contains(io.MousePos.x, io.MousePos.y) && r.contains(io.MouseClickedPos[0].x, io.MouseClickedPos[0].y);
}

bool CardPainter::button(const CardRect& r, const std::string& label, bool primary, const float accent[3], int key) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool hover = r.contains(io.MousePos.x, io.MousePos.y);
    const bool held = hover && io.MouseDown[0];
    ImDrawList* d = drawList();
    const float round = r.h / 2;
    ImU32 fill = primary ? rgb(accent, 1, held ? 0.8f : hover ? 1.15f : 1.0f) : IM_COL32(255, 255, 255, held ? 60 : hover ? 45 : 28);
    d->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), fill, round);
    ImFont* font = ImGui::GetFont();
    const float px = r.h * 0.45f;
    ImVec2 extent = font->CalcTextSizeA(px, 1e9f, 0, label.c_str());
    d->AddText(font, px, ImVec2(r.x + (r.w - extent.x) / 2, r.y + (r.h - extent.y) / 2), IM_COL32(255, 255, 255, 255), label.c_str());
    bool keyed = key >= 0 && ImGui::IsKeyPressed(key, false);
    return clicked(r) || keyed;
}

}  // namespace dune
