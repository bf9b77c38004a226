#pragma once
// Typed handles to scene objects and components. Each kind of handle is its own type, and a
// handle is only ever made for what its target is: the engine issues an object's and a
// component's own handle, handleTo() types a component's handle by the class of the reference
// it is given, and a handle of a component class widens to one of its bases. The one narrowing
// left, handleCast(), checks the target's class.
#include <type_traits>

#include "platform/engine/base/Handle.h"

namespace dune {

class SceneObject;
class Component;
class Engine;

template <class T>
class Handle {
public:
    Handle() = default;
    // A handle to a component of class U is a handle to each of U's bases too.
    template <class U>
    Handle(const Handle<U>& other) requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
        : bits_(other.bits_) {}  // NOLINT: widening, implicit by design

    // The target, while it lives in the engine that issued this handle; else null.
    T* get() const {
        void* p = SlotTable::resolveAnywhere(bits_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return static_cast<T*>(p);
        } else {
            static_assert(std::is_base_of_v<Component, T>, "handles name scene objects and components only");
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    HandleBits bits() const { return bits_; }
    bool operator==(const Handle&) const = default;

private:
    explicit Handle(HandleBits bits) : bits_(bits) {}
    template <class>
    friend class Handle;
    friend class Engine;       // issues components' handles
    friend class SceneObject;  // issues its own
    template <class U>
    friend Handle<U> handleTo(const U& component);
    template <class U>
    friend Handle<U> handleCast(Handle<Component> handle);

    HandleBits bits_;
};

using ObjectHandle = Handle<SceneObject>;

}  // namespace dune
