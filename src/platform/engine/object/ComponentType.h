#pragma once
// A component class's type record: its registered name, how to make and copy one, its wired
// fields and its commands. The registry (data/Registry.h) fills and finds these; a component
// points at its own, so the object model names a component without the registry.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/object/Handles.h"

namespace dune {

using Json = nlohmann::json;
class Component;
class LoadContext;
class SceneObject;

struct FieldInfo {
    std::string name;
    std::string kind;  // "bool", "int", "float", "string", "vector", "color", "object", ...
    // Scene data -> member. References are resolved later through the context.
    std::function<void(Component&, const Json&, LoadContext&)> read;
    // Member -> JSON (automation get).
    std::function<Json(const Component&)> get;
    // JSON -> member (automation set); throws FieldError.
    std::function<void(Component&, const Json&)> set;
    // Re-points object references after a template copy.
    std::function<void(Component&, const std::function<ObjectHandle(ObjectHandle)>&)> remap;
    // For reference fields (object, template, component): the object it is wired to, or null.
    // Empty for fields of other kinds.
    std::function<SceneObject*(const Component&)> target;
};

struct CommandInfo {
    std::string name;
    std::function<void(Component&)> run;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<CommandInfo> commands;
    const FieldInfo* field(std::string_view n) const;
    const CommandInfo* command(std::string_view n) const;
};

}  // namespace dune
