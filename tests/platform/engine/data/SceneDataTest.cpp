#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/data/SceneLoader.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

struct Crate : Component {
    int count = 0;
    float weight = 1;
    ObjectRef target;
    TemplateRef prefab;
    std::vector<ObjectRef> stack;
    template <class B>
    static void describe(B& b) {
        b.field("count", &Crate::count).field("weight", &Crate::weight).field("target", &Crate::target).field("prefab", &Crate::prefab).field("stack", &Crate::stack);
    }
};

class SceneData : public ::testing::Test {
protected:
    void SetUp() override {
        registerComponent<Crate>("TestCrate");
        engine.setSceneSource(files);
    }
    test::TempDir dir;
    std::shared_ptr<SceneFiles> files = std::make_shared<SceneFiles>(dir.path());
    Engine engine;
};

struct BrokenCase {
    const char* what;
    const char* scene;                  // scenes/Broken.json
    const char* include;                // levels/part.json, or null
    std::vector<std::string> mentions;  // every one must appear in the error
};

TEST_F(SceneData, EveryErrorNamesFileObjectComponentAndField) {
    const std::vector<BrokenCase> cases = {
        {"bad JSON", R"({"objects": [ {"name": "Yard", )", nullptr, {"scenes/Broken.json", "bad JSON"}},
        {"unknown component", R"({"objects": [{"name": "Yard", "components": [{"type": "NoSuchThing"}]}]})", nullptr,
         {"scenes/Broken.json", "\"Yard\"", "NoSuchThing", "unknown component"}},
        {"unknown field", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "colour": 3}]}]})", nullptr,
         {"scenes/Broken.json", "\"Yard\"", "\"TestCrate\"", "\"colour\"", "unknown field"}},
        {"wrong type", R"({"objects": [{"name": "Yard", "children": [{"name": "Box", "components": [{"type": "TestCrate", "count": "three"}]}]}]})",
         nullptr, {"scenes/Broken.json", "\"Yard/Box\"", "\"TestCrate\"", "\"count\"", "an integer", "\"three\""}},
        {"dangling reference", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "target": "Ghost"}]}]})", nullptr,
         {"scenes/Broken.json", "\"Yard\"", "\"TestCrate\"", "\"target\"", "Ghost"}},
        {"dangling reference in a list", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "stack": ["Yard", "Ghost"]}]}]})",
         nullptr, {"scenes/Broken.json", "\"Yard\"", "\"TestCrate\"", "\"stack\"", "Ghost"}},
        {"missing template", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "prefab": "Nope"}]}]})", nullptr,
         {"scenes/Broken.json", "\"Yard\"", "\"prefab\"", "Nope"}},
        {"ambiguous name", R"({"objects": [{"name": "A", "children": [{"name": "Box"}]}, {"name": "B", "children": [{"name": "Box"}]},
                               {"name": "Yard", "components": [{"type": "TestCrate", "target": "Box"}]}]})",
         nullptr, {"scenes/Broken.json", "\"Yard\"", "\"target\"", "shared by 2"}},
        {"error inside an included file", R"({"include": ["levels/part.json"], "objects": []})",
         R"({"objects": [{"name": "Ramp", "components": [{"type": "TestCrate", "weight": [1]}]}]})",
         {"levels/part.json", "\"Ramp\"", "\"TestCrate\"", "\"weight\"", "a number"}},
        {"dangling reference inside an included file", R"({"include": ["levels/part.json"], "objects": [{"name": "Yard"}]})",
         R"({"objects": [{"name": "Ramp", "components": [{"type": "TestCrate", "target": "Ghost"}]}]})",
         {"levels/part.json", "\"Ramp\"", "\"TestCrate\"", "\"target\"", "Ghost"}},
        {"object without a name", R"({"objects": [{"components": []}]})", nullptr, {"scenes/Broken.json", "without a \"name\""}},
        {"bad object key", R"({"objects": [{"name": "Yard", "colour": "red"}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "\"colour\""}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("scenes/Broken.json", c.scene);
        if (c.include) dir.write("levels/part.json", c.include);
        std::string error;
        EXPECT_FALSE(engine.validateScene("Broken", error));
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing " << m << " in: " << error;
    }
}

TEST_F(SceneData, FailedLoadLogsOneLineAndKeepsTheCurrentScene) {
    dir.write("scenes/Good.json", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "count": 3}]}]})");
    dir.write("scenes/Broken.json", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "count": 1.5}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Good"));
    LogCapture log;
    engine.loadScene("Broken");
    engine.frame(1.0f / 60);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("\"count\""));
    EXPECT_EQ(engine.scene().name(), "Good");
    auto* crate = engine.findComponent<Crate>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->count, 3);
}

TEST_F(SceneData, TemplateReferencesResolveInsideTheTemplateAndFollowTheCopy) {
    dir.write("templates/barrel.json", R"({"templates": [{"name": "Barrel", "children": [{"name": "Lid"}],
        "components": [{"type": "TestCrate", "target": "Lid", "stack": ["Lid", "./Lid", "Barrel/Lid"]}]}], "objects": []})");
    dir.write("scenes/Yard.json", R"({"include": ["templates/barrel.json"], "objects": [
        {"name": "Lid", "comment": "same name as the template's part"},
        {"name": "Spawner", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
         "components": [{"type": "TestCrate", "prefab": "Barrel", "target": "Lid"}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    auto* spawner = engine.findComponent<Crate>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->target->path(), "Lid");
    EXPECT_EQ(spawner->gameObject().position(), Vec3(1, 2, 3));
    EXPECT_EQ(spawner->gameObject().localScale(), Vec3(2));
    SceneObject* tmpl = spawner->prefab.get();
    ASSERT_NE(tmpl, nullptr);
    auto* inTemplate = tmpl->getComponent<Crate>();
    EXPECT_EQ(inTemplate->target.get(), tmpl->findChild("Lid")) << "the template's own Lid, not the scene's";
    for (auto& r : inTemplate->stack) EXPECT_EQ(r.get(), tmpl->findChild("Lid"));

    SceneObject* copy = engine.spawn(*tmpl, {}, Quat(1, 0, 0, 0));
    auto* inCopy = copy->getComponent<Crate>();
    EXPECT_EQ(inCopy->target.get(), copy->findChild("Lid"));
    for (auto& r : inCopy->stack) EXPECT_EQ(r.get(), copy->findChild("Lid"));
}

TEST_F(SceneData, SceneNamesThatLeaveTheScenesFolderAreUnknown) {
    dir.write("secret.json", R"({"objects": []})");
    for (const char* name : {"../secret", "", "sub/Scene", "/etc/passwd"}) EXPECT_FALSE(files->has(name)) << name;
}

// Every scene the game ships loads without an error.
TEST(ShippedSceneData, EverySceneLoads) {
    auto files = std::make_shared<SceneFiles>(DUNEBOLT_TEST_ASSETS);
    auto names = files->sceneNames();
    if (names.empty()) GTEST_SKIP() << "no scenes in " << DUNEBOLT_TEST_ASSETS;
    Engine engine;
    engine.setSceneSource(files);
    for (const std::string& name : names) {
        std::string error;
        EXPECT_TRUE(engine.validateScene(name, error)) << name << ": " << error;
    }
}

}  // namespace
