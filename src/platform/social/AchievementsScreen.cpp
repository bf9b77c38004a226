#include "platform/social/AchievementsScreen.h"

#include <ctime>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/core/Engine.h"
#include "platform/social/LocalGameServices.h"

namespace dune {

namespace {
std::string dateText(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}
}  // namespace

void AchievementsScreen::afterFixedSteps(Engine& engine, float) {
    if (!client_->achievementsScreenOpen() || !engine.input().backDown()) return;
    client_->closeAchievementsScreen();
    engine.input().beginFrame();  // the press closed the screen and nothing else
}

void AchievementsScreen::endGui(Engine&) {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (!client_->achievementsScreenOpen() || !ctx || !ctx->WithinFrameScope) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(screen);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.07f, 0.09f, 0.12f, 0.97f));
    ImGui::Begin("##achievements", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    const float width = std::min(screen.x * 0.8f, 900.0f);
    ImGui::SetCursorPos(ImVec2((screen.x - width) * 0.5f, screen.y * 0.06f));
    ImGui::BeginGroup();
    ImGui::SetWindowFontScale(1.6f);
    ImGui::TextUnformatted("Achievements");
    ImGui::SetWindowFontScale(1.0f);
    ImGui::TextDisabled("%s", client_->localUserAuthenticated() ? client_->playerName().c_str() : "Not signed in");
    ImGui::Dummy(ImVec2(0, 12));
    int unlocked = 0;
    for (auto& a : client_->catalogue()) {
        auto when = client_->unlockedAt(a.id);
        if (when) ++unlocked;
        ImVec2 p = ImGui::GetCursorScreenPos();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const float row = ImGui::GetTextLineHeight() * 2.6f;
        draw->AddRectFilled(p, ImVec2(p.x + width, p.y + row),
                            ImGui::GetColorU32(when ? ImVec4(0.16f, 0.32f, 0.18f, 1) : ImVec4(0.15f, 0.16f, 0.19f, 1)), 8);
        draw->AddCircleFilled(ImVec2(p.x + row * 0.5f, p.y + row * 0.5f), row * 0.3f,
                              ImGui::GetColorU32(when ? ImVec4(0.23f, 1.0f, 0.2f, 1) : ImVec4(0.35f, 0.36f, 0.4f, 1)));
        ImGui::SetCursorScreenPos(ImVec2(p.x + row, p.y + row * 0.12f));
        ImGui::TextUnformatted(a.title.c_str());
        ImGui::SetCursorScreenPos(ImVec2(p.x + row, p.y + row * 0.5f));
        ImGui::TextDisabled("%s", a.description.c_str());
        if (when) {
            std::string date = "Unlocked " + dateText(*when);
            float w = ImGui::CalcTextSize(date.c_str()).x;
            ImGui::SetCursorScreenPos(ImVec2(p.x + width - w - 16, p.y + row * 0.3f));
            ImGui::TextUnformatted(date.c_str());
        }
        ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + row + 8));
    }
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::Text("%d of %d unlocked", unlocked, static_cast<int>(client_->catalogue().size()));
    ImGui::SameLine(width - 120);
    if (ImGui::Button("Close", ImVec2(120, 0))) client_->closeAchievementsScreen();
    ImGui::EndGroup();
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace dune
