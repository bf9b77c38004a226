#pragma once
// The component registry: each component class declares, in its static describe(), its type
// name, its wired fields and its commands. The scene loader, the automation driver and error
// messages all read this one table. Class-level members are listed here too, by class name.
// The builders that fill it, and the field codecs they use, are in RegistryBuilders.h: only the
// files that register types include those (and the JSON library).
#include <functional>
#include <stdexcept>
#include <string_view>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/ComponentType.h"
#include "platform/engine/data/KnownNames.h"

namespace dune {

// A failure to read or write a field; the message says what was expected.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StaticInfo {
    std::string name;
    std::string kind;
    std::function<Json()> get;
    std::function<void(const Json&)> set;  // throws FieldError
};

struct ClassStatics {
    std::string name;
    std::vector<StaticInfo> members;
    const StaticInfo* member(std::string_view n) const;
};

class Registry {
public:
    static Registry& global();

    template <class T>
    class TypeBuilder;
    class StaticsBuilder;

    // Registers component T under `name`; T::describe(builder) may add fields and commands.
    template <class T>
    TypeBuilder<T> component(const std::string& name);
    // Registers class-level members of a class (component or not).
    StaticsBuilder statics(const std::string& className);

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const ClassStatics* findStatics(std::string_view className) const;
    std::vector<const ComponentType*> types() const;

private:
    ComponentType& add(ComponentType t);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
    std::map<std::string, std::unique_ptr<ClassStatics>, std::less<>> statics_;
};

}  // namespace dune
