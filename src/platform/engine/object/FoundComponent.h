#pragma once
// A component that code looks up on the same object every step (the autopilot's car controller,
// a button input's car): found once, then kept by handle while it lives. It stays that object's
// first component of the type, since an object's components are only ever added after it.
#include "platform/engine/object/Component.h"
#include "platform/engine/object/Handles.h"
#include "platform/engine/object/SceneObject.h"

namespace dune {

template <class T>
class FoundComponent {
public:
    // What object->getComponent<T>() returns.
    T* on(const SceneObject* object) {
        if (!object) return nullptr;
        // A kept component that lives sits on a live object, which no other live object shares
        // an address with.
        if (object == object_)
            if (T* kept = found_.get()) return kept;
        T* t = object->getComponent<T>();
        object_ = t ? object : nullptr;
        found_ = t ? handleTo(*t) : Handle<T>{};
        return t;
    }

private:
    const SceneObject* object_ = nullptr;
    Handle<T> found_;
};

}  // namespace dune
