#include "platform/engine/ui/UiFonts.h"

#include <filesystem>

#include <imgui.h>

namespace dune {

namespace {
const char* kRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* kBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
const float kSizes[] = {18, 30, 48, 80};

const char* firstExisting(const char* const* list, size_t n) {
    std::error_code ec;
    for (size_t i = 0; i < n; ++i)
        if (std::filesystem::exists(list[i], ec)) return list[i];
    return nullptr;
}
}  // namespace

void UiFonts::load(bool withFiles) {
    ImGuiIO& io = ImGui::GetIO();
    baked_.clear();
    const char* regular = withFiles ? firstExisting(kRegular, 1) : nullptr;
    const char* bold = withFiles ? firstExisting(kBold, 1) : nullptr;
    fromFiles_ = regular != nullptr;
    if (!regular) {
        ImFont* f = io.Fonts->AddFontDefault();
        baked_.push_back({13, false, f});
        baked_.push_back({13, true, f});
    } else {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        for (float s : kSizes) {
            baked_.push_back({s, false, io.Fonts->AddFontFromFileTTF(regular, s, &cfg)});
            baked_.push_back({s, true, io.Fonts->AddFontFromFileTTF(bold ? bold : regular, s, &cfg)});
        }
    }
    io.Fonts->Build();
    io.FontDefault = baked_.front().font;
}

ImFont* UiFonts::pick(float pixels, bool bold) const {
    ImFont* best = nullptr;
    float bestSize = 0;
    for (auto& b : baked_) {
        if (b.bold != bold || !b.font) continue;
        if (!best || (bestSize < pixels && b.size > bestSize) || (b.size >= pixels && b.size < bestSize)) {
            best = b.font;
            bestSize = b.size;
        }
    }
    return best ? best : ImGui::GetFont();
}

}  // namespace dune
