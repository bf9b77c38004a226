/*
 * Files each component under its exact class, then answers lookups from a list of matching classes
 * cached per query. Adding may create a class; listsFor catches up with new ones on its next call.
 * Queries keep pointers to classes and their member lists, so a class stays even when purging
 * empties it.
 */
#include "platform/engine/object/ComponentIndex.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/object/Component.h"

namespace dune {

size_t ComponentIndex::nextQueryId() {
    static size_t next = 0;
    return next++;
}

void ComponentIndex::add(Component& c) {
    const std::type_info& info = typeid(c);
    // A record at 0x1230 gives 0x123, 291, and so slot 3 of 8. Records sharing a slot replace each
    // other, which costs only a byType_ lookup.
    auto& seen = recent_[(reinterpret_cast<std::uintptr_t>(&info) >> 4) % kRecent];
    Class* cls = seen.first == &info ? seen.second : nullptr;
    if (!cls) {
        std::type_index type(info);
        if (auto it = byType_.find(type); it != byType_.end()) {
            cls = it->second;
        } else {
            classes_.push_back(std::make_unique<Class>(Class{type, {}}));
            cls = classes_.back().get();
            byType_.emplace(type, cls);
        }
        seen = {&info, cls};
    }
    cls->members.push_back({&c, nextOrder_++});
    ++size_;
}

void ComponentIndex::purgeDestroyed() {
    size_t kept = 0;
    for (auto& cls : classes_) {
        auto& m = cls->members;
        m.erase(std::remove_if(m.begin(), m.end(), [](const Entry& e) { return e.component->isDestroyed(); }), m.end());
        kept += m.size();
    }
    size_ = kept;
}

const std::vector<const ComponentIndex::List*>& ComponentIndex::listsFor(size_t id, IsA isA) const {
    if (id >= queries_.size()) queries_.resize(id + 1);
    Query& q = queries_[id];
    for (; q.classesSeen < classes_.size(); ++q.classesSeen) q.undecided.push_back(classes_[q.classesSeen].get());
    if (!q.undecided.empty()) {
        // A class is decided by a cast on any one member: all its members share their type.
        std::erase_if(q.undecided, [&](const Class* cls) {
            // An empty class has nothing to cast, so it stays undecided until a later lookup finds
            // a member.
            if (cls->members.empty()) return false;
            if (isA(cls->members.front().component)) q.lists.push_back(&cls->members);
            return true;
        });
    }
    return q.lists;
}

}  // namespace dune
