// The meshes, sprites and sounds the game registers with the engine are built, drawn and
// synthesized as the engine's own are.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "platform/engine/audio/ClipLibrary.h"
#include "platform/engine/render/MeshBuilder.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/Sprites.h"

using namespace dune;

namespace {

bool contains(const std::vector<std::string>& names, const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); }

TEST(ResourceRegistry, ARegisteredMeshKindBuildsFromTheRenderersParameters) {
    // Checked before registering, so that the same question answered with yes below proves that
    // registration made the difference.
    EXPECT_FALSE(isMeshKind("test_slab"));
    registerMeshKind("test_slab", [](MeshBuilder& b, const MeshRenderer& r) { meshBox(b, r.size); });
    MeshRenderer r;
    r.mesh = "test_slab";
    r.size = {4, 1, 2};
    EXPECT_TRUE(isMeshKind("test_slab"));
    EXPECT_TRUE(contains(meshKinds(), "test_slab"));
    MeshData m = buildProceduralMesh(r);
    // A box has six faces of two triangles each.
    ASSERT_EQ(m.triangleCount(), 12u);
    // The box is centred on the origin, so a width of 4 reaches x = 2.
    float maxX = 0;
    for (const MeshVertex& v : m.vertices) maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 2.0f) << "built at the renderer's size";
}

TEST(ResourceRegistry, ARegisteredSpriteDrawsIntoItsSquareBox) {
    SpriteBox drawn{};
    // The painter draws nothing and just keeps the box it is handed, which is what the test wants
    // to see.
    registerSprite("test_badge", [&](ImDrawList&, const SpriteBox& b, unsigned) { drawn = b; });
    EXPECT_TRUE(isSprite("test_badge"));
    EXPECT_TRUE(contains(spriteNames(), "test_badge"));
    ImDrawList list(nullptr);
    // The corners (100, 50) and (300, 150) have their centre at (200, 100). The area is 200 wide
    // and 100 high, so the square takes 100.
    drawSprite(list, "test_badge", {100, 50}, {300, 150}, 0xffffffffu);
    EXPECT_EQ(drawn.c, Vec2(200, 100));
    EXPECT_FLOAT_EQ(drawn.s, 100.0f) << "the shorter side: the sprite keeps its proportions";
}

TEST(ResourceRegistry, ARegisteredClipIsSynthesizedWithTheEnginesOwn) {
    // Has to come before synthesizeAll(), which builds the registered clips. The length is known
    // from the registration alone, before any sample exists.
    ClipLibrary::registerClip("test_blip", 0.2f, [](std::vector<float>& s) {
        pluck(s, 0, midiHz(81), 0.2f, 1, 10);
        normalize(s, 0.5f);
    });
    EXPECT_FLOAT_EQ(ClipLibrary::lengthOf("test_blip"), 0.2f);
    ClipLibrary lib = ClipLibrary::synthesizeAll();
    const Clip* blip = lib.find("test_blip");
    ASSERT_NE(blip, nullptr);
    EXPECT_NEAR(blip->seconds(), 0.2f, 1e-3f);
    // normalize() runs last in the recipe, so its 0.5 must be the highest sample; any gain applied
    // afterwards would show here.
    EXPECT_FLOAT_EQ(*std::max_element(blip->samples.begin(), blip->samples.end()), 0.5f);
    EXPECT_NE(lib.find("click"), nullptr) << "the engine's clips stay";
}

}  // namespace
