/*
 * Draws labels, boxes and buttons straight into Dear ImGui's foreground draw list, without ImGui
 * windows or widgets. Drawing calls first ask active() and do nothing outside the GUI pass. A
 * button keeps no state between frames: its look and result come from the current mouse position
 * and button flags.
 */
#include "platform/engine/ui/Gui.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/ui/UiPainter.h"
#include "platform/engine/ui/UiSystem.h"

namespace dune::gui {

namespace {
unsigned pack(const Color& c) { return packColor(c.r, c.g, c.b, c.a); }
}  // namespace

bool active() { return UiSystem::frameForDrawing(); }

void label(const Vec4& r, const std::string& text, float size, const Color& color) {
    if (!active()) return;
    // A rectangle 16 high gives 16 pixel text, one 40 high gives 22; a size passed in is not
    // clamped.
    float px = size > 0 ? size : std::clamp(r.w, 10.0f, 22.0f);
    ImFont* font = ImGui::GetFont();
    ImVec2 sz = font->CalcTextSizeA(px, FLT_MAX, 0, text.c_str());
    ImGui::GetForegroundDrawList()->AddText(font, px, {r.x, r.y + (r.w - sz.y) * 0.5f}, pack(color), text.c_str());
}

void box(const Vec4& r, const Color& color, float rounding) {
    if (!active()) return;
    ImGui::GetForegroundDrawList()->AddRectFilled({r.x, r.y}, {r.x + r.z, r.y + r.w}, pack(color), rounding);
}

bool button(const Vec4& r, const std::string& text) {
    if (!active()) return false;
    ImGuiIO& io = ImGui::GetIO();
    bool over = io.MousePos.x >= r.x && io.MousePos.x <= r.x + r.z && io.MousePos.y >= r.y && io.MousePos.y <= r.y + r.w;
    box(r, over && io.MouseDown[0] ? Color{0.3f, 0.3f, 0.35f, 0.9f} : Color{0.15f, 0.15f, 0.2f, 0.85f}, 6);
    ImFont* font = ImGui::GetFont();
    // Half the height: a button 40 high gets 20 pixel text.
    float px = std::clamp(r.w * 0.5f, 10.0f, 28.0f);
    ImVec2 sz = font->CalcTextSizeA(px, FLT_MAX, 0, text.c_str());
    ImGui::GetForegroundDrawList()->AddText(font, px, {r.x + (r.z - sz.x) * 0.5f, r.y + (r.w - sz.y) * 0.5f}, IM_COL32_WHITE, text.c_str());
    return over && io.MouseReleased[0];
}

}  // namespace dune::gui
