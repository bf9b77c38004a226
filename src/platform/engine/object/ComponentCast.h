#pragma once
// Which component classes are a T, learnt once per class. A lookup by type (getComponent<T>)
// asks this of every component on an object, many times a frame: a dynamic_cast that fails
// walks the class's bases comparing type names, while the answer never changes for a class.
// Each T keeps the classes it has met with where their T part sits, and casts by that.
// Like the rest of the engine, it is used from the game's thread only.
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace dune {

template <class T, class C>
T* componentAs(C* c) {
    struct Known {
        const std::type_info* type;
        bool isA;
        std::ptrdiff_t offset;  // of the T part in an object of that class
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type) return k.isA ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
    T* t = dynamic_cast<T*>(c);
    known.push_back({type, t != nullptr, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0});
    return t;
}

}  // namespace dune
