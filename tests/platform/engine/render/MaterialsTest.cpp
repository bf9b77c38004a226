// The mesh shader tells the materials apart by the MATERIAL_<NAME> constants the material list
// defines. A name the list does not define would read as 0 in the shader's #if (plain), so
// every one the shader sources test must be defined, with the index scene data's name gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>

#include "platform/engine/render/Materials.h"
#include "platform/engine/render/Shaders.h"

using namespace dune;

namespace {

TEST(Materials, EveryMaterialTheMeshShaderTestsIsDefinedWithItsSceneIndex) {
    std::map<std::string, int> defined;
    const std::string defines = materialShaderDefines();
    const std::regex define(R"(#define (MATERIAL_[A-Z]+) (\d+)\n)");
    for (auto it = std::sregex_iterator(defines.begin(), defines.end(), define); it != std::sregex_iterator(); ++it)
        defined[(*it)[1]] = std::stoi((*it)[2]);
    ASSERT_EQ(defined.size(), materialNames().size());
    for (const std::string& name : materialNames()) {
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        EXPECT_EQ(defined["MATERIAL_" + upper], materialIndex(name)) << name;
    }

    const std::regex used(R"(MATERIAL_[A-Z]+)");
    int tested = 0;
    for (const std::string source : {shaders::kMeshMaterial, shaders::kMeshFragment, shaders::kMeshVertex}) {
        for (auto it = std::sregex_iterator(source.begin(), source.end(), used); it != std::sregex_iterator(); ++it, ++tested)
            EXPECT_TRUE(defined.count(it->str())) << it->str() << " is tested by the mesh shader but names no material";
    }
    EXPECT_GT(tested, 0);
    EXPECT_EQ(materials::index(Material::Ground), materialIndex("ground"));
}

}  // namespace
