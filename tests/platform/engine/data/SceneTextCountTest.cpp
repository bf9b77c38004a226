// The pass over a scene file's text that counts what the file would build before it is parsed:
// it must count as a walk of the parsed tree counts, or give up and leave the file to the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/SceneTextCount.h"

using namespace dune;

namespace {

using Names = std::vector<std::string>;

// The count of a parsed tree, by the rules the loader keeps: entries of "templates" and
// "objects" and their "children", an entry with an "include" counting as its file (as its one
// object, for a file built when the object is first active).
struct TreeCount {
    // Included files are not opened by this walk. It only collects their names, in the order they
    // are met, so the order can be compared as well as the content.
    std::uint64_t objects = 0;
    Names topIncludes, entryIncludes;
};
// Adds one entry and everything under its children. For an entry including "props/ramp.json" with
// a child Flag, followed by a plain entry Gate, the result is two objects (Flag and Gate) and one
// file name.
void countEntry(const nlohmann::json& e, TreeCount& out) {
    // Numbers, strings, nulls and nested lists count nothing, and what a nested list holds is not
    // walked.
    if (!e.is_object()) return;
    if (auto inc = e.find("include"); inc != e.end()) {
        // Such an entry counts as one object and its file name is not collected. With the flag
        // false or absent it is the other way round.
        if (e.value("buildWhenActive", false))
            ++out.objects;
        else if (inc->is_string())
            out.entryIncludes.push_back(*inc);
    } else {
        ++out.objects;
    }
    // Outside the branches above on purpose, as an entry with an include can bring children of its
    // own. With `"include": 7` the entry itself adds nothing, yet its child B is still counted,
    // giving 1.
    if (auto c = e.find("children"); c != e.end() && c->is_array())
        for (auto& child : *c) countEntry(child, out);
}
// Pass false for `topLevel` to count a file that an object entry includes: its own top "include"
// list is then left out of the result.
TreeCount countTree(const nlohmann::json& doc, bool topLevel) {
    TreeCount out;
    if (auto inc = doc.find("include"); topLevel && inc != doc.end() && inc->is_array())
        for (auto& f : *inc)
            if (f.is_string()) out.topIncludes.push_back(f);
    // Templates are walked first wherever they stand in the text. A file with "b.json" under its
    // objects and "a.json" under later templates therefore lists "a.json" first.
    for (const char* list : {"templates", "objects"})
        if (auto it = doc.find(list); it != doc.end() && it->is_array())
            for (auto& e : *it) countEntry(e, out);
    return out;
}

// Each case states its expected numbers by hand, and the result is compared with both those and
// the tree walk. A mistake made alike in the pass and in the helper would still be caught by the
// hand-written numbers.
TEST(SceneTextCount, CountsEntriesAndIncludesAsTheTreeDoes) {
    const struct {
        const char* what;
        const char* text;
        bool topLevel;
        std::uint64_t objects;
        Names topIncludes, entryIncludes;
    } cases[] = {
        {"entries and their children", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "children": [{"name": "D"}]}]}]})", true, 4, {}, {}},
        {"an include entry is its file; the children it adds count",
         R"({"objects": [{"include": "props/ramp.json", "children": [{"name": "Flag"}]}, {"name": "Gate"}]})",
         true,
         2,
         {},
         {"props/ramp.json"}},
        {"the templates' includes come first, whatever the order written",
         R"({"objects": [{"include": "b.json"}], "templates": [{"name": "T", "children": [{"include": "a.json"}]}]})",
         true,
         1,
         {},
         {"a.json", "b.json"}},
        {"lists and children inside components or other values are not entries",
         R"({"objects": [{"name": "A", "components": [{"type": "X", "children": [{"name": "no"}], "objects": [{"name": "no"}]}],
             "position": [1, 2, 3]}], "comment": {"objects": [{"name": "no"}]}})",
         true,
         1,
         {},
         {}},
        {"entries that are not objects, children that are not a list",
         R"({"objects": [1, "two", null, [{"name": "no"}], {"name": "A", "children": {"name": "no"}}]})",
         true,
         1,
         {},
         {}},
        {"an include built when first active is its one object until then, in either order of its keys",
         R"({"objects": [{"include": "a.json", "name": "_A", "active": false, "buildWhenActive": true}, {"include": "b.json", "buildWhenActive": false},
             {"buildWhenActive": true, "include": "c.json"}], "templates": [{"include": "t.json"}]})",
         true,
         2,
         {},
         {"t.json", "b.json"}},
        {"an include that names no file counts nothing", R"({"objects": [{"include": 7, "children": [{"name": "B"}]}]})", true, 1, {}, {}},
        {"the top includes' strings, in order", R"({"include": ["b.json", 3, "a.json"], "objects": []})", true, 0, {"b.json", "a.json"}, {}},
        {"a file an object includes has no top includes", R"({"include": ["b.json"], "objects": [{"name": "A"}]})", false, 1, {}, {}},
        {"brackets and quotes inside strings", R"({"comment": "a \"}]\" [{", "objects": [{"name": "]}", "tag": "\\", "components": [{"t": "\"[["}]}]})", true, 1, {}, {}},
        {"a byte-order mark and spacing", "\xEF\xBB\xBF \n{ \"objects\" :\t[ { \"name\" : \"A\" } ] }\n", true, 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SceneTextCount> got = countSceneText(c.text, c.topLevel, kJsonMaxDepth);
        // Stops the test here because the value is read below. An empty result would mean the pass
        // gave up on a text it should be able to count.
        ASSERT_TRUE(got);
        EXPECT_EQ(got->objects, c.objects);
        EXPECT_EQ(got->topIncludes, c.topIncludes);
        EXPECT_EQ(got->entryIncludes, c.entryIncludes);
        // The case with a byte-order mark relies on the parser skipping that mark too.
        const TreeCount tree = countTree(nlohmann::json::parse(c.text), c.topLevel);
        EXPECT_EQ(got->objects, tree.objects);
        EXPECT_EQ(got->topIncludes, tree.topIncludes);
        EXPECT_EQ(got->entryIncludes, tree.entryIncludes);
    }
}

// Where the text may not say what the tree holds, or is not sound JSON, the pass gives up: the
// loader then parses the file, which counts the tree or says what is wrong.
TEST(SceneTextCount, GivesUpWhereOnlyTheReaderCanTell) {
    const struct {
        const char* what;
        // A string rather than a pointer, because the last case is put together at run time. Its
        // 200 brackets must stay more than `kJsonMaxDepth` allows.
        std::string text;
    } cases[] = {
        {"an escaped key at the top", R"({"obj\u0065cts": [{"name": "A"}]})"},
        {"an escaped key in an entry", R"({"objects": [{"incl\u0075de": "a.json"}]})"},
        {"an escaped file name", R"({"objects": [{"include": "levels\/a.json"}]})"},
        {"a file name beyond ASCII", "{\"include\": [\"\xC3\xA9.json\"]}"},
        {"a repeated list", R"({"objects": [{"name": "A"}], "objects": []})"},
        {"a repeated include in an entry", R"({"objects": [{"include": "a.json", "include": "b.json"}]})"},
        {"a repeated children list", R"({"objects": [{"name": "A", "children": [], "children": [{"name": "B"}]}]})"},
        {"not an object", R"([{"name": "A"}])"},
        {"cut short", R"({"objects": [{"name": "A"})"},
        {"a string never closed in a skipped value", R"({"objects": [{"name": "A", "position": ["x]}]})"},
        {"a missing colon", R"({"objects" [{"name": "A"}]})"},
        {"a trailing comma", R"({"objects": [{"name": "A"},]})"},
        {"something after the object", R"({"objects": []} {})"},
        {"a bad literal", R"({"objects": [{"name": "A", "active": yes}]})"},
        {"a control character in a key", "{\"obj\x01\": []}"},
        {"nested past the limit inside a skipped value", R"({"objects": [{"name": "A", "position": )" + std::string(200, '[') +
                                                             std::string(200, ']') + "}]}"},
    };
    // Giving up means no value at all. A result that counted zero objects would still hold a value
    // and fail here.
    for (const auto& c : cases) EXPECT_FALSE(countSceneText(c.text, true, kJsonMaxDepth)) << c.what;
}

// Binary mode hands the pass the file's exact bytes, without newline translation. A file that
// cannot be opened comes back as an empty string, on which the parse in the test below throws.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SceneTextCount, CountsEveryShippedDataFileAsItsTree) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DUNEBOLT_TEST_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text = readText(entry.path());
        const nlohmann::json tree = nlohmann::json::parse(text);
        // Each file is counted both as a scene and as a file included by an object, whichever of
        // the two it really is.
        for (bool topLevel : {true, false}) {
            const std::optional<SceneTextCount> got = countSceneText(text, topLevel, kJsonMaxDepth);
            ASSERT_TRUE(got) << "the shipped files are plain enough to count on their text";
            const TreeCount want = countTree(tree, topLevel);
            EXPECT_EQ(got->objects, want.objects);
            EXPECT_EQ(got->topIncludes, want.topIncludes);
            EXPECT_EQ(got->entryIncludes, want.entryIncludes);
            std::vector<std::string> keys;
            // The parser's objects iterate in sorted key order, so the keys from the pass are
            // sorted before comparing. `key()` needs an object, and a file holding anything else
            // has already stopped at the assertion above.
            for (auto it = tree.begin(); it != tree.end(); ++it) keys.push_back(it.key());
            std::vector<std::string> gotKeys = got->topKeys;
            std::sort(gotKeys.begin(), gotKeys.end());
            EXPECT_EQ(gotKeys, keys);
        }
        ++files;
    }
    // A folder without any .json file ends as a skip. A folder that does not exist makes the
    // directory iterator above throw instead.
    if (files == 0) GTEST_SKIP() << "no data files in " << DUNEBOLT_TEST_ASSETS;
}

}  // namespace
