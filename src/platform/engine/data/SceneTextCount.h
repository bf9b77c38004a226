#pragma once
// What a scene file's text would build, found in one pass over the text that builds nothing:
// the objects it holds and the files it includes. The loader counts a scene this way before it
// builds any of it, so that each file is parsed once, when it is built.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dune {

struct SceneTextCount {
    // Object entries of the "templates" and "objects" lists and of their entries' "children",
    // each an object of its own (an entry that includes a file is not one, but for one whose file
    // is built when the object is first active: that is its one object until then).
    std::uint64_t objects = 0;
    // The files named by the top-level "include" list (its strings, in order), when the file is
    // read at the top of a scene.
    std::vector<std::string> topIncludes;
    // The files that entries include, one name per entry: the templates' first, then the objects',
    // each list in the order written; not those built when first active.
    std::vector<std::string> entryIncludes;
    // The top-level object's keys in the order written.
    std::vector<std::string> topKeys;
};

// Counts the text as the loader would count its tree. Empty when the text cannot be counted
// without reading it whole: not sound JSON as far as the pass can tell, a key or an included
// file's name with an escape or a byte beyond ASCII, a key that matters written twice in one
// object, arrays and objects nested deeper than `maxDepth`. The caller then parses the text,
// which also says what is wrong with it.
std::optional<SceneTextCount> countSceneText(std::string_view text, bool topLevel, int maxDepth);

}  // namespace dune
