#include "platform/engine/ui/SteppedFontBake.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <imgui.h>

namespace dune {

namespace {
struct Face {
    float size;
    bool bold;
};
// A group a step: the bake's time goes with the glyphs' area, so the two small sizes share a
// step and the largest bakes a weight a step.
const std::vector<std::vector<Face>> kGroups = {
    {{18, false}, {18, true}, {30, false}, {30, true}},
    {{48, false}, {48, true}},
    {{80, false}},
    {{80, true}},
};
// Every group is packed this wide, so that their pictures stack into one atlas.
constexpr int kWidth = 2048;
}  // namespace

SteppedFontBake::SteppedFontBake(std::string regularFile, std::string boldFile)
    : regular_(std::move(regularFile)), bold_(std::move(boldFile)) {}

SteppedFontBake::~SteppedFontBake() {
    for (ImFontAtlas* g : groups_) IM_DELETE(g);
    if (atlas_) IM_DELETE(atlas_);
}

int SteppedFontBake::steps() { return static_cast<int>(kGroups.size()); }

bool SteppedFontBake::step() {
    if (done()) return true;
    const std::vector<Face>& faces = kGroups[groups_.size()];
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    atlas->TexDesiredWidth = kWidth;
    atlas->Flags |= UiFonts::kAtlasFlags;
    // The white texel, the cursors and the lines drawn from the atlas come from the first group.
    if (!groups_.empty()) atlas->Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines;
    const ImFontConfig cfg = UiFonts::fontConfig();
    for (const Face& f : faces) baked_.push_back({f.size, f.bold, atlas->AddFontFromFileTTF((f.bold ? bold_ : regular_).c_str(), f.size, &cfg)});
    atlas->Build();
    groups_.push_back(atlas);
    if (groups_.size() == kGroups.size()) putTogether();
    return done();
}

// The groups' pictures one under the other; each glyph's, the white texel's and the lines'
// texture coordinates moved to where their picture now is.
void SteppedFontBake::putTogether() {
    int width = 0, height = 0;
    for (ImFontAtlas* g : groups_) {
        width = std::max(width, g->TexWidth);
        height += g->TexHeight;
    }
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    atlas->Flags |= UiFonts::kAtlasFlags | ImFontAtlasFlags_NoMouseCursors;
    atlas->TexWidth = width;
    atlas->TexHeight = height;
    atlas->TexUvScale = ImVec2(1.0f / width, 1.0f / height);
    atlas->TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(static_cast<size_t>(width) * height));
    std::memset(atlas->TexPixelsAlpha8, 0, static_cast<size_t>(width) * height);
    int top = 0;
    for (size_t k = 0; k < groups_.size(); ++k) {
        ImFontAtlas* g = groups_[k];
        for (int y = 0; y < g->TexHeight; ++y)
            std::memcpy(atlas->TexPixelsAlpha8 + static_cast<size_t>(top + y) * width, g->TexPixelsAlpha8 + static_cast<size_t>(y) * g->TexWidth,
                        static_cast<size_t>(g->TexWidth));
        const float su = static_cast<float>(g->TexWidth) / width, sv = static_cast<float>(g->TexHeight) / height;
        const float dv = static_cast<float>(top) / height;
        auto moved = [&](ImVec2 uv) { return ImVec2(uv.x * su, uv.y * sv + dv); };
        if (k == 0) {
            atlas->TexUvWhitePixel = moved(g->TexUvWhitePixel);
            for (int i = 0; i < IM_ARRAYSIZE(g->TexUvLines); ++i) {
                const ImVec4& line = g->TexUvLines[i];
                const ImVec2 a = moved({line.x, line.y}), b = moved({line.z, line.w});
                atlas->TexUvLines[i] = ImVec4(a.x, a.y, b.x, b.y);
            }
        }
        for (ImFont* font : g->Fonts) {
            for (ImFontGlyph& glyph : font->Glyphs) {
                const ImVec2 a = moved({glyph.U0, glyph.V0}), b = moved({glyph.U1, glyph.V1});
                glyph.U0 = a.x;
                glyph.V0 = a.y;
                glyph.U1 = b.x;
                glyph.V1 = b.y;
            }
            // The font's settings stay with the group's atlas, which goes now.
            font->ContainerAtlas = atlas;
            font->ConfigData = nullptr;
            font->ConfigDataCount = 0;
            atlas->Fonts.push_back(font);
        }
        g->Fonts.clear();
        top += g->TexHeight;
        IM_DELETE(g);
    }
    groups_.clear();
    atlas->TexReady = true;
    atlas_ = atlas;
}

ImFontAtlas* SteppedFontBake::take(std::vector<UiFonts::Baked>& baked) {
    if (!done()) return nullptr;
    // In UiFonts' order: each size, regular then bold.
    baked = baked_;
    std::stable_sort(baked.begin(), baked.end(), [](const UiFonts::Baked& a, const UiFonts::Baked& b) { return a.size < b.size; });
    return std::exchange(atlas_, nullptr);
}

}  // namespace dune
