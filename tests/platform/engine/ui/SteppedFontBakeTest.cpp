// The page bakes the UI fonts a few a step and puts the groups together in one atlas: every
// font of it draws each glyph with the very picture and metrics of the atlas baked at once,
// and the white texel the interface's shapes are drawn with is white.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <imgui.h>

#include "platform/engine/ui/SteppedFontBake.h"
#include "platform/engine/ui/UiFonts.h"

using namespace dune;

namespace {

const std::string kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Texels {
    const ImFontAtlas* atlas;
    // The glyph's picture: the texels its texture coordinates cover, row by row.
    std::vector<unsigned char> of(const ImFontGlyph& g) const {
        const int x0 = static_cast<int>(g.U0 * atlas->TexWidth + 0.5f), x1 = static_cast<int>(g.U1 * atlas->TexWidth + 0.5f);
        const int y0 = static_cast<int>(g.V0 * atlas->TexHeight + 0.5f), y1 = static_cast<int>(g.V1 * atlas->TexHeight + 0.5f);
        std::vector<unsigned char> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.push_back(atlas->TexPixelsAlpha8[static_cast<size_t>(y) * atlas->TexWidth + x]);
        return out;
    }
    unsigned char at(ImVec2 uv) const {
        return atlas->TexPixelsAlpha8[static_cast<size_t>(uv.y * atlas->TexHeight) * atlas->TexWidth + static_cast<size_t>(uv.x * atlas->TexWidth)];
    }
};

}  // namespace

TEST(SteppedFontBake, EveryGlyphIsTheOneTheBakeAtOnceMakes) {
    if (!std::filesystem::exists(kRegular) || !std::filesystem::exists(kBold)) GTEST_SKIP() << "no DejaVu fonts here";
    ImFontAtlas* whole = IM_NEW(ImFontAtlas)();
    const std::vector<UiFonts::Baked> wholeFonts = UiFonts::bakeInto(*whole, kRegular, kBold, {});
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    whole->GetTexDataAsAlpha8(&pixels, &w, &h);

    SteppedFontBake stepped(kRegular, kBold);
    int steps = 0;
    while (!stepped.step()) ++steps;
    EXPECT_EQ(steps + 1, SteppedFontBake::steps());
    std::vector<UiFonts::Baked> fonts;
    ImFontAtlas* atlas = stepped.take(fonts);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->IsBuilt());
    ASSERT_EQ(fonts.size(), wholeFonts.size());
    ASSERT_EQ(atlas->Fonts.Size, whole->Fonts.Size);

    const Texels a{whole}, b{atlas};
    EXPECT_EQ(b.at(atlas->TexUvWhitePixel), 255) << "the white texel";
    for (size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(std::to_string(fonts[i].size) + (fonts[i].bold ? " bold" : " regular"));
        EXPECT_EQ(fonts[i].size, wholeFonts[i].size);
        EXPECT_EQ(fonts[i].bold, wholeFonts[i].bold);
        const ImFont* f = fonts[i].font;
        const ImFont* g = wholeFonts[i].font;
        ASSERT_TRUE(f && g);
        EXPECT_EQ(f->ContainerAtlas, atlas);
        EXPECT_EQ(atlas->Fonts[static_cast<int>(i)], f) << "the atlas's fonts in the bake's order";
        ASSERT_EQ(f->Glyphs.Size, g->Glyphs.Size);
        EXPECT_EQ(f->FontSize, g->FontSize);
        EXPECT_EQ(f->Ascent, g->Ascent);
        for (int k = 0; k < f->Glyphs.Size; ++k) {
            const ImFontGlyph &x = f->Glyphs[k], &y = g->Glyphs[k];
            ASSERT_EQ(x.Codepoint, y.Codepoint);
            ASSERT_EQ(x.AdvanceX, y.AdvanceX) << "glyph " << x.Codepoint;
            ASSERT_EQ(x.X0, y.X0) << "glyph " << x.Codepoint;
            ASSERT_EQ(x.Y1, y.Y1) << "glyph " << x.Codepoint;
            ASSERT_TRUE(b.of(x) == a.of(y)) << "the picture of glyph " << x.Codepoint;
        }
    }
    // The lines the interface draws from the atlas read its white rows as the whole one's do.
    for (int i = 1; i < IM_ARRAYSIZE(atlas->TexUvLines); ++i) {
        const ImVec4 l = atlas->TexUvLines[i], m = whole->TexUvLines[i];
        EXPECT_EQ(b.at({(l.x + l.z) / 2, l.y}), a.at({(m.x + m.z) / 2, m.y})) << "line " << i;
    }
    IM_DELETE(atlas);
    IM_DELETE(whole);
}
