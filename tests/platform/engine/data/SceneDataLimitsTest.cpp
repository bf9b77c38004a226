// Scene data that would crash or hang a loader: cycles, deep nesting, files outside the data
// folder or not files at all, numbers a float cannot hold, names the engine does not have.
// Each is refused with an error naming the file (and where it can, object, component, field).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/runtime/EngineComponents.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/DataFileReader.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/data/SceneLoader.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

// A component with one field of each kind the tests need to break: an integer, a float, a vector
// and a list of object references. SetUp registers it as LimitCrate, so scene text names that type
// while the C++ code asks for Crate.
struct Crate : Component {
    // Goes up in the constructor and never down, so it adds up over scenes and tests. A test that
    // reads it sets it to 0 just before the load it measures.
    static inline int made = 0;  // crates built, by any scene
    Crate() { ++made; }
    int count = 0;
    float weight = 1;
    Vec3 offset{0};
    std::vector<ObjectRef> stack;
    template <class B>
    static void describe(B& b) {
        // These strings are the JSON keys the scene texts use and the field names the errors are
        // expected to quote. Renaming one here means changing the texts and the expected mentions
        // too.
        b.field("count", &Crate::count).field("weight", &Crate::weight).field("offset", &Crate::offset).field("stack", &Crate::stack);
    }
};

// One refused scene: the files to write and what the error must and must not say.
// Brace-initialised in member order, so a new member belongs at the end with a default, as absent
// has, or the existing cases stop matching.
struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // scenes/Broken.json among them
    std::vector<std::string> mentions;                       // each must appear in the error
    std::vector<std::string> absent = {};                    // none may appear
};

// Each test gets its own data folder, file source and engine. Most tests hand a Case to
// expectRefused; those that need a scene to load, or a file of another name, write into dir
// themselves and call the engine directly.
class SceneDataLimits : public ::testing::Test {
protected:
    // Runs before each test, so the same components are registered again whenever several tests
    // share a process.
    void SetUp() override {
        registerEngineComponents();
        registerComponent<Crate>("LimitCrate");
        engine.setSceneSource(files);
    }
    // Writes the case's files into a fresh data folder and loads scenes/Broken.json.
    void expectRefused(const Case& c) {
        SCOPED_TRACE(c.what);
        // Only scenes and levels are emptied, so that no file of an earlier case can satisfy an
        // include of this one. Anything a test puts elsewhere in the folder, such as zero.json,
        // big.json or links, outlives the call, and the include tests depend on that.
        std::filesystem::remove_all(dir / "scenes");
        std::filesystem::remove_all(dir / "levels");
        for (auto& [name, text] : c.files) dir.write(name, text);
        std::string error;
        EXPECT_FALSE(engine.validateScene("Broken", error));
        // Plain substring searches: the order of the mentions does not matter and the message may
        // say more. The whole error is printed on a miss, since the fragment alone would not show
        // what was reported instead.
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing " << m << " in: " << error;
        for (const std::string& m : c.absent) EXPECT_EQ(error.find(m), std::string::npos) << "unexpected " << m << " in: " << error;
    }
    // Returns a single object, not a list, so callers wrap it in an objects or children array. A
    // depth of 2 gives Link0 holding Link1 holding Leaf, which is three levels of objects. Built
    // with loops, so the depth asked for costs no stack here.
    static std::string nestedChildren(int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += R"({"name": "Link)" + std::to_string(i) + R"(", "children": [)";
        s += R"({"name": "Leaf"})";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s;
    }
    // The order of these three members matters: files is built from dir.path(), so dir must come
    // first. Destruction runs the other way, and the folder goes after the engine and the source
    // that read from it.
    test::TempDir dir;
    std::shared_ptr<SceneFiles> files = std::make_shared<SceneFiles>(dir.path());
    Engine engine;
};

// Covers both ways to include, the list at the top of a file and the key of an object, alone and
// through a second file.
TEST_F(SceneDataLimits, IncludeCyclesAreRefusedNamingTheChain) {
    expectRefused({"a scene including itself at the top",
                   {{"scenes/Broken.json", R"({"include": ["scenes/Broken.json"], "objects": []})"}},
                   {"include cycle", "scenes/Broken.json -> scenes/Broken.json"}});
    expectRefused({"a scene including itself through an object",
                   {{"scenes/Broken.json", R"({"objects": [{"include": "scenes/Broken.json"}]})"}},
                   {"include cycle", "scenes/Broken.json -> scenes/Broken.json"}});
    // The scene is not part of the loop here: it leads to a, a to b, and b back to a. The expected
    // text is the loop itself, starting at the file that is met twice.
    expectRefused({"two files including each other",
                   {{"scenes/Broken.json", R"({"include": ["levels/a.json"]})"},
                    {"levels/a.json", R"({"include": ["levels/b.json"]})"},
                    {"levels/b.json", R"({"include": ["levels/a.json"]})"}},
                   {"include cycle", "levels/a.json -> levels/b.json -> levels/a.json"}});
    // The first step inside the loop sits under a child of Ramp, so the chain has to be followed
    // through nested objects and not just through the list at the top level.
    expectRefused({"an object include leading back to its includer",
                   {{"scenes/Broken.json", R"({"objects": [{"include": "levels/a.json"}]})"},
                    {"levels/a.json", R"({"objects": [{"name": "Ramp", "children": [{"include": "levels/b.json"}]}]})"},
                    {"levels/b.json", R"({"objects": [{"include": "levels/a.json"}]})"}},
                   {"include cycle", "levels/a.json -> levels/b.json -> levels/a.json"}});
}

// A cycle is a file met again while it is still being included. Here the same file is named side
// by side, which must load and give each place its own copy.
TEST_F(SceneDataLimits, TheSameFileIncludedTwiceIsNoCycle) {
    dir.write("levels/crate.json", R"({"objects": [{"name": "Crate", "children": [{"name": "Lid"}],
                                                   "components": [{"type": "LimitCrate", "count": 4, "stack": ["./Lid"]}]}]})");
    // By objects only, and at the top of the scene as well as by objects, before and after.
    const char* scenes[] = {
        R"({"objects": [{"name": "A", "children": [{"include": "levels/crate.json"}]},
                        {"name": "B", "children": [{"include": "levels/crate.json"}]}]})",
        R"({"include": ["levels/crate.json"], "objects": [{"name": "A", "children": [{"include": "levels/crate.json"}]}]})",
        R"({"objects": [{"name": "A", "children": [{"include": "levels/crate.json"}]}, {"include": "levels/crate.json"},
                        {"name": "B", "children": [{"include": "levels/crate.json"}]}]})",
    };
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        dir.write("scenes/Yard.json", scene);
        // A scene that fails to load is recorded and skipped, so the remaining shapes are still
        // tried.
        if (!engine.loadSceneNow("Yard")) {
            ADD_FAILURE() << "the scene did not load";
            continue;
        }
        auto crates = engine.findComponents<Crate>();
        // A lower bound that fits all three shapes: the first two name the crate file twice, the
        // third three times.
        EXPECT_GE(crates.size(), 2u);
        for (Crate* c : crates) {
            EXPECT_EQ(c->count, 4);
            // An assertion that stops the test, because the next line indexes the list and an
            // empty one would be read out of bounds.
            ASSERT_EQ(c->stack.size(), 1u);
            // Each copy has a child called Lid, so a reference resolved against the wrong copy
            // would still find a Lid. Comparing with the crate's own child tells them apart.
            EXPECT_EQ(c->stack[0].get(), c->gameObject().findChild("Lid"));
        }
    }
}

TEST_F(SceneDataLimits, DeepNestingIsRefusedNamingFileAndObject) {
    // The error has to show the start of the object path, not merely say that the nesting is too
    // deep.
    expectRefused({"a 10,000-deep children chain",
                   {{"scenes/Broken.json", R"({"objects": [)" + nestedChildren(10000) + "]}"}},
                   {"scenes/Broken.json", "\"Link0/Link1/Link2/", "nested deeper than"}});
    // Here the depth is inside one field's value and not in the object tree, so the error can also
    // name the component and the field.
    expectRefused({"a 100,000-deep array in a field",
                   {{"scenes/Broken.json", R"({"objects": [{"name": "Yard", "components": [{"type": "LimitCrate", "stack": )" +
                                               std::string(100000, '[') + std::string(100000, ']') + "}]}]}"}},
                   {"scenes/Broken.json", "\"Yard\"", "\"LimitCrate\"", "\"stack\"", "nested deeper than"}});
    // Nesting the shipped scenes use (sixteen levels) is far inside the limit.
    dir.write("scenes/Deep.json", R"({"objects": [)" + nestedChildren(30) + "]}");
    std::string error;
    // Thirty links and the leaf make 31 levels, so the limit must lie above that.
    EXPECT_TRUE(engine.validateScene("Deep", error)) << error;
}

// Two limits are told apart here: how many files may be open inside one another, and how many
// object levels may add up across them.
TEST_F(SceneDataLimits, LongIncludeChainsAndHierarchiesNestedAcrossFilesAreRefusedNamingTheFile) {
    // Each link of a chain is a level of the reader's stack: ten thousand of them overflowed it.
    auto chain = [](int files, auto&& link) {
        // Builds files + 1 entries. The scene gets link(0, false) and c0 gets link(1, ...), so the
        // number passed to link is also the number of the next file to include. For 3 files the
        // scene leads to c0, c0 to c1, c1 to c2, and c2 gets last = true and ends the chain. With
        // 0 files the scene would still point at a c0 that was not written.
        std::vector<std::pair<std::string, std::string>> out = {{"scenes/Broken.json", link(0, false)}};
        for (int i = 0; i < files; ++i) out.push_back({"levels/c" + std::to_string(i) + ".json", link(i + 1, i + 1 == files)});
        return out;
    };
    auto file = [](int i) { return "levels/c" + std::to_string(i) + ".json"; };
    // The scene is the first file and c0 the second, so c14 is the sixteenth and its include of
    // c15 would be the seventeenth. The error names both the file holding the include and the one
    // it asks for.
    expectRefused({"files including the next at the top",
                   chain(200, [&](int i, bool last) { return last ? std::string(R"({"objects": []})") : R"({"include": [")" + file(i) + R"("]})"; }),
                   {"levels/c14.json", "nest deeper than 16 files", "levels/c15.json"}});
    expectRefused({"objects including the next file through their children",
                   chain(200,
                         [&](int i, bool last) {
                             // Each file adds one object level, so the file limit is reached at
                             // about sixteen levels, long before the limit of 64 on the hierarchy.
                             return last ? std::string(R"({"objects": [{"name": "Leaf"}]})")
                                         : R"({"objects": [{"name": "Link)" + std::to_string(i) + R"(", "children": [{"include": ")" + file(i) +
                                               R"("}]}]})";
                         }),
                   {"levels/c14.json", "nest deeper than 16 files", "levels/c15.json"}});
    // Within the file limits, each file forty objects deep: three of them go past the hierarchy's.
    expectRefused({"a hierarchy nested deep across files",
                   chain(3,
                         [&](int i, bool last) {
                             // The include or the leaf sits innermost and the loop wraps it from
                             // the inside out, so D39 is the outermost object and the path reads
                             // F0D39, F0D38, F0D37. The scene uses up 40 levels and c0 would bring
                             // the total to 80, so 64 is passed inside c0, which is the file
                             // named.
                             std::string inner = last ? R"({"name": "Leaf"})" : R"({"include": ")" + file(i) + R"("})";
                             std::string s = inner;
                             for (int d = 0; d < 40; ++d) s = R"({"name": "F)" + std::to_string(i) + "D" + std::to_string(d) + R"(", "children": [)" + s + "]}";
                             return R"({"objects": [)" + s + "]}";
                         }),
                   {"levels/c0.json", "nest deeper than 64 levels", "\"F0D39/F0D38/F0D37/"}});
    // A few files inside one another and a few dozen levels, as the shipped scenes have, load.
    for (auto& [name, text] : chain(4, [&](int i, bool last) {
             // Five files in all, four of them holding a Part of 22 levels: the part, twenty links
             // and a leaf. Stacked on one another these would come to 88 and be refused. They load
             // because an include at the top adds its objects beside the others, not beneath them.
             return last ? std::string(R"({"objects": [{"name": "Leaf"}]})")
                         : R"({"include": [")" + file(i) + R"("], "objects": [{"name": "Part)" + std::to_string(i) + R"(", "children": [)" +
                               nestedChildren(20) + "]}]}";
         }))
        dir.write(name == "scenes/Broken.json" ? "scenes/Fine.json" : name, text);
    std::string error;
    EXPECT_TRUE(engine.validateScene("Fine", error)) << error;
}

// Eight small files, each including the next ten times, would build ten million objects. The
// scene is counted on the files' texts first (on their trees where a key is written with an
// escape, which a pass over the text cannot read) and refused before any object of it is built.
TEST_F(SceneDataLimits, AnIncludeThatWouldBuildTooManyObjectsIsRefusedBeforeAnythingOfItIsBuilt) {
    // Writes b1 to b7, each including the next file the given number of times, then b8 with a
    // single crate and a scene that includes b1 once. The crates multiply at seven steps: 10 times
    // each gives 10^7, 2 times each gives 2^7 = 128.
    auto bomb = [](bool topLevel, bool escaped, int times, const std::string& scene) {
        std::vector<std::pair<std::string, std::string>> files;
        auto name = [](int k) { return "levels/b" + std::to_string(k) + ".json"; };
        const std::string include = escaped ? R"("incl\u0075de")" : R"("include")";
        for (int k = 1; k < 8; ++k) {
            std::string list;
            // At the top level the list holds bare file names; otherwise it holds objects that
            // each carry an include key.
            for (int i = 0; i < times; ++i)
                list += (i ? ", " : "") + (topLevel ? "\"" + name(k + 1) + "\"" : "{" + include + R"(: ")" + name(k + 1) + R"("})");
            files.push_back({name(k), topLevel ? "{" + include + ": [" + list + "]}" : R"({"objects": [)" + list + "]}"});
        }
        files.push_back({name(8), R"({"objects": [{"name": "Crate", "components": [{"type": "LimitCrate"}]}]})"});
        files.push_back({scene, topLevel ? R"({"include": ["levels/b1.json"]})" : R"({"objects": [{"include": "levels/b1.json"}]})"});
        return files;
    };
    // All four pairings of include style and key spelling, since each may be counted along a
    // different path.
    for (bool topLevel : {false, true})
        for (bool escaped : {false, true}) {
            SCOPED_TRACE(std::string(topLevel ? "includes at the top" : "includes by objects") + (escaped ? ", keys escaped" : ""));
            Crate::made = 0;
            expectRefused({"ten each", bomb(topLevel, escaped, 10, "scenes/Broken.json"), {"levels/b", "more than 1000000 objects"}});
            // The refusal alone would not show when it came. A count of zero shows that the scene
            // was turned down before its first crate.
            EXPECT_EQ(Crate::made, 0) << "nothing of it was built";
            // The same chain with each file including the next twice builds its 128 crates.
            for (auto& [name, text] : bomb(topLevel, escaped, 2, "scenes/Twice.json")) dir.write(name, text);
            Crate::made = 0;
            EXPECT_TRUE(engine.loadSceneNow("Twice"));
            // An exact count: a multiplication that is off, or a crate constructed twice, would
            // show up here.
            EXPECT_EQ(Crate::made, 128);
        }
}

// The cases move from what a name says (absolute, climbing out with ..), to what it leads to (a
// folder, a device, a link), to the size of the file.
TEST_F(SceneDataLimits, IncludesStayInsideTheDataFolderAndNameRegularFiles) {
    // This file is never created. The refusal has to come from the path, and an error about a
    // missing file would not contain the expected words.
    const std::string outside = (dir.path().parent_path() / "outside.json").string();
    auto include = [](const std::string& name) { return R"({"include": [")" + name + R"("], "objects": []})"; };
    auto objectInclude = [](const std::string& name) { return R"({"objects": [{"include": ")" + name + R"("}]})"; };
    expectRefused({"an absolute path", {{"scenes/Broken.json", include(outside)}}, {"scenes/Broken.json", outside, "absolute"}});
    expectRefused({"/dev/zero", {{"scenes/Broken.json", objectInclude("/dev/zero")}}, {"scenes/Broken.json", "/dev/zero", "absolute"}});
    expectRefused({"out through ..", {{"scenes/Broken.json", include("../outside.json")}}, {"scenes/Broken.json", "outside the data folder"}});
    expectRefused({"out through .. in the middle",
                   {{"scenes/Broken.json", objectInclude("levels/../../outside.json")}},
                   {"scenes/Broken.json", "levels/../../outside.json", "outside the data folder"}});
    // levels/a.json is there only so that levels exists as a folder when the include names it.
    expectRefused({"a folder", {{"scenes/Broken.json", include("levels")}, {"levels/a.json", "{}"}}, {"scenes/Broken.json", "\"levels\"", "folder"}});
    // A link inside the folder to a device is named and refused before anything reads it.
    std::filesystem::create_directories(dir / "levels");
    // Placed at the root of the data folder because expectRefused deletes scenes and levels before
    // it writes a case.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    expectRefused({"a link to a device", {{"scenes/Broken.json", objectInclude("zero.json")}}, {"\"zero.json\"", "not a regular file"}});
    // Where a name leads is judged by its real path: a link inside the folder to a file or a folder
    // outside it is refused, one to a file inside it is followed.
    test::TempDir away;
    // Valid scene data, so nothing but its location can be the reason for refusing it.
    away.write("a.json", R"({"objects": [{"name": "Secret"}]})");
    std::filesystem::create_directories(dir / "links");
    std::filesystem::create_symlink(away / "a.json", dir / "links" / "out.json");
    std::filesystem::create_directory_symlink(away.path(), dir / "links" / "away");
    expectRefused({"a link to a file outside", {{"scenes/Broken.json", objectInclude("links/out.json")}}, {"scenes/Broken.json", "links/out.json", "outside the data folder"}});
    expectRefused({"a link to a folder outside", {{"scenes/Broken.json", include("links/away/a.json")}}, {"scenes/Broken.json", "links/away/a.json", "outside the data folder"}});
    // Now the scene file itself is the link, not something it includes. The scenes folder exists
    // because the case before wrote into it, and validateScene is called directly because
    // expectRefused would delete the link first.
    std::filesystem::create_symlink(away / "a.json", dir / "scenes" / "Linked.json");
    std::string error;
    EXPECT_FALSE(engine.validateScene("Linked", error));
    EXPECT_NE(error.find("outside the data folder"), std::string::npos) << error;
    dir.write("links/inside.json", R"({"objects": [{"name": "Crate"}]})");
    // The counterpart to the refused links: the target lies within the data folder, so being a
    // link is no reason to refuse.
    std::filesystem::create_symlink(dir / "links" / "inside.json", dir / "links" / "alias.json");
    dir.write("scenes/Alias.json", objectInclude("links/alias.json"));
    EXPECT_TRUE(engine.validateScene("Alias", error)) << error;
    // Removes the links themselves and leaves the files in away alone, since remove_all does not
    // follow symbolic links.
    std::filesystem::remove_all(dir / "links");
    // A file larger than the limit is refused by its size, without reading it.
    dir.write("big.json", "{}");
    // Grows the file to one byte past the limit. The added bytes are zeros and not JSON, so
    // reading it would end in a parse error and not in one that speaks of MiB.
    std::filesystem::resize_file(dir / "big.json", DataFileReader::kMaxFileBytes + 1);
    expectRefused({"a file over the size limit", {{"scenes/Broken.json", include("big.json")}}, {"big.json", "MiB"}});
}

// The number has to be checked before it is narrowed, as afterwards a float would hold infinity
// and an int some other value.
TEST_F(SceneDataLimits, NumbersOutsideFloatRangeAreErrorsNamingFileAndField) {
    auto crate = [](const std::string& fields) {
        return R"({"objects": [{"name": "Yard", "components": [{"type": "LimitCrate", )" + fields + "}]}]}";
    };
    // A float ends near 3.4e38, while a double holds all three of these. They parse without
    // trouble and are caught only when the field is set.
    for (const char* big : {"1e39", "-1e39", "1e308"})
        expectRefused({big, {{"scenes/Broken.json", crate(std::string(R"("weight": )") + big)}}, {"scenes/Broken.json", "\"Yard\"", "\"LimitCrate\"", "\"weight\"", "range of a float"}});
    // Too large even for a double, so this one is expected to be quoted as written and not
    // described by the range of a float.
    expectRefused({"1e999", {{"scenes/Broken.json", crate(R"("weight": 1e999)")}}, {"scenes/Broken.json", "\"Yard\"", "\"LimitCrate\"", "\"weight\"", "1e999"}});
    expectRefused({"in a vector", {{"scenes/Broken.json", crate(R"("offset": [0, 1e39, 0])")}}, {"scenes/Broken.json", "\"offset\"", "range of a float"}});
    // Position belongs to the object and not to a component, so no component is expected in the
    // message.
    expectRefused({"in a position", {{"scenes/Broken.json", R"({"objects": [{"name": "Yard", "position": [1e39, 0, 0]}]})"}}, {"scenes/Broken.json", "\"Yard\"", "\"position\"", "range of a float"}});
    // This is 2^32 + 1, which would turn into a harmless-looking 1 if it were cut down to 32 bits.
    expectRefused({"an integer beyond 32 bits", {{"scenes/Broken.json", crate(R"("count": 4294967297)")}}, {"scenes/Broken.json", "\"count\"", "32-bit"}});
}

// The object is put together from two files, and the error must name the one whose text is wrong.
// The last list of each case says that the template's file must not appear.
TEST_F(SceneDataLimits, AnOverrideOfAnIncludedTemplateIsReportedAgainstTheFileHoldingIt) {
    const std::pair<std::string, std::string> crate = {
        "levels/crate.json", R"({"objects": [{"name": "Crate", "components": [{"type": "LimitCrate", "weight": 2}]}]})"};
    // Puts the overrides in the same object as the include key, which is where a scene changes
    // what a template gives it.
    auto scene = [](const std::string& overrides) {
        return R"({"objects": [{"include": "levels/crate.json", )" + overrides + "}]}";
    };
    // The scene never writes the name Crate, which comes from the template. The error still uses
    // it for the object, while naming the scene as the file.
    expectRefused({"a set field", {{"scenes/Broken.json", scene(R"("set": {"LimitCrate": {"weight": 1e39}})")}, crate}, {"scenes/Broken.json", "\"Crate\"", "\"LimitCrate\"", "\"weight\""}, {"levels/crate.json"}});
    expectRefused({"an overridden key", {{"scenes/Broken.json", scene(R"("position": [1e39, 0, 0])")}, crate}, {"scenes/Broken.json", "\"Crate\"", "\"position\""}, {"levels/crate.json"}});
    expectRefused({"an added component", {{"scenes/Broken.json", scene(R"("components": [{"type": "LimitCrate", "count": "x"}])")}, crate}, {"scenes/Broken.json", "\"count\""}, {"levels/crate.json"}});
    expectRefused({"an unknown key", {{"scenes/Broken.json", scene(R"("colour": "red")")}, crate}, {"scenes/Broken.json", "\"colour\""}, {"levels/crate.json"}});
    // What the included file holds itself stays its own.
    expectRefused({"the template's own field",
                   {{"scenes/Broken.json", scene(R"("position": [0, 1, 0])")},
                    {"levels/crate.json", R"({"objects": [{"name": "Crate", "components": [{"type": "LimitCrate", "weight": 1e39}]}]})"}},
                   {"levels/crate.json", "\"weight\""}});
    // Every error names a file, even one the JSON reader found.
    expectRefused({"bad JSON in an include", {{"scenes/Broken.json", scene(R"("position": [0, 1, 0])")}, {"levels/crate.json", "{\"objects\": ["}}, {"levels/crate.json", "bad JSON"}});
}

// Each name has the right type and is merely unknown, so a check of the JSON alone would let it
// pass.
TEST_F(SceneDataLimits, UnknownMeshMaterialSpriteAndClipNamesAreErrors) {
    const std::vector<std::tuple<std::string, std::string, std::string>> names = {
        {"MeshRenderer", "mesh", "boxx"}, {"MeshRenderer", "material", "velvet"}, {"Image", "sprite", "smiley"}, {"AudioSource", "clip", "kazoo"}};
    // Case keeps a bare pointer to its description; the string behind c_str() belongs to names,
    // which outlives the call.
    for (auto& [type, field, name] : names)
        expectRefused({name.c_str(),
                       {{"scenes/Broken.json", R"({"objects": [{"name": "Thing", "components": [{"type": ")" + type + R"(", ")" + field +
                                                   R"(": ")" + name + R"("}]}]})"}},
                       {"scenes/Broken.json", "\"Thing\"", "\"" + type + "\"", "\"" + field + "\"", "\"" + name + "\""}});
    // The same four fields with names the engine has, to show that the errors above come from the
    // names and not from the fields.
    dir.write("scenes/Good.json", R"({"objects": [{"name": "Thing", "components": [{"type": "MeshRenderer", "mesh": "ramp", "material": "track"},
        {"type": "Image", "sprite": "star"}, {"type": "AudioSource", "clip": "click"}]}]})");
    std::string error;
    EXPECT_TRUE(engine.validateScene("Good", error)) << error;
}

// An include by an object is narrower than one at the top of a file, where the included file may
// have an include list of its own.
TEST_F(SceneDataLimits, AnObjectIncludedFileHoldsOnlyObjectsAndTemplates) {
    // levels/more.json exists and is valid, so the error can only be about the include key in
    // crate.json.
    expectRefused({"its own include",
                   {{"scenes/Broken.json", R"({"objects": [{"include": "levels/crate.json"}]})"},
                    {"levels/crate.json", R"({"include": ["levels/more.json"], "objects": [{"name": "Crate"}]})"},
                    {"levels/more.json", R"({"objects": []})"}},
                   {"levels/crate.json", "\"include\""}});
    expectRefused({"an unknown top-level key",
                   {{"scenes/Broken.json", R"({"objects": [{"include": "levels/crate.json"}]})"},
                    {"levels/crate.json", R"({"objects": [{"name": "Crate"}], "prefabs": []})"}},
                   {"levels/crate.json", "\"prefabs\""}});
}

}  // namespace
