// The mesh shader tells the materials apart by the MATERIAL_<NAME> constants the material list
// defines. A name the list does not define would read as 0 in the shader's #if (plain), so
// every one the shader sources test must be defined, with the index scene data's name gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/render/Materials.h"
#include "platform/engine/render/Shaders.h"

using namespace dune;

namespace {

// The MATERIAL_ words of a shader text (MATERIAL_GROUND, ...), in order.
std::vector<std::string> materialWords(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = text.find("MATERIAL_"); at != std::string::npos; at = text.find("MATERIAL_", at + 1)) {
        size_t end = at + 9;
        while (end < text.size() && std::isupper(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at + 9) out.push_back(text.substr(at, end - at));  // not "MATERIAL_<NAME>" in a comment
    }
    return out;
}

TEST(Materials, EveryMaterialTheMeshShaderTestsIsDefinedWithItsSceneIndex) {
    std::map<std::string, int> defined;
    std::istringstream lines(materialShaderDefines());
    for (std::string directive, name, value; lines >> directive >> name >> value;) {
        ASSERT_EQ(directive, "#define");
        defined[name] = std::stoi(value);
    }
    ASSERT_EQ(defined.size(), materialNames().size());
    for (const std::string& name : materialNames()) {
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        ASSERT_TRUE(defined.count("MATERIAL_" + upper)) << name;
        EXPECT_EQ(defined["MATERIAL_" + upper], materialIndex(name)) << name;
    }

    int tested = 0;
    for (const char* source : {shaders::kMeshMaterial, shaders::kMeshFragment, shaders::kMeshVertex})
        for (const std::string& word : materialWords(source)) {
            ++tested;
            EXPECT_TRUE(defined.count(word)) << word << " is tested by the mesh shader but names no material";
        }
    EXPECT_GT(tested, 0);
    EXPECT_EQ(materials::index(Material::Ground), materialIndex("ground"));
}

}  // namespace
