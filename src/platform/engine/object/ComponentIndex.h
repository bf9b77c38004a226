#pragma once
// The engine's live components by class, kept as they are added and removed, so a lookup of
// one type walks only the components of the classes that are that type, instead of every live
// component with a cast on each.
//
// Components sit in one list per concrete class, in the order they were added. A lookup of T
// (a concrete class or a base) learns once which lists hold T, by one cast on a member of
// each list, and from then on reads those lists directly.
#include <array>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <vector>

namespace dune {

class Component;

class ComponentIndex {
public:
    struct Entry {
        Component* component;
        uint64_t order;  // the order the engine took the components in
    };
    using List = std::vector<Entry>;

    void add(Component& c);
    // Drops every component marked destroyed; called before destroyed components are freed.
    void purgeDestroyed();
    size_t size() const { return size_; }

    // The lists of every concrete class that is a T, for the lookup of type T.
    template <class T>
    const std::vector<const List*>& listsOf() const {
        return listsFor(queryId<T>(), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    }

private:
    using IsA = bool (*)(Component*);
    struct Class {
        std::type_index type;
        List members;
    };
    struct Query {
        std::vector<const List*> lists;
        std::vector<const Class*> undecided;  // classes that had no member to test yet
        size_t classesSeen = 0;
    };

    template <class T>
    static size_t queryId() {
        static const size_t id = nextQueryId();
        return id;
    }
    static size_t nextQueryId();
    const std::vector<const List*>& listsFor(size_t id, IsA isA) const;

    std::vector<std::unique_ptr<Class>> classes_;  // in the order each class first appeared
    std::unordered_map<std::type_index, Class*> byType_;
    // The classes added to lately, by the address of their type's record: a scene lists the same
    // few over and over (a match here is the class; a miss asks byType_).
    static constexpr size_t kRecent = 8;
    std::array<std::pair<const std::type_info*, Class*>, kRecent> recent_{};
    mutable std::vector<Query> queries_;  // by query id
    uint64_t nextOrder_ = 0;
    size_t size_ = 0;
};

}  // namespace dune
