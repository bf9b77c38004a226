#pragma once
// JSON text from outside (scene files, console lines) read into a value with a nesting limit, so
// that no input can run the reader, a later walk or an error message out of stack.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dune {

using Json = nlohmann::json;

// What the reader was inside when it stopped: for each open JSON object, from the outside in, its
// "name" and "type" strings (when read before the stop) and the key being read.
struct JsonPlace {
    std::string name, type, key;
};

// Bad JSON, or JSON nested too deep. what() says which and where (line and column for bad JSON).
struct JsonTextError : std::runtime_error {
    JsonTextError(const std::string& what, std::vector<JsonPlace> places)
        : std::runtime_error(what), open(std::move(places)) {}
    std::vector<JsonPlace> open;
};

// Arrays and objects inside one another, at most.
inline constexpr int kJsonMaxDepth = 128;

// Throws JsonTextError.
Json parseJsonText(std::string_view text, int maxDepth = kJsonMaxDepth);

// Takes the values of a text's top-level JSON object as the reader completes them, so that a big
// list need not be held whole: its elements can be taken one by one as each is read.
class JsonTopLevelSink {
public:
    virtual ~JsonTopLevelSink() = default;
    // The value of `key` opens as an array: true to be given its elements one at a time (they are
    // then left out of the value).
    virtual bool streamElements(const std::string& key) = 0;
    // One whole element of a streamed array; the sink may move from it.
    virtual void element(const std::string& key, Json& element) = 0;
    // The value of `key` is complete (a streamed array is empty); the sink may move from it.
    virtual void value(const std::string& key, Json& value) = 0;
};

// Reads the text as parseJsonText does, handing the top-level object's values to `sink` as they
// are read. Throws JsonTextError, also after some values went to the sink.
Json parseJsonText(std::string_view text, JsonTopLevelSink& sink, int maxDepth = kJsonMaxDepth);

// The keys of the text's top-level object in the order written, found without reading the values;
// empty when the text does not open with an object, a key holds an escape, or the text ends or
// goes wrong before the object closes (the reader then says what is wrong).
std::optional<std::vector<std::string>> jsonTopLevelKeys(std::string_view text);

// A short view of a value for an error message: at most `max` characters of its JSON.
std::string jsonExcerpt(const Json& j, size_t max = 80);

}  // namespace dune
