// The fonts the page ships, cut down to the interface's characters (cmake/FontSubset.cmake):
// they bake the very atlas the whole fonts bake, and they hold every character the game's
// texts (its scene files and the strings in its sources) and its atlas can show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>
#include <stb/stb_truetype.h>

#include "platform/engine/ui/UiFonts.h"

using namespace dune;

namespace {

namespace fs = std::filesystem;

const fs::path kWhole = "/usr/share/fonts/truetype/dejavu";
const fs::path kSubset = DUNEBOLT_FONT_SUBSET_DIR;
const char* kFonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
    explicit Font(const fs::path& file) : bytes(fileText(file)) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (bytes.empty() || !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) ADD_FAILURE() << file << " is no font";
    }
    bool has(int codepoint) const { return !bytes.empty() && stbtt_FindGlyphIndex(&info, codepoint) != 0; }
};

// The code points of UTF-8 text.
std::vector<int> codepoints(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1
                                     : c < 0xF0   ? 2
                                                  : 3;
        int cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Every text the game can show, with where it comes from: the string values of the scene and
// level files, and the string literals of the sources (log lines too: more than is shown).
std::vector<std::pair<std::string, std::string>> gameTexts() {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& e : fs::recursive_directory_iterator(DUNEBOLT_TEST_ASSETS)) {
        if (e.path().extension() != ".json") continue;
        std::vector<const nlohmann::json*> open{};
        const nlohmann::json doc = nlohmann::json::parse(fileText(e.path()));
        open.push_back(&doc);
        while (!open.empty()) {
            const nlohmann::json* j = open.back();
            open.pop_back();
            if (j->is_string()) texts.push_back({j->get<std::string>(), e.path().string()});
            if (j->is_structured())
                for (const auto& v : *j) open.push_back(&v);
        }
    }
    for (const auto& e : fs::recursive_directory_iterator(DUNEBOLT_SOURCE_DIR)) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        const std::string text = fileText(e.path());
        // Each "..." on one line, escapes kept as written (their characters are all plain).
        for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
            size_t close = open + 1;
            while (close < text.size() && text[close] != '"' && text[close] != '\n') close += text[close] == '\\' ? 2 : 1;
            if (close >= text.size() || text[close] != '"') continue;
            texts.push_back({text.substr(open + 1, close - open - 1), e.path().string()});
            open = close;
        }
    }
    return texts;
}

TEST(FontSubset, BakesTheAtlasTheWholeFontsBake) {
    auto bake = [](const fs::path& dir) {
        ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
        UiFonts::bakeInto(*atlas, (dir / kFonts[0]).string(), (dir / kFonts[1]).string(), {});
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
        std::vector<unsigned char> texels(pixels, pixels + static_cast<size_t>(w) * h);
        std::vector<float> advances;
        for (ImFont* f : atlas->Fonts)
            for (const ImFontGlyph& g : f->Glyphs) advances.push_back(g.AdvanceX);
        IM_DELETE(atlas);
        return std::make_tuple(w, h, texels, advances);
    };
    const auto [w, h, whole, wholeAdvances] = bake(kWhole);
    const auto [sw, sh, subset, subsetAdvances] = bake(kSubset);
    ASSERT_GT(w * h, 0);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
    EXPECT_TRUE(subset == whole) << "the atlas baked from the cut-down fonts differs from the whole fonts' one";
    EXPECT_EQ(subsetAdvances, wholeAdvances);
}

TEST(FontSubset, HoldsEveryCharacterTheGameShows) {
    ImFontAtlas atlas;
    for (const char* name : kFonts) {
        const Font whole(kWhole / name), subset(kSubset / name);
        // The atlas's characters (Dear ImGui's default ranges) that the whole font draws.
        for (const ImWchar* r = atlas.GetGlyphRangesDefault(); r[0]; r += 2)
            for (int cp = r[0]; cp <= r[1]; ++cp) {
                if (whole.has(cp)) {
                    EXPECT_TRUE(subset.has(cp)) << name << " lost U+" << std::hex << cp;
                }
            }
        for (const auto& [text, where] : gameTexts())
            for (int cp : codepoints(text)) {
                if (cp >= 0x20) {
                    EXPECT_TRUE(subset.has(cp)) << name << " has no glyph for U+" << std::hex << cp << " of \"" << text << "\" in " << where;
                }
            }
    }
}

}  // namespace
