#pragma once
// What a component class's describe() is given: the builders that add its fields, commands and
// class-level members to the registry, each field with the codec of its member's type. Included
// by the files that register component types.
#include <string>

#include "platform/engine/data/Registry.h"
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
    if constexpr (requires(TypeBuilder<T> & x) { T::describe(x); }) T::describe(b);
    return b;
}

// Registers a component class with its describe(); use in a layer's registration function.
template <class T>
void registerComponent(const std::string& name) {
    Registry::global().component<T>(name);
}

}  // namespace dune
