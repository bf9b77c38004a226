// A font atlas read back from the cache is the atlas the bake made, down to every texel and
// glyph, and a cache file that does not fit is never used.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <imgui.h>

#include "platform/engine/ui/FontAtlasCache.h"
#include "platform/engine/ui/UiFonts.h"
#include "support/TempDir.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct AtlasDeleter {
    void operator()(ImFontAtlas* a) const { IM_DELETE(a); }
};
using Atlas = std::unique_ptr<ImFontAtlas, AtlasDeleter>;

// An atlas with the game's kind of fonts added, not yet built.
Atlas withFonts() {
    Atlas a(IM_NEW(ImFontAtlas)());
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    for (float size : {18.0f, 48.0f}) {
        a->AddFontFromFileTTF(kRegular, size, &cfg);
        a->AddFontFromFileTTF(kBold, size, &cfg);
    }
    return a;
}

void expectSameAtlas(const ImFontAtlas& a, const ImFontAtlas& b) {
    ASSERT_TRUE(b.IsBuilt());
    ASSERT_EQ(a.TexWidth, b.TexWidth);
    ASSERT_EQ(a.TexHeight, b.TexHeight);
    EXPECT_EQ(std::memcmp(a.TexPixelsAlpha8, b.TexPixelsAlpha8, size_t(a.TexWidth) * a.TexHeight), 0) << "texels";
    EXPECT_EQ(a.TexUvScale.x, b.TexUvScale.x);
    EXPECT_EQ(a.TexUvWhitePixel.x, b.TexUvWhitePixel.x);
    EXPECT_EQ(a.TexUvWhitePixel.y, b.TexUvWhitePixel.y);
    EXPECT_EQ(std::memcmp(a.TexUvLines, b.TexUvLines, sizeof a.TexUvLines), 0) << "line texture coordinates";
    ASSERT_EQ(a.Fonts.Size, b.Fonts.Size);
    for (int i = 0; i < a.Fonts.Size; ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        const ImFont& fa = *a.Fonts[i];
        const ImFont& fb = *b.Fonts[i];
        EXPECT_EQ(fa.FontSize, fb.FontSize);
        EXPECT_EQ(fa.Ascent, fb.Ascent);
        EXPECT_EQ(fa.Descent, fb.Descent);
        EXPECT_EQ(fa.MetricsTotalSurface, fb.MetricsTotalSurface);
        EXPECT_EQ(fa.FallbackChar, fb.FallbackChar);
        EXPECT_EQ(fa.EllipsisChar, fb.EllipsisChar);
        EXPECT_EQ(fa.FallbackAdvanceX, fb.FallbackAdvanceX);
        EXPECT_EQ(fa.ContainerAtlas == &a, fb.ContainerAtlas == &b);
        ASSERT_EQ(fa.Glyphs.Size, fb.Glyphs.Size);
        EXPECT_EQ(std::memcmp(fa.Glyphs.Data, fb.Glyphs.Data, sizeof(ImFontGlyph) * fa.Glyphs.Size), 0) << "glyphs";
        ASSERT_EQ(fa.IndexAdvanceX.Size, fb.IndexAdvanceX.Size);
        EXPECT_EQ(std::memcmp(fa.IndexAdvanceX.Data, fb.IndexAdvanceX.Data, sizeof(float) * fa.IndexAdvanceX.Size), 0);
        ASSERT_EQ(fa.IndexLookup.Size, fb.IndexLookup.Size);
        EXPECT_EQ(std::memcmp(fa.IndexLookup.Data, fb.IndexLookup.Data, sizeof(ImWchar) * fa.IndexLookup.Size), 0);
        ASSERT_TRUE(fa.FallbackGlyph && fb.FallbackGlyph);
        EXPECT_EQ(fa.FallbackGlyph - fa.Glyphs.Data, fb.FallbackGlyph - fb.Glyphs.Data);
        EXPECT_EQ(std::memcmp(fa.Used4kPagesMap, fb.Used4kPagesMap, sizeof fa.Used4kPagesMap), 0);
        EXPECT_EQ(fa.CalcTextSizeA(fa.FontSize, 1e9f, 0, "Dune Runner\tPLAY 1/5 ...").x,
                  fb.CalcTextSizeA(fb.FontSize, 1e9f, 0, "Dune Runner\tPLAY 1/5 ...").x);
    }
}

class FontAtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kRegular) || !std::filesystem::exists(kBold)) DUNE_SKIP_OR_FAIL() << "no DejaVu fonts";
    }
    test::TempDir dir;
    FontAtlasCache cache{dir / "cache"};
    const std::string key = FontAtlasCache::key("sizes 18 48", {kRegular, kBold});
};

TEST_F(FontAtlasCacheTest, AnAtlasReadBackIsTheBakedOneExactly) {
    Atlas baked = withFonts();
    ASSERT_TRUE(baked->Build());
    ASSERT_TRUE(cache.store(key, *baked));
    Atlas restored = withFonts();
    ASSERT_TRUE(cache.restore(key, *restored));
    expectSameAtlas(*baked, *restored);
}

TEST_F(FontAtlasCacheTest, AFileThatDoesNotFitIsNotUsed) {
    Atlas baked = withFonts();
    ASSERT_TRUE(baked->Build());
    ASSERT_TRUE(cache.store(key, *baked));
    const auto file = cache.fileFor(key);
    const auto size = std::filesystem::file_size(file);

    // Another key (a font file changed, other sizes) finds nothing.
    EXPECT_FALSE(cache.restore(FontAtlasCache::key("sizes 18 30", {kRegular, kBold}), *withFonts()));
    // Other fonts than the file was made for.
    Atlas fewer(IM_NEW(ImFontAtlas)());
    fewer->AddFontFromFileTTF(kRegular, 18.0f);
    EXPECT_FALSE(cache.restore(key, *fewer));

    // A damaged or cut-short file is ignored, and the atlas is left to be baked as before.
    const auto good = dir / "good";
    std::filesystem::copy_file(file, good);
    for (const char* damage : {"one byte changed", "cut short"}) {
        SCOPED_TRACE(damage);
        std::filesystem::copy_file(good, file, std::filesystem::copy_options::overwrite_existing);
        if (std::string(damage) == "cut short") {
            std::filesystem::resize_file(file, size / 3);
        } else {
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(std::streamoff(size / 2));
            f.put('\x5a');
        }
        Atlas a = withFonts();
        EXPECT_FALSE(cache.restore(key, *a));
        ASSERT_TRUE(a->Build());
        expectSameAtlas(*baked, *a);
    }
}

// The built-in font of a headless run goes through the cache as the font files do: the second
// load reads the first one's bake back, and it is that bake exactly.
TEST(FontAtlasCacheBuiltIn, TheBuiltInFontIsKeptAndReadBackExactly) {
    test::TempDir dir;
    UiFonts::setCacheFolder(dir / "cache");
    std::vector<Atlas> atlases;
    for (int run = 0; run < 2; ++run) {
        ImGuiContext* ctx = ImGui::CreateContext();
        {
            UiFonts fonts;
            fonts.load(false);
            fonts.wait();
            EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
            ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir / "cache"), {}), 1) << "one bake kept";
            const auto file = std::filesystem::directory_iterator(dir / "cache")->path();
            if (run == 0) std::filesystem::last_write_time(file, std::filesystem::file_time_type{});  // marked
            else EXPECT_EQ(std::filesystem::last_write_time(file), std::filesystem::file_time_type{}) << "read back, not baked again";
            // Keep the atlas past its context.
            atlases.emplace_back(ImGui::GetIO().Fonts);
            ImGui::GetIO().Fonts = IM_NEW(ImFontAtlas)();
        }
        ImGui::DestroyContext(ctx);
    }
    UiFonts::setCacheFolder({});
    expectSameAtlas(*atlases[0], *atlases[1]);
}

}  // namespace

// The game's atlas is as tall as its glyphs reach: every row of its texture is cleared, copied
// and uploaded at a start, so empty ones cost for nothing.
TEST(GameFontAtlas, EndsWhereItsGlyphsEnd) {
    if (!std::filesystem::exists(kRegular) || !std::filesystem::exists(kBold)) DUNE_SKIP_OR_FAIL() << "no DejaVu fonts";
    Atlas atlas(IM_NEW(ImFontAtlas)());
    ASSERT_FALSE(UiFonts::bakeInto(*atlas, kRegular, kBold, {}).empty());
    ASSERT_TRUE(atlas->IsBuilt());
    int lastUsedRow = 0;
    for (int y = 0; y < atlas->TexHeight; ++y)
        for (int x = 0; x < atlas->TexWidth; ++x)
            if (atlas->TexPixelsAlpha8[size_t(y) * atlas->TexWidth + x]) lastUsedRow = y;
    EXPECT_LE(atlas->TexHeight - lastUsedRow, 2 + atlas->TexGlyphPadding) << atlas->TexWidth << " x " << atlas->TexHeight;
}
