/*
 * Stores component types by name and C++ type, and class-level members by class name, then runs
 * command lists on live objects. Registration enters through add() and statics(); lookups return
 * pointers the registry still owns, or null. runCommands() reaches a command through the
 * component's own type().
 */
#include "platform/engine/data/RegistryBuilders.h"

#include "platform/engine/base/Log.h"

namespace dune {

Registry& Registry::global() {
    static Registry r;
    return r;
}

ComponentType& Registry::add(ComponentType t) {
    auto owned = std::make_unique<ComponentType>(std::move(t));
    ComponentType* raw = owned.get();
    // byType_ only borrows the pointer that byName_ owns; the heap allocation keeps its address
    // fixed as the maps grow.
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(owned);
    return *raw;
}

// Repeated calls with one class name extend the same entry.
Registry::StaticsBuilder Registry::statics(const std::string& className) {
    auto it = statics_.find(className);
    if (it == statics_.end()) {
        auto s = std::make_unique<ClassStatics>();
        s->name = className;
        it = statics_.emplace(className, std::move(s)).first;
    }
    return StaticsBuilder(*it->second);
}

const ComponentType* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ClassStatics* Registry::findStatics(std::string_view className) const {
    auto it = statics_.find(className);
    return it == statics_.end() ? nullptr : it->second.get();
}

// Sorted by name, as byName_ iterates.
std::vector<const ComponentType*> Registry::types() const {
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

// With duplicate names, the first added wins.
const StaticInfo* ClassStatics::member(std::string_view n) const {
    for (auto& m : members)
        if (m.name == n) return &m;
    return nullptr;
}

void runCommands(const CommandList& list) {
    for (const auto& b : list) {
        SceneObject* o = b.target.get();
        if (!o) continue;
        for (auto& c : o->components()) {
            // Only the first component of the named type is tried.
            if (c->typeName() != b.component) continue;
            if (const auto* t = c->type())
                if (const auto* cmd = t->command(b.command)) {
                    cmd->run(*c);
                    // Leaves the loop at once, so a command that alters the component list cannot
                    // upset the iteration.
                    break;
                }
            Log::error("command " + b.component + "." + b.command + " on \"" + o->path() + "\" is not registered");
            break;
        }
    }
}

}  // namespace dune
