#pragma once
// JSON text from outside (scene files, console lines) read into a value with a nesting limit, so
// that no input can run the reader, a later walk or an error message out of stack.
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

// A short view of a value for an error message: at most `max` characters of its JSON.
std::string jsonExcerpt(const Json& j, size_t max = 80);

}  // namespace dune
