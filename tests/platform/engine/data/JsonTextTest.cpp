// The reader of scene files: the keys of a file's top level found without reading its values, and
// the values handed over one at a time as they are read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/data/JsonText.h"

using namespace dune;

namespace {

using Keys = std::optional<std::vector<std::string>>;

TEST(JsonTopLevelKeys, AreFoundPastStringsAndBracketsInsideValues) {
    const struct {
        const char* text;
        Keys keys;
    } cases[] = {
        {R"({"include": ["a.json"], "objects": [{"name": "A", "children": [{"name": "B"}]}]})", {{"include", "objects"}}},
        {R"({"comment": "a \"quoted\" }, \"include\": [ and a \\", "objects": []})", {{"comment", "objects"}}},
        {R"({"objects": [{"name": "x]}{["}], "templates": {"a": [1, {"b": "c"}]}, "n": -1.5e3, "t": true})",
         {{"objects", "templates", "n", "t"}}},
        {"\xEF\xBB\xBF \n\t{ \"objects\" : [ ] }", {{"objects"}}},
        {R"({})", {std::vector<std::string>{}}},
        {R"({"objects": [], "objects": []})", {{"objects", "objects"}}},
        {R"({"obj\u0065cts": []})", std::nullopt},  // a key with an escape
        {R"([{"objects": []}])", std::nullopt},
        {R"({"objects": [{"name": "A"})", std::nullopt},  // cut short
        {R"({"objects": "never closed)", std::nullopt},
        {R"({"objects" [1]})", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonTopLevelKeys(c.text), c.keys) << c.text;
}

// Records what the reader hands over.
struct Recorder : JsonTopLevelSink {
    std::vector<std::string> events;
    bool streamElements(const std::string& key) override { return key == "objects"; }
    void element(const std::string& key, Json& e) override { events.push_back(key + " element " + e.dump()); }
    void value(const std::string& key, Json& v) override { events.push_back(key + " value " + v.dump()); }
};

TEST(JsonTopLevelSink, GetsEachElementOfAStreamedListAndEveryOtherValueWhole) {
    const std::string text = R"({"include": ["a", "b"], "objects": [{"name": "A", "children": [{"name": "B"}]}, 7, [1, [2]]], "n": 3})";
    Recorder r;
    const Json left = parseJsonText(text, r);
    EXPECT_EQ(r.events, (std::vector<std::string>{R"(include value ["a","b"])", R"(objects element {"children":[{"name":"B"}],"name":"A"})",
                                                   "objects element 7", "objects element [1,[2]]", "objects value []", "n value 3"}));
    EXPECT_EQ(left, Json::parse(R"({"include": ["a", "b"], "objects": [], "n": 3})"));

    // Bad JSON inside an element: the place of the fault is that element's, as when read whole.
    Recorder bad;
    try {
        parseJsonText(R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Spin", "speed": x}]}]})", bad);
        FAIL() << "bad JSON read";
    } catch (const JsonTextError& e) {
        ASSERT_EQ(e.open.size(), 3u);
        EXPECT_EQ(e.open[1].name, "B");
        EXPECT_EQ(e.open[2].type, "Spin");
        EXPECT_EQ(e.open[2].key, "speed");
    }
    EXPECT_EQ(bad.events, (std::vector<std::string>{R"(objects element {"name":"A"})"}));
}

}  // namespace
