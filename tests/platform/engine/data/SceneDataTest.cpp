/*
 * Drives the engine with scene files written to a temporary folder and checks both what is built
 * and what is reported. The fixture registers a test component and points the engine at that
 * folder, so a test writes its JSON first and then validates or loads it by name. Errors are
 * checked as text. Loaded scenes are checked through the component found in them, or through a
 * text dump compared between two ways of reading the same files. The last test reads the assets
 * folder in place of the temporary one.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/data/SceneLoader.h"
#include "support/TempDir.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

// Has a field for each kind of value the tests need: `count` must refuse 1.5 and "three", `weight`
// must refuse a list, `target` and `stack` name scene objects, and `prefab` names a template.
struct Crate : Component {
    int count = 0;
    float weight = 1;
    ObjectRef target;
    TemplateRef prefab;
    std::vector<ObjectRef> stack;
    template <class B>
    static void describe(B& b) {
        // These strings are the keys the JSON texts use and the names the errors must quote, so
        // renaming one means changing the cases too.
        b.field("count", &Crate::count).field("weight", &Crate::weight).field("target", &Crate::target).field("prefab", &Crate::prefab).field("stack", &Crate::stack);
    }
};

class SceneData : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test of the fixture, so in a full run the same type is registered
        // under the same name several times in one process.
        registerComponent<Crate>("TestCrate");
        // Tests go on using `files` after this, to set the streaming threshold and to ask which
        // files were read, so the engine and the fixture have to work on the same source.
        engine.setSceneSource(files);
    }
    test::TempDir dir;
    // Initialised from `dir`, so it must stay declared after it. The engine comes last and is
    // therefore destroyed first, while the source and the folder object still exist.
    std::shared_ptr<SceneFiles> files = std::make_shared<SceneFiles>(dir.path());
    Engine engine;
};

// One faulty scene with fragments its error must contain. Matching fragments leaves the wording
// free to change, while names written with escaped quotes must appear quoted in the message.
struct BrokenCase {
    const char* what;
    const char* scene;                  // scenes/Broken.json
    const char* include;                // levels/part.json, or null
    std::vector<std::string> mentions;  // every one must appear in the error
};

// Each case breaks one thing. A nested object must be named by its path, as in "Yard/Box", and a
// fault in an included file must be reported under that file's name rather than the including
// scene's. That holds for dangling references too.
TEST_F(SceneData, EveryErrorNamesFileObjectComponentAndField) {
    const std::vector<BrokenCase> cases = {
        {"bad JSON", R"({"objects": [ {"name": "Yard", )", nullptr, {"scenes/Broken.json", "bad JSON"}},
        {"unknown component", R"({"objects": [{"name": "Yard", "components": [{"type": "NoSuchThing"}]}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "NoSuchThing", "unknown component"}},
        {"unknown field", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "colour": 3}]}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "\"TestCrate\"", "\"colour\"", "unknown field"}},
        {"wrong type", R"({"objects": [{"name": "Yard", "children": [{"name": "Box", "components": [{"type": "TestCrate", "count": "three"}]}]}]})", nullptr, {"scenes/Broken.json", "\"Yard/Box\"", "\"TestCrate\"", "\"count\"", "an integer", "\"three\""}},
        {"dangling reference", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "target": "Ghost"}]}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "\"TestCrate\"", "\"target\"", "Ghost"}},
        {"dangling reference in a list", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "stack": ["Yard", "Ghost"]}]}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "\"TestCrate\"", "\"stack\"", "Ghost"}},
        {"missing template", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "prefab": "Nope"}]}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "\"prefab\"", "Nope"}},
        {"ambiguous name", R"({"objects": [{"name": "A", "children": [{"name": "Box"}]}, {"name": "B", "children": [{"name": "Box"}]},
                               {"name": "Yard", "components": [{"type": "TestCrate", "target": "Box"}]}]})",
         nullptr,
         {"scenes/Broken.json", "\"Yard\"", "\"target\"", "shared by 2"}},
        {"error inside an included file", R"({"include": ["levels/part.json"], "objects": []})", R"({"objects": [{"name": "Ramp", "components": [{"type": "TestCrate", "weight": [1]}]}]})", {"levels/part.json", "\"Ramp\"", "\"TestCrate\"", "\"weight\"", "a number"}},
        {"dangling reference inside an included file", R"({"include": ["levels/part.json"], "objects": [{"name": "Yard"}]})", R"({"objects": [{"name": "Ramp", "components": [{"type": "TestCrate", "target": "Ghost"}]}]})", {"levels/part.json", "\"Ramp\"", "\"TestCrate\"", "\"target\"", "Ghost"}},
        {"object without a name", R"({"objects": [{"components": []}]})", nullptr, {"scenes/Broken.json", "without a \"name\""}},
        {"bad object key", R"({"objects": [{"name": "Yard", "colour": "red"}]})", nullptr, {"scenes/Broken.json", "\"Yard\"", "\"colour\""}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("scenes/Broken.json", c.scene);
        // A part written by an earlier case stays on disk, which does not matter because each case
        // that includes it supplies its own text.
        if (c.include) dir.write("levels/part.json", c.include);
        // Fresh for each case, so a fragment left over from the previous message cannot satisfy
        // this one.
        std::string error;
        EXPECT_FALSE(engine.validateScene("Broken", error));
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing " << m << " in: " << error;
    }
}

// 1.5 is a number but not an integer, which is enough to refuse the whole second scene. The first
// scene's crate must then still be there with its count of 3.
TEST_F(SceneData, FailedLoadLogsOneLineAndKeepsTheCurrentScene) {
    dir.write("scenes/Good.json", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "count": 3}]}]})");
    dir.write("scenes/Broken.json", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "count": 1.5}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Good"));
    // Capturing starts after the good load, so the count of one covers the failed load alone.
    LogCapture log;
    engine.loadScene("Broken");
    // `loadSceneNow` is checked as soon as it returns, but `loadScene` is given a frame to run
    // before its outcome is looked at.
    engine.frame(1.0f / 60);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("\"count\""));
    EXPECT_EQ(engine.scene().name(), "Good");
    auto* crate = engine.findComponent<Crate>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->count, 3);
}

// The name "Lid" exists twice, once in the scene and once under the Barrel template. Inside the
// template the spellings "Lid", "./Lid" and "Barrel/Lid" must all reach the template's own part,
// and a spawned copy must point at the copy's part instead.
TEST_F(SceneData, TemplateReferencesResolveInsideTheTemplateAndFollowTheCopy) {
    dir.write("templates/barrel.json", R"({"templates": [{"name": "Barrel", "children": [{"name": "Lid"}],
        "components": [{"type": "TestCrate", "target": "Lid", "stack": ["Lid", "./Lid", "Barrel/Lid"]}]}], "objects": []})");
    dir.write("scenes/Yard.json", R"({"include": ["templates/barrel.json"], "objects": [
        {"name": "Lid", "comment": "same name as the template's part"},
        {"name": "Spawner", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
         "components": [{"type": "TestCrate", "prefab": "Barrel", "target": "Lid"}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    // The Barrel template carries a Crate as well, so this lookup has to pass over templates and
    // return the one on Spawner. The position check below would expose a mix-up.
    auto* spawner = engine.findComponent<Crate>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->target->path(), "Lid");
    EXPECT_EQ(spawner->gameObject().position(), Vec3(1, 2, 3));
    // The scene gives "scale" as the single number 2, which must come out as a whole vector.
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
    // This file really exists one level above scenes/, so "../secret" must be refused for its form
    // and not merely because nothing is found there.
    dir.write("secret.json", R"({"objects": []})");
    for (const char* name : {"../secret", "", "sub/Scene", "/etc/passwd"}) EXPECT_FALSE(files->has(name)) << name;
}

// What a load built, in the engine's order: every object (templates included) with its place,
// flags, transform and each component's fields as the console reads them.
std::string dumpScene(const Engine& engine) {
    std::string out;
    for (const auto& o : engine.scene().objects()) {
        // An inactive Box under Yard starts its line with `object Yard/Box (inactive) at `,
        // followed by its local position. Active objects get no mark, and component lines are
        // indented below their object.
        out += (o->isTemplate() ? "template " : "object ") + o->path() + (o->activeSelf() ? "" : " (inactive)") + " at " +
               codec::vec3Json(o->localPosition()).dump() + "\n";
        for (const auto& c : o->components()) {
            out += "  " + c->type()->name + ":";
            for (const FieldInfo& f : c->type()->fields) out += " " + f.name + "=" + f.get(*c).dump();
            out += "\n";
        }
    }
    return out;
}

struct OrderCase {
    const char* what;
    const char* scene;    // scenes/Yard.json
    const char* include;  // levels/part.json, or null
};

// A scene file's objects are built while it is read, whatever order its keys come in: what is
// built, in which order, and the first error reported are those of reading each file whole.
TEST_F(SceneData, BuildingWhileReadingMatchesReadingEachFileWhole) {
    // Holds a template that refers to itself and an object that refers to that template, so
    // references within an included file are compared as well.
    const char* part = R"({"templates": [{"name": "Cone", "components": [{"type": "TestCrate", "target": "Cone"}]}],
        "objects": [{"name": "Ramp", "components": [{"type": "TestCrate", "count": 2, "prefab": "Cone"}]}]})";
    // Some of these texts load and others fail. The table does not say which, because the test
    // only asks that both ways of reading agree on the outcome, the log and the objects built.
    const std::vector<OrderCase> cases = {
        {"include, templates, objects", R"({"include": ["levels/part.json"], "templates": [{"name": "Flag"}],
            "objects": [{"name": "Yard", "components": [{"type": "TestCrate", "target": "Ramp", "prefab": "Flag", "stack": ["Ramp", "Gate"]}]},
                        {"name": "Gate", "position": [1, 2, 3]}]})",
         part},
        {"objects before the include", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "target": "Ramp"}]}],
            "include": ["levels/part.json"]})",
         part},
        {"objects before the templates", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "prefab": "Flag"}]}],
            "templates": [{"name": "Flag"}], "comment": "last"})",
         nullptr},
        {"templates between objects and include", R"({"objects": [{"name": "Yard"}], "templates": [{"name": "Flag"}],
            "include": ["levels/part.json"]})",
         part},
        {"a key written twice: the last wins", R"({"objects": [{"name": "First"}], "objects": [{"name": "Second"}]})", nullptr},
        {"an unknown key after the objects", R"({"objects": [{"name": "Yard", "colour": 1}], "extra": 1})", nullptr},
        {"bad JSON after a faulty object", R"({"objects": [{"name": "Yard", "colour": 1}, {"name": "Gate", "active": tru}]})", nullptr},
        {"bad JSON after a faulty include", R"({"include": ["levels/part.json"], "objects": [{"name": "Yard", "active": nul}]})",
         R"({"objects": [{"name": "Ramp", "components": [{"type": "NoSuchThing"}]}]})"},
        {"a faulty object, then a faulty template", R"({"objects": [{"name": "Yard", "colour": 1}], "templates": [{"comment": "no name"}]})",
         nullptr},
        {"two faulty objects", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "count": "x"}]}, {"name": "Gate", "size": 1}]})",
         nullptr},
        {"a faulty include entry, then objects", R"({"include": ["levels/part.json", 7], "objects": [{"name": "Yard"}]})", part},
        {"the objects not a list", R"({"templates": [{"name": "Flag"}], "objects": {"name": "Yard"}})", nullptr},
        {"the text cut short", R"({"objects": [{"name": "Yard", "colour": 1}, {"name": "Gate"} )", nullptr},
        {"an empty object", R"({})", nullptr},
        {"not an object", R"([{"name": "Yard"}])", nullptr},
        {"an escaped key", R"({"obj\u0065cts": [{"name": "Yard"}]})", nullptr},
        {"a dangling reference", R"({"objects": [{"name": "Yard", "components": [{"type": "TestCrate", "target": "Nowhere/Gate"}]}]})", nullptr},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("scenes/Yard.json", c.scene);
        // Written in every round, with an empty list if the case has no part, so nothing from the
        // previous case can be included by accident.
        dir.write("levels/part.json", c.include ? c.include : R"({"objects": []})");
        std::string results[2], errors[2];
        bool loaded[2];
        // Index 0 is the reference: its threshold is so high that files are read whole. Index 1
        // sets it to 0, so even these tiny files are built while they are read.
        for (int streaming = 0; streaming < 2; ++streaming) {
            auto source = std::make_shared<SceneFiles>(dir.path());
            source->setStreamingFrom(streaming == 1 ? 0 : SIZE_MAX);
            // Each pass gets its own source and engine, so the second starts with nothing the
            // first has read or built. Registering TestCrate in SetUp involved no engine, so the
            // type is known here too.
            Engine e;
            e.setSceneSource(source);
            LogCapture log;
            loaded[streaming] = e.loadSceneNow("Yard");
            // Taken after failed loads as well, so objects left behind by a file that broke
            // halfway would show up as a difference.
            results[streaming] = dumpScene(e);
            for (const auto& line : log.lines()) errors[streaming] += line.text + "\n";
        }
        EXPECT_EQ(loaded[1], loaded[0]);
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_EQ(results[1], results[0]);
    }
}

// A scene that turns out to be bad JSON has read none of its includes: the data check still
// checks each of them on its own.
TEST_F(SceneData, TheIncludesOfABadJsonSceneCountAsUnread) {
    // Without a threshold of 0 this short scene might be read whole, and the test is about
    // includes met while building.
    files->setStreamingFrom(0);
    dir.write("levels/part.json", R"({"objects": [{"name": "Ramp"}]})");
    // The include list is sound and comes first. The fault, `yes` where JSON wants `true`, appears
    // only later, inside the objects.
    dir.write("scenes/Yard.json", R"({"include": ["levels/part.json"], "objects": [{"name": "Yard", "active": yes}]})");
    std::string error;
    EXPECT_FALSE(engine.validateScene("Yard", error));
    EXPECT_NE(error.find("bad JSON"), std::string::npos) << error;
    EXPECT_EQ(files->filesRead().count("levels/part.json"), 0u);
    // The same scene without the fault must read the part, which shows that the zero above came
    // from the bad JSON and not from the include being overlooked.
    dir.write("scenes/Yard.json", R"({"include": ["levels/part.json"], "objects": [{"name": "Yard"}]})");
    EXPECT_TRUE(engine.validateScene("Yard", error)) << error;
    EXPECT_EQ(files->filesRead().count("levels/part.json"), 1u);
}

// Every scene the game ships loads without an error.
TEST(ShippedSceneData, EverySceneLoads) {
    auto files = std::make_shared<SceneFiles>(DUNEBOLT_TEST_ASSETS);
    auto names = files->sceneNames();
    // With no names the loop below would pass without checking a single scene, so an empty folder
    // is reported instead.
    if (names.empty()) DUNE_SKIP_OR_FAIL() << "no scenes in " << DUNEBOLT_TEST_ASSETS;
    Engine engine;
    engine.setSceneSource(files);
    for (const std::string& name : names) {
        std::string error;
        EXPECT_TRUE(engine.validateScene(name, error)) << name << ": " << error;
    }
}

}  // namespace
