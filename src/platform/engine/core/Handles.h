#pragma once
// Typed handles to scene objects and components.
#include <type_traits>

#include "platform/engine/core/Handle.h"

namespace dune {

class SceneObject;
class Component;

template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(HandleBits bits) : bits_(bits) {}
    // The target, while it lives in the engine that issued this handle; else null.
    T* get() const {
        void* p = SlotTable::resolveAnywhere(bits_);
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(p);
        }
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    HandleBits bits() const { return bits_; }
    bool operator==(const Handle&) const = default;

private:
    HandleBits bits_;
};

using ObjectHandle = Handle<SceneObject>;

}  // namespace dune
