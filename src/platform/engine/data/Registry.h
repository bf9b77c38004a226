#pragma once
// The component registry: each component class declares, in its static describe(), its type
// name, its wired fields and its commands. The scene loader, the automation driver and error
// messages all read this one table. Class-level members are listed here too, by class name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Component.h"
#include "platform/engine/data/KnownNames.h"

namespace dune {

using Json = nlohmann::json;
class LoadContext;

// A failure to read or write a field; the message says what was expected.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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

struct StaticInfo {
    std::string name;
    std::string kind;
    std::function<Json()> get;
    std::function<void(const Json&)> set;  // throws FieldError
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

#include "platform/engine/data/FieldCodecs.h"

namespace dune {

class Registry::StaticsBuilder {
public:
    explicit StaticsBuilder(ClassStatics& s) : s_(s) {}
    template <class M>
    StaticsBuilder& member(const std::string& name, M* ptr) {
        using C = FieldCodec<M>;
        for (auto& m : s_.members)
            if (m.name == name) return *this;
        s_.members.push_back({name, C::kind(), [ptr] { return C::toJson(*ptr); }, [ptr](const Json& j) { C::set(*ptr, j); }});
        return *this;
    }
    // A read-only constant.
    template <class M>
    StaticsBuilder& constant(const std::string& name, const M* ptr) {
        using C = FieldCodec<M>;
        s_.members.push_back({name, C::kind(), [ptr] { return C::toJson(*ptr); },
                              [name](const Json&) { throw FieldError(name + " is a constant"); }});
        return *this;
    }

private:
    ClassStatics& s_;
};

template <class T>
class Registry::TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : t_(t) {}
    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        using C = FieldCodec<M>;
        FieldInfo f;
        f.name = name;
        f.kind = C::kind();
        f.read = [member](Component& c, const Json& j, LoadContext& ctx) { C::read(static_cast<T&>(c).*member, j, ctx); };
        f.get = [member](const Component& c) { return C::toJson(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Json& j) { C::set(static_cast<T&>(c).*member, j); };
        f.remap = [member](Component& c, const std::function<ObjectHandle(ObjectHandle)>& fn) {
            C::remap(static_cast<T&>(c).*member, fn);
        };
        if constexpr (requires(const M& m) { C::target(m); })
            f.target = [member](const Component& c) -> SceneObject* { return C::target(static_cast<const T&>(c).*member); };
        t_.fields.push_back(std::move(f));
        return *this;
    }
    // A string field that must hold one of `names`, from scene data and from the console alike.
    TypeBuilder& field(const std::string& name, std::string T::*member, KnownNames names) {
        field(name, member);
        FieldInfo& f = t_.fields.back();
        auto check = [names](const Json& j) {
            if (j.is_string() && !names.known(j.get_ref<const std::string&>()))
                throw FieldError("no " + std::string(names.what) + " named \"" + j.get<std::string>() + "\"");
        };
        f.read = [check, read = std::move(f.read)](Component& c, const Json& j, LoadContext& ctx) {
            check(j);
            read(c, j, ctx);
        };
        f.set = [check, set = std::move(f.set)](Component& c, const Json& j) {
            check(j);
            set(c, j);
        };
        return *this;
    }
    TypeBuilder& command(const std::string& name, void (T::*method)()) {
        t_.commands.push_back({name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    // Class-level members shown under this component's name (get/set static "Class.member").
    template <class M>
    TypeBuilder& staticField(const std::string& name, M* member) {
        Registry::global().statics(t_.name).member(name, member);
        return *this;
    }

private:
    ComponentType& t_;
};

template <class T>
Registry::TypeBuilder<T> Registry::component(const std::string& name) {
    if (auto* existing = find(name)) return TypeBuilder<T>(const_cast<ComponentType&>(*existing));
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    t.create = [] { return std::make_unique<T>(); };
    if constexpr (std::is_copy_constructible_v<T>)
        t.clone = [](const Component& c) -> std::unique_ptr<Component> { return std::make_unique<T>(static_cast<const T&>(c)); };
    ComponentType& added = add(std::move(t));
    TypeBuilder<T> b(added);
    if constexpr (requires(TypeBuilder<T>& x) { T::describe(x); }) T::describe(b);
    return b;
}

// Registers a component class with its describe(); use in a layer's registration function.
template <class T>
void registerComponent(const std::string& name) {
    Registry::global().component<T>(name);
}

}  // namespace dune
