#include "platform/engine/ui/UiFonts.h"

#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/engine/ui/FontAtlasCache.h"
#include "platform/engine/ui/SteppedFontBake.h"

namespace dune {

namespace {
const char* kRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* kBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr int kOversampleH = 2;
constexpr int kOversampleV = 1;

std::filesystem::path& cacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Builds `atlas` (its fonts added), or reads back a bake made before with the same settings and
// font files from `folder` (none when it is empty), and keeps a new bake there.
void buildThroughCache(ImFontAtlas& atlas, const std::filesystem::path& folder, const std::string& settings,
                       const std::vector<std::string>& fontFiles) {
    const FontAtlasCache cache(folder);
    const std::string key = folder.empty() ? std::string() : FontAtlasCache::key(settings, fontFiles);
    if (key.empty() || !cache.restore(key, atlas)) {
        atlas.Build();
        if (!key.empty()) cache.store(key, atlas);
    }
}

const char* firstExisting(const char* const* list, size_t n) {
    std::error_code ec;
    for (size_t i = 0; i < n; ++i)
        if (std::filesystem::exists(list[i], ec)) return list[i];
    return nullptr;
}
}  // namespace

ImFontConfig UiFonts::fontConfig() {
    ImFontConfig cfg;
    cfg.OversampleH = kOversampleH;
    cfg.OversampleV = kOversampleV;
    return cfg;
}

UiFonts::UiFonts() = default;

UiFonts::~UiFonts() {
    if (worker_.joinable()) worker_.join();
    if (pending_) IM_DELETE(pending_);
}

std::vector<UiFonts::Baked> UiFonts::bakeInto(ImFontAtlas& atlas, const std::string& regularFile, const std::string& boldFile,
                                              const std::filesystem::path& folder) {
    std::vector<Baked> baked;
    const ImFontConfig cfg = fontConfig();
    atlas.Flags |= kAtlasFlags;
    std::string settings = "exact height, oversample " + std::to_string(kOversampleH) + "x" + std::to_string(kOversampleV) + " sizes";
    for (float s : kSizes) {
        settings += " " + std::to_string(s);
        baked.push_back({s, false, atlas.AddFontFromFileTTF(regularFile.c_str(), s, &cfg)});
        baked.push_back({s, true, atlas.AddFontFromFileTTF(boldFile.c_str(), s, &cfg)});
    }
    // A bake made before for the same files and sizes is read back instead of made again.
    buildThroughCache(atlas, folder, settings, {regularFile, boldFile});
    return baked;
}

void UiFonts::setCacheFolder(const std::filesystem::path& folder) { cacheFolder() = folder; }

void UiFonts::load(bool withFiles) {
    wait();
    ImGuiIO& io = ImGui::GetIO();
    baked_.clear();
    const char* regular = withFiles ? firstExisting(kRegular, 1) : nullptr;
    const char* bold = withFiles ? firstExisting(kBold, 1) : nullptr;
    fromFiles_ = regular != nullptr;
    if (!regular) {
        ImFont* f = io.Fonts->AddFontDefault();
        baked_.push_back({13, false, f});
        baked_.push_back({13, true, f});
        // Read back from the cache too: rasterising even this one font is a good share of a
        // headless run's start.
        buildThroughCache(*io.Fonts, cacheFolder(), "built-in font", {});
        io.FontDefault = f;
        return;
    }
    // The worker fills an atlas nobody else sees, and the table of its fonts, which nothing
    // reads before wait().
    context_ = ImGui::GetCurrentContext();
    std::string regularFile = regular, boldFile = bold ? bold : regular;
#ifdef __EMSCRIPTEN__
    // The page has one thread: a few fonts a step.
    stepped_ = std::make_unique<SteppedFontBake>(regularFile, boldFile);
#else
    pending_ = IM_NEW(ImFontAtlas)();
    ImFontAtlas* atlas = pending_;
    auto bake = [this, atlas, regularFile, boldFile, folder = cacheFolder()] {
        baked_ = bakeInto(*atlas, regularFile, boldFile, folder);
        // The renderer uploads one byte a texel; asking for it here keeps it off the first frame.
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
    };
    worker_ = std::thread(bake);
#endif
}

bool UiFonts::bakeStep() {
    if (!stepped_) return true;
    if (!stepped_->step()) return false;
    pending_ = stepped_->take(baked_);
    stepped_.reset();
    handOver();
    return true;
}

void UiFonts::wait() {
    while (!bakeStep()) {
    }
    if (worker_.joinable()) worker_.join();
    handOver();
}

void UiFonts::handOver() {
    if (!pending_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // The context owns its atlas and frees whichever one it holds when it goes.
    ImFontAtlas* empty = io.Fonts;
    io.Fonts = pending_;
    pending_ = nullptr;
    IM_DELETE(empty);
    if (!baked_.empty() && baked_.front().font) io.FontDefault = baked_.front().font;
    ImGui::SetCurrentContext(previous);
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
