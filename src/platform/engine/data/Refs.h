#pragma once
// Reference kinds that component fields can hold, wired by scene data.
#include <string>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/Handles.h"
#include "platform/engine/object/SceneObject.h"

namespace dune {

// A scene object in the hierarchy (a panel, a button, a level root).
struct ObjectRef {
    ObjectHandle handle;
    ObjectRef() = default;
    ObjectRef(SceneObject* o) : handle(o ? o->handle() : ObjectHandle{}) {}  // NOLINT: implicit by design
    SceneObject* get() const { return handle.get(); }
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

// A template object, copied by spawn (sounds, explosions, broken props, projectiles).
struct TemplateRef {
    ObjectHandle handle;
    TemplateRef() = default;
    TemplateRef(SceneObject* o) : handle(o ? o->handle() : ObjectHandle{}) {}  // NOLINT
    SceneObject* get() const { return handle.get(); }
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

// A component of type T on a referenced object.
template <class T>
struct ComponentRef {
    Handle<T> handle;
    ComponentRef() = default;
    ComponentRef(T* c) : handle(c ? handleTo(*c) : Handle<T>{}) {}  // NOLINT
    T* get() const { return handle.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

// A command bound to a button: a component on an object and the name of one of its commands.
struct CommandBinding {
    ObjectHandle target;
    std::string component;  // registered type name
    std::string command;
};
using CommandList = std::vector<CommandBinding>;

// Runs every binding in order; a binding whose target died is skipped.
void runCommands(const CommandList& list);

}  // namespace dune
