// The reader of scene files: the keys of a file's top level found without reading its values, and
// the values handed over one at a time as they are read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/QuickJsonReader.h"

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

// The lists and objects of a value are stepped over many bytes at a time: strings that hold
// brackets, quotes and backslashes, wherever they fall across those steps, stay strings.
TEST(JsonTopLevelKeys, StepsOverListsWhateverTheirStringsHoldWhereverTheyFall) {
    const std::string inner = R"(["a \"[{\\", {"k": "]}\\\"", "n": [1, {"x": "\\\\"}], "m": "\\"}, "]]]"], )";
    for (size_t pad = 0; pad < 140; ++pad) {
        SCOPED_TRACE("padding " + std::to_string(pad));
        const std::string spaces(pad, ' '), word(pad, 'w');
        const std::string text = R"({"list": [)" + spaces + inner + "\"" + word + R"(", {"deep": [[[]]]}], "after": "}", "end": 2})";
        ASSERT_TRUE(Json::accept(text)) << "the text is sound JSON";
        EXPECT_EQ(jsonTopLevelKeys(text), (std::vector<std::string>{"list", "after", "end"}));
        EXPECT_EQ(jsonTopLevelKeys(R"({"list": [)" + spaces + inner + "\"" + word + "\""), std::nullopt) << "a list that never closes";
    }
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

    // Text the quick reader leaves to nlohmann's (an escape of a code point, bytes beyond ASCII)
    // part way through: the elements before it are not handed over twice.
    Recorder later;
    parseJsonText("{\"objects\": [{\"name\": \"A\"}, {\"name\": \"caf\\u00e9 \xc3\xa9\"}, 3], \"n\": 1}", later);
    EXPECT_EQ(later.events, (std::vector<std::string>{R"(objects element {"name":"A"})", "objects element {\"name\":\"caf\xc3\xa9 \xc3\xa9\"}",
                                                      "objects element 3", "objects value []", "n value 1"}));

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

namespace {

// Whether two values are the same, type for type (1, 1u and 1.0 are three different values here).
bool sameValue(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !sameValue(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// The reader against nlohmann's own parser: the same value, or the same error.
void expectReadAsNlohmannDoes(const std::string& text) {
    std::string ours, theirs;
    Json a, b;
    try {
        a = parseJsonText(text);
    } catch (const JsonTextError& e) {
        ours = e.what();
    }
    try {
        b = Json::parse(text);
    } catch (const Json::exception& e) {  // bad JSON, or a number beyond a double
        theirs = e.what();
        theirs = theirs.substr(theirs.find("] ") + 2);
    }
    EXPECT_EQ(ours, theirs) << text.substr(0, 200);
    if (ours.empty() && theirs.empty()) {
        EXPECT_TRUE(sameValue(a, b)) << text.substr(0, 200) << "\nours:   " << a.dump() << "\ntheirs: " << b.dump();
    }
}

// The browser build's standard library reads numbers through strtod rather than from_chars:
// that path must round every fraction and exponent to the double nlohmann's reader makes.
TEST(JsonReader, TheStrtodNumberPathRoundsAsNlohmannDoes) {
    for (const std::string v : {"0.1", "-0.0", "1.5", "-1.5e3", "1E+2", "1e-2", "1e308", "4.9e-324", "2.2250738585072014e-308",
                                "1.7976931348623157e308", "0.30000000000000004", "123456.789012345678901", "-7.25e-7", "1e-400"}) {
        double ours = 0;
        ASSERT_TRUE(quickJsonStrtod(v.data(), v.data() + v.size(), ours)) << v;
        const double theirs = Json::parse(v).get<double>();
        EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << v;
        EXPECT_EQ(ours, theirs) << v;
    }
    for (const std::string v : {"1e309", "-1e400"}) {  // beyond a double: left to nlohmann's reader, which says so
        double ours = 0;
        EXPECT_FALSE(quickJsonStrtod(v.data(), v.data() + v.size(), ours)) << v;
    }
}

TEST(JsonReader, ReadsWhatNlohmannReadsAndRefusesWhatItRefuses) {
    const std::vector<std::string> values = {
        "0",
        "-0",
        "-0.0",
        "1",
        "-1",
        "01",
        "-01",
        "1.",
        ".5",
        "1.5",
        "-1.5e3",
        "1E+2",
        "1e-2",
        "1e",
        "1e+",
        "-",
        "+1",
        "00",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1e308",
        "1e309",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "2.2250738585072014e-308",
        "0.1",
        "123456789012345678901234567890",
        "1.7976931348623157e308",
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "nulll",
        "True",
        "\"\"",
        "\"a\\\"b\"",
        "\"\\\\\"",
        "\"\\/\\b\\f\\n\\r\\t\"",
        "\"\\u0041\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud800\"",
        "\"\\x\"",
        "\"\t\"",
        "\"\x01\"",
        "\"caf\xc3\xa9\"",
        "\"\xc3\"",
        "\"\xff\"",
        "\"\xed\xa0\x80\"",
        "\"unterminated",
        "[]",
        "[1,]",
        "[,1]",
        "[1 2]",
        "{}",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1,\"a\":2}",
        "[[[[]]]]",
        "{\"a\":{\"b\":[1,{\"c\":null}]}}",
        "",
        " ",
        "1 2",
        "[1]x",
        "\xEF\xBB\xBF[1]",
        "\xEF\xBB[1]",
        "/* c */ 1",
        "[1e5, -0e-0]",
    };
    for (const std::string& v : values) {
        expectReadAsNlohmannDoes(v);
        expectReadAsNlohmannDoes("{\"objects\": [{\"name\": \"A\", \"v\": " + v + "}], \"n\": 1}");
        expectReadAsNlohmannDoes("[" + v + ",\n " + v + "]");
    }

    // Scene files as shipped, and each damaged many ways: a byte changed, the text cut short.
    std::mt19937 rng(20261224);
    const std::string odd = "\"\\{}[],:0123456789-+.eE \t\nxtrufalsn/u\x01\x7f\x80\xc3\xff";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DUNEBOLT_TEST_ASSETS)) {
        if (entry.path().extension() != ".json" || entry.file_size() > 40000) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        expectReadAsNlohmannDoes(text);
        for (int i = 0; i < 60; ++i) {
            std::string damaged = text;
            const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
            if (i % 6 == 0)
                damaged.resize(at);
            else
                damaged[at] = odd[std::uniform_int_distribution<size_t>(0, odd.size() - 1)(rng)];
            expectReadAsNlohmannDoes(damaged);
        }
        ++files;
    }
    EXPECT_GT(files, 3);
}

}  // namespace
