// Includes built when their object is first active: a course holds every level's root and builds
// a level's objects the first time its root is shown. Until then the root stands alone; once
// built, the level is what a scene built whole would hold, in the same place among its objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/EngineComponents.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

// Counts what happens to it in statics, which are shared by its instances and outlive a test, so
// SetUp sets them back to zero. made goes up in the constructor and so shows an object built even
// if it never wakes. wokeWired goes up when the target already resolves inside awake(), which
// tells whether references were wired before waking. Both references are read from the scene file
// under the names given in describe().
struct LazyPart : Component {
    static inline int woke = 0, wokeWired = 0, started = 0, made = 0;
    LazyPart() { ++made; }
    ObjectRef target;
    TemplateRef prefab;
    void awake() override {
        ++woke;
        if (target.get()) ++wokeWired;
    }
    void start() override { ++started; }
    template <class B>
    static void describe(B& b) {
        b.field("target", &LazyPart::target).field("prefab", &LazyPart::prefab);
    }
};

// A course of two levels between a panel and a car, the levels built whole or when first active.
std::string courseScene(const char* buildWhenActive, const char* firstActive = "false") {
    // Both arguments are pasted in as bare JSON, so they must be the text true or false.
    // firstActive sets _A alone; _B starts hidden in each scene made here. Hud stands before the
    // levels and Car after them, so a level added at the end of the list, not at its root's place,
    // shows up in paths().
    return std::string(R"({"templates": [{"name": "Spark"}],
  "objects": [
    {"name": "Hud", "children": [{"name": "Panel"}]},
    {"include": "levels/a.json", "name": "_A", "active": )") +
           firstActive + R"(, "buildWhenActive": )" + buildWhenActive + R"(},
    {"include": "levels/b.json", "name": "_B", "active": false, "buildWhenActive": )" +
           buildWhenActive + R"(},
    {"name": "Car", "tag": "Player"}]})";
}

// Four LazyParts, on _A, RoadA, Ramp and FinishA, which is where the 4 in the tests comes from.
// Their targets cover a bare name outside the level, another level's root, a parent and a full
// path; the prefabs cover a template of the scene and one of the level itself. The file says its
// root is inactive, yet in Shown.json the include entry says true and the level wakes: the entry's
// key wins.
constexpr const char* kLevelA = R"({"templates": [{"name": "A_Debris"}],
  "objects": [{"name": "_A", "active": false, "position": [0, 0, 5],
    "components": [{"type": "LazyPart", "target": "Panel", "prefab": "Spark"}],
    "children": [{"name": "RoadA", "components": [{"type": "LazyPart", "target": "_B", "prefab": "A_Debris"}],
                  "children": [{"name": "Ramp", "components": [{"type": "LazyPart", "target": "RoadA"}]}]},
                 {"name": "FinishA", "components": [{"type": "LazyPart", "target": "_A/RoadA/Ramp"}]}]}]})";
// One LazyPart, on RoadB. Its Ramp has the same name as the one in level A, so a look-up by name
// depends on the order of the objects.
constexpr const char* kLevelB = R"({"objects": [{"name": "_B", "active": false,
    "children": [{"name": "RoadB", "components": [{"type": "LazyPart", "target": "Car"}]}, {"name": "Ramp"}]}]})";

// Writes three scenes over the same two level files: Course defers both levels, Whole builds them
// with the scene, and Shown defers them but has _A active from the start. A test loads one by
// name, then shows a root or asks for a check, and reads the LazyPart counters and the hierarchy.
class DeferredIncludes : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        registerComponent<LazyPart>("LazyPart");
        Log::setEchoToStderr(false);
        dir.write("scenes/Course.json", courseScene("true"));
        dir.write("scenes/Whole.json", courseScene("false"));
        dir.write("scenes/Shown.json", courseScene("true", "true"));
        dir.write("levels/a.json", kLevelA);
        dir.write("levels/b.json", kLevelB);
        engine.setSceneSource(files);
        LazyPart::woke = LazyPart::wokeWired = LazyPart::started = LazyPart::made = 0;
    }
    SceneObject* root(const std::string& name) { return engine.scene().findByPath(name); }
    // The hierarchy's objects in the scene's order, by path.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        // Templates are held among the scene's objects too and are passed over, as they have no
        // place in the hierarchy.
        for (auto& o : engine.scene().objects())
            if (!o->isTemplate()) out.push_back(o->path());
        return out;
    }
    test::TempDir dir;
    // Takes its folder from dir as it is initialized, so dir must be declared first. Members are
    // destroyed in reverse order, so the folder also outlasts the engine and the files.
    std::shared_ptr<SceneFiles> files = std::make_shared<SceneFiles>(dir.path());
    Engine engine;
};

TEST_F(DeferredIncludes, ALevelIsBuiltWhenItsRootIsFirstActiveAndNotBefore) {
    ASSERT_TRUE(engine.loadSceneNow("Course"));
    SceneObject* a = root("_A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->children().empty());
    EXPECT_TRUE(a->components().empty());
    EXPECT_EQ(LazyPart::made, 0);
    EXPECT_FALSE(engine.scene().findTemplate("A_Debris")) << "the level's templates come with it";
    EXPECT_FALSE(files->filesRead().count("levels/a.json")) << "nor is its file read";

    a->setActive(true);
    // No frame is run between the activation and this check: the level must be built inside
    // setActive().
    ASSERT_EQ(a->children().size(), 2u);
    EXPECT_EQ(a->localPosition(), Vec3(0, 0, 5)) << "the file's own keys apply to the root";
    EXPECT_EQ(LazyPart::woke, 4) << "the level wakes with its activation";
    EXPECT_EQ(LazyPart::wokeWired, 4) << "once its references are wired";
    engine.frame(1.0f / 60);
    EXPECT_EQ(LazyPart::started, 4);
    // References reach the scene, the other roots, the level's own objects and its templates.
    auto* rootPart = a->getComponent<LazyPart>();
    ASSERT_TRUE(rootPart);
    EXPECT_EQ(rootPart->target.get(), engine.scene().findByPath("Hud/Panel"));
    EXPECT_EQ(rootPart->prefab.get(), engine.scene().findTemplate("Spark"));
    auto* roadPart = engine.scene().findByPath("_A/RoadA")->getComponent<LazyPart>();
    // _B has not been built yet, but its root exists from the load on, so a reference to the root
    // resolves without building that level.
    EXPECT_EQ(roadPart->target.get(), root("_B"));
    EXPECT_EQ(roadPart->prefab.get(), engine.scene().findTemplate("A_Debris"));
    EXPECT_EQ(engine.scene().findByPath("_A/RoadA/Ramp")->getComponent<LazyPart>()->target.get(), engine.scene().findByPath("_A/RoadA"));
    EXPECT_EQ(engine.scene().findByPath("_A/FinishA")->getComponent<LazyPart>()->target.get(), engine.scene().findByPath("_A/RoadA/Ramp"));
    EXPECT_TRUE(root("_B")->children().empty()) << "the other level still waits";
    EXPECT_TRUE(engine.scene().isDeferred(*root("_B")));

    // Shown again, it is not built again.
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(a->children().size(), 2u);
    // A second build would have brought this to 8.
    EXPECT_EQ(LazyPart::made, 4);
}

TEST_F(DeferredIncludes, BuiltInAnyOrderTheLevelsStandWhereAWholeBuildPutsThem) {
    ASSERT_TRUE(engine.loadSceneNow("Whole"));
    const std::vector<std::string> whole = paths();
    const SceneObject* firstRamp = engine.scene().findByName("Ramp");
    ASSERT_TRUE(firstRamp);
    // Kept as text, like the paths above, because the next load replaces the scene that firstRamp
    // points into.
    const std::string firstRampPath = firstRamp->path();

    ASSERT_TRUE(engine.loadSceneNow("Course"));
    root("_B")->setActive(true);  // the later level first
    // Builds what still waits, here _A, without showing it.
    EXPECT_TRUE(engine.buildAllContents());
    EXPECT_FALSE(engine.scene().hasDeferred());
    EXPECT_EQ(paths(), whole);
    // _B's Ramp was made first this time, but the look-up must still follow the order of the
    // scene, not the order of building.
    EXPECT_EQ(engine.scene().findByName("Ramp")->path(), firstRampPath);
    EXPECT_FALSE(root("_A")->activeInHierarchy());
    // The 1 is RoadB, woken when _B was shown. The load of Whole adds nothing, since both of its
    // roots are hidden, and neither do the four parts of _A.
    EXPECT_EQ(LazyPart::woke, 1) << "what is built for a look-up stays asleep while its root is hidden";
}

TEST_F(DeferredIncludes, ARootActiveWhenTheSceneStartsIsBuiltBeforeItWakes) {
    ASSERT_TRUE(engine.loadSceneNow("Shown"));
    EXPECT_EQ(root("_A")->children().size(), 2u);
    EXPECT_EQ(LazyPart::woke, 4);
    // No frame is run in this test, so the load by itself must build, wake and start the level.
    EXPECT_EQ(LazyPart::started, 4);
    EXPECT_TRUE(engine.scene().isDeferred(*root("_B")));
}

TEST_F(DeferredIncludes, ALevelThatCannotBeBuiltLeavesItsRootEmptyAndTheSceneRunning) {
    // Sign is sound and stands before the faulty Road, so a build that kept what it had made up to
    // the fault would leave Sign under the root.
    dir.write("levels/a.json", R"({"objects": [{"name": "_A", "children": [{"name": "Sign", "components": [{"type": "LazyPart", "target": "Panel"}]},
        {"name": "Road", "components": [{"type": "NoSuchPart"}]}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Course")) << "the load does not read the level";
    LogCapture log;
    root("_A")->setActive(true);
    EXPECT_TRUE(log.contains("levels/a.json")) << "the error names the file";
    EXPECT_TRUE(log.contains("NoSuchPart"));
    EXPECT_TRUE(log.contains("_A"));
    EXPECT_TRUE(root("_A")->children().empty());
    EXPECT_EQ(LazyPart::woke, 0);
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.scene().name(), "Course");
    root("_B")->setActive(true);
    EXPECT_EQ(root("_B")->children().size(), 2u) << "the other level builds as before";
}

// Each is refused when the scene is checked (check-data builds every level as its first
// activation would), naming the file and what is wrong.
TEST_F(DeferredIncludes, BadDataIsRefusedWhenTheSceneIsChecked) {
    // The error must contain each string in mentions. levels/b.json stays as SetUp wrote it. In
    // the case of a reference into another level, Car is in the scene because RoadB points at it,
    // which leaves the name RoadB as the one that cannot be resolved, although _B is listed before
    // _A.
    const struct {
        const char* what;
        const char* scene;
        const char* levelA;
        std::vector<std::string> mentions;
    } cases[] = {
        {"a template built later",
         R"({"templates": [{"include": "levels/a.json", "name": "T", "active": false, "buildWhenActive": true}]})",
         kLevelA,
         {"scenes/Broken.json", "levels/a.json", "template"}},
        {"no name", R"({"objects": [{"include": "levels/a.json", "active": false, "buildWhenActive": true}]})", kLevelA, {"scenes/Broken.json", "\"name\""}},
        {"no active flag", R"({"objects": [{"include": "levels/a.json", "name": "_A", "buildWhenActive": true}]})", kLevelA, {"scenes/Broken.json", "\"active\""}},
        {"children on the entry",
         R"({"objects": [{"include": "levels/a.json", "name": "_A", "active": false, "buildWhenActive": true, "children": []}]})",
         kLevelA,
         {"scenes/Broken.json", "\"children\""}},
        {"a flag that is not true or false", R"({"objects": [{"include": "levels/a.json", "name": "_A", "active": false, "buildWhenActive": 1}]})", kLevelA, {"scenes/Broken.json", "buildWhenActive", "true or false"}},
        {"a file that is not there", R"({"objects": [{"include": "levels/none.json", "name": "_A", "active": false, "buildWhenActive": true}]})", kLevelA, {"levels/none.json"}},
        {"a file of two objects", R"({"objects": [{"include": "levels/a.json", "name": "_A", "active": false, "buildWhenActive": true}]})", R"({"objects": [{"name": "_A"}, {"name": "_A2"}]})", {"levels/a.json", "holds 2"}},
        {"a reference into another level's objects, which that level's first activation alone builds",
         R"({"objects": [{"name": "Panel"}, {"name": "Car"},
           {"include": "levels/b.json", "name": "_B", "active": false, "buildWhenActive": true},
           {"include": "levels/a.json", "name": "_A", "active": false, "buildWhenActive": true}]})",
         R"({"objects": [{"name": "_A", "components": [{"type": "LazyPart", "target": "RoadB"}]}]})",
         {"levels/a.json", "RoadB"}},
        {"bad JSON in the level", R"({"objects": [{"include": "levels/a.json", "name": "_A", "active": false, "buildWhenActive": true}]})", R"({"objects": [{"name": "_A",]})", {"levels/a.json", "bad JSON"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("scenes/Broken.json", c.scene);
        dir.write("levels/a.json", c.levelA);
        std::string error;
        EXPECT_FALSE(engine.validateScene("Broken", error));
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing " << m << " in: " << error;
    }
}

// The bound on a scene's objects holds for what is built later too, counted before any of it is.
TEST_F(DeferredIncludes, ALevelThatWouldTakeTheSceneOverItsBoundIsRefusedBeforeAnythingOfItIsBuilt) {
    auto name = [](int k) { return "levels/b" + std::to_string(k) + ".json"; };
    // Files b1 to b7 each include the next one ten times and b8 holds a single Crate, so b7 stands
    // for 10 objects, b6 for 100 and b1 for 10,000,000. Eight short files thus go ten times over
    // the bound.
    for (int k = 1; k < 8; ++k) {
        std::string list;
        for (int i = 0; i < 10; ++i) list += std::string(i ? ", " : "") + R"({"include": ")" + name(k + 1) + R"("})";
        dir.write(name(k), R"({"objects": [)" + list + "]}");
    }
    dir.write(name(8), R"({"objects": [{"name": "Crate", "components": [{"type": "LazyPart"}]}]})");
    dir.write("levels/a.json", R"({"objects": [{"name": "_A", "children": [{"include": "levels/b1.json"}]}]})");
    std::string error;
    EXPECT_FALSE(engine.validateScene("Course", error));
    EXPECT_NE(error.find("more than 1000000 objects"), std::string::npos) << error;
    // The load succeeds because the level's file is not read until its root is shown; the refusal
    // comes at the activation below.
    ASSERT_TRUE(engine.loadSceneNow("Course"));
    LogCapture log;
    root("_A")->setActive(true);
    EXPECT_TRUE(log.contains("more than 1000000 objects"));
    // Each Crate carries a LazyPart, so building even one would show here. The count runs from
    // SetUp and so covers the check as well as the activation.
    EXPECT_EQ(LazyPart::made, 0);
    EXPECT_TRUE(root("_A")->children().empty());
}

}  // namespace
