#pragma once
// The objects of a scene being loaded, by name: for each name its first object and how many share
// it, in the hierarchy and among the roots. The names are kept one after another in one buffer,
// their entries in the order they came (a reference often names an object read shortly before
// it); a small table of hashes finds them, so that a look-up probes a few bytes and reads one
// name rather than walking a chain of nodes out to the objects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dune {

class SceneObject;

class NameIndex {
public:
    struct Named {
        SceneObject* first = nullptr;
        int count = 0;
        SceneObject* firstRoot = nullptr;
        int roots = 0;
    };

    // The entry of `name`, added empty when there is none.
    Named& at(std::string_view name);
    const Named* find(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::size_t hash;
        std::uint32_t at, length;  // the name's place in names_
        Named named;
    };
    std::string_view nameOf(const Entry& e) const { return std::string_view(names_).substr(e.at, e.length); }
    // A slot of the table: the high bits of a name's hash and its entry's place plus one (0: free).
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;
    };
    std::size_t slotOf(std::string_view name, std::size_t hash) const;
    void grow();

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::string names_;
};

}  // namespace dune
