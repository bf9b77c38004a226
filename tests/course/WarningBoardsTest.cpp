// Every course warns of its bends and jumps with boards beside the road, and the boards are only
// for the eye: nothing in them can touch the car, so the road drives as it did without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

const Json* child(const Json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const Json& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Component types anywhere under `o` that are not a mesh to draw.
void collectNonVisual(const Json& o, std::vector<std::string>& out) {
    for (const Json& c : o.value("components", Json::array()))
        if (c.value("type", "") != "MeshRenderer") out.push_back(o.value("name", "?") + ": " + c.value("type", "?"));
    for (const Json& c : o.value("children", Json::array())) collectNonVisual(c, out);
}

TEST(WarningBoards, EveryLevelHasThemAndTheyOnlyDraw) {
    for (int n = 1; n <= 20; ++n) {
        char file[64];
        std::snprintf(file, sizeof file, "%s/levels/level%02d.json", DUNEBOLT_TEST_ASSETS, n);
        SCOPED_TRACE(file);
        std::ifstream in(file);
        ASSERT_TRUE(in) << "cannot read";
        const Json doc = Json::parse(in);
        const Json* decor = child(doc["objects"][0], "Decor");
        ASSERT_TRUE(decor);
        const Json* boards = child(*decor, "Chevrons");
        ASSERT_TRUE(boards);
        EXPECT_GE((*boards)["children"].size(), 2u) << "every level has a bend or a jump";
        std::vector<std::string> nonVisual;
        collectNonVisual(*boards, nonVisual);
        for (const std::string& what : nonVisual) ADD_FAILURE() << "a board holds " << what;
    }
}

}  // namespace
